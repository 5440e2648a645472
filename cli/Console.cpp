/*
 * Connects the core's message boxes to the terminal and reads passwords. Every message goes to
 * standard error, and each question is answered from the --yes/--no policy. With no policy the
 * question is answered no and a flag is set, which `questionRefused` reports. Passwords come from
 * a standard-input line or from the terminal with echo off.
 */
#include "cli/Console.h"

#include "foundation/MsgBox.h"

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace tavimo::cli {

namespace {
// Shared by the handler and questionRefused; it is cleared each time a handler is installed.
bool refused = false;
}

void installConsoleMessages(AnswerPolicy policy) {
    refused = false;
    installMsgBoxHandler([policy](const MString& text, const MString&, int type) {
        std::fprintf(stderr, "%s\n", text.toUtf8().c_str());
        // Information boxes need no answer and take 1 under every policy.
        if (type == MsgInformation) return 1;
        switch (policy) {
        case AnswerPolicy::Yes:
            std::fprintf(stderr, "  -> yes (--yes)\n");
            return 1;
        case AnswerPolicy::No:
            std::fprintf(stderr, "  -> no (--no)\n");
            // A yes/no/cancel question answered "no" gets -1 (cancel); a plain question gets 0.
            return type == MsgQuestionCancel ? -1 : 0;
        case AnswerPolicy::Refuse:
            break;
        }
        refused = true;
        std::fprintf(stderr, "  -> refused: answer with --yes or --no\n");
        return 0;
    });
}

bool questionRefused() {
    return refused;
}

void wipe(std::string& text) {
    // volatile keeps the zeroing stores from being dropped as dead writes before clear().
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

bool readPassword(bool fromStdin, const char* prompt, std::string& password) {
    password.clear();
    // Piped input has no echo to turn off, so it is read as a plain line.
    if (fromStdin || !isatty(STDIN_FILENO)) {
        if (!std::getline(std::cin, password)) return false;
        // Drops a trailing CR, so a password file with Windows line ends reads the same.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return true;
    }
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    bool ok = static_cast<bool>(std::getline(std::cin, password));
    // Echo is restored even when reading failed, before the result is returned.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
    return ok;
}

} // namespace tavimo::cli
