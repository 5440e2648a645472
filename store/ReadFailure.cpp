/*
 * Shows the read-error box, lets an installed handler leave, and otherwise ends the process.
 */
#include "store/ReadFailure.h"

#include "foundation/MsgBox.h"

#include <cstdlib>

namespace tavimo {

namespace {
// Null until installed: exit(1) follows the message directly.
ReadFailureHandler currentHandler = nullptr;
}

void bookReadFailed() {
    MsgBox(u"メディアからの読込に失敗しました。\n強制終了します。");
    if (currentHandler) currentHandler();
    std::exit(1);
}

ReadFailureHandler installReadFailureHandler(ReadFailureHandler handler) {
    ReadFailureHandler previous = currentHandler;
    currentHandler = handler;
    return previous;
}

} // namespace tavimo
