// The one-line text input the core asks through (a name for a new account, shop or tag). As with
// the message box, the program that hosts the core installs the handler that asks.
#pragma once

#include "foundation/MString.h"

#include <functional>
#include <optional>

namespace tavimo {

// None when the user cancelled. `maxChars` is the field's limit in characters (0 none).
using LineInputHandler = std::function<std::optional<MString>(const MString& title, const MString& prompt,
                                                              const MString& initial, int maxChars)>;

// Without a handler every request is cancelled.
std::optional<MString> LineInput(const MString& title, const MString& prompt, const MString& initial,
                                 int maxChars = 0);
LineInputHandler installLineInputHandler(LineInputHandler handler);

} // namespace tavimo
