// What a new password must be: 4 to 16 letters and digits of ASCII, typed the same twice.
// Shared by the password dialog and the command-line tool so both refuse alike.
#pragma once

#include <string_view>

namespace tavimo {

enum class PasswordProblem { None, Mismatch, BadCharacter, BadLength };

// `first` and `second` are the two typings in UTF-8. A mismatch is found first; a length
// fault is reported before a character fault.
PasswordProblem checkNewPassword(std::string_view first, std::string_view second);
// The message for a problem; empty for None.
std::u16string_view passwordProblemText(PasswordProblem problem);

} // namespace tavimo
