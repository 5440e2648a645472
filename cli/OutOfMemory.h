// Running out of memory in the tool: the message and exit code 1 instead of an abort.
#pragma once

#include "cli/Commands.h"

#include <cstdio>
#include <new>

namespace tavimo::cli {

// Runs `body` (returning an exit code). The book stays as last saved: a ledger left by the
// unwinding closes without saving.
template <class Body>
int catchOutOfMemory(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fputs("tavimo-cli: メモリが不足しています。\n", stderr);
        return kExitFailed;
    }
}

} // namespace tavimo::cli
