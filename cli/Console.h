// How the command-line tool talks to people: the message-box handler answering the core's
// questions from --yes/--no, and password input without echo.
#pragma once

#include <string>

namespace tavimo::cli {

enum class AnswerPolicy { Refuse, Yes, No };

// Messages go to standard error; a question is answered by the policy, or refused (answered
// "no"/"cancel" with the question printed) when there is none.
void installConsoleMessages(AnswerPolicy policy);
// True when a question was refused for lack of --yes/--no since the handler was installed.
bool questionRefused();

// Reads one password line: from standard input when `fromStdin`, else from the terminal
// without echo. The caller wipes the returned buffer after use.
bool readPassword(bool fromStdin, const char* prompt, std::string& password);
// Overwrites the characters of `text` with zeros before it is released.
void wipe(std::string& text);

} // namespace tavimo::cli
