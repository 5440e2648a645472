// A slot of an open book that cannot be read ends the program after its message (exit code 1):
// the records in memory can no longer be trusted. A host that must live through damaged files
// (the fuzz target) installs a handler that leaves by an exception of its own instead.
#pragma once

namespace tavimo {

using ReadFailureHandler = void (*)();

// Shows the read-error message, then calls the installed handler; without one, or when it
// returns, the process ends with exit code 1.
[[noreturn]] void bookReadFailed();
// Returns the previous handler.
ReadFailureHandler installReadFailureHandler(ReadFailureHandler handler);

} // namespace tavimo
