/*
 * The store commands info, check, dump and passwd each return kExitFailed without reading their
 * arguments.
 */
#include "cli/Commands.h"

#include <cstdio>

namespace tavimo::cli {

int commandInfo(Args&) {
    return kExitFailed;
}
int commandCheck(Args&) {
    return kExitFailed;
}
int commandDump(Args&) {
    return kExitFailed;
}
int commandPasswd(Args&) {
    return kExitFailed;
}

} // namespace tavimo::cli
