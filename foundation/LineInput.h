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

// The rules of the line input. `limit` counts UTF-16 units: a positive limit is any text, a
// negative one asks for letters and digits (not checked), 0 takes the caller's own note and
// allows 120 units.
inline constexpr int kLineInputFieldUnits = 128;
inline constexpr int kLineInputNoteUnits = 120;
int lineInputUnits(int limit);
// ";  25文字以内", ";  英数字25文字以内", or `note` itself for limit 0.
MString lineInputNote(int limit, std::u16string_view note);
// Cuts `text` to the limit without splitting a surrogate pair; true when it had to be cut.
bool cutToLineInputLimit(MString& text, int limit);

} // namespace tavimo
