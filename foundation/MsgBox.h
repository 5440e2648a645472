// The one message-box helper of the system. The core only calls it; the program that hosts
// the core installs the handler that shows the box (a dialog, a terminal, a test script).
#pragma once

#include "foundation/MString.h"

#include <functional>

namespace tavimo {

enum MsgBoxType : int {
    MsgInformation = 0,   // OK only
    MsgWarning = 1,       // yes/no
    MsgError = 2,         // yes/no
    MsgQuestion = 3,      // yes/no
    MsgQuestionCancel = 4 // yes/no/cancel
};

// The caption used when a message gives none.
inline constexpr std::u16string_view kProductCaption = u"タビモ家計簿";

// What the person answered. The yes/no form answers yes or cancel (its "no"); the yes/no/cancel
// form yes, no or cancel; information only yes (OK). A handler returns one of these values.
enum MsgAnswer : int {
    MsgAnswerNo = -1,    // "いいえ" of the yes/no/cancel form
    MsgAnswerCancel = 0, // cancel, or "いいえ" of the yes/no form
    MsgAnswerYes = 1,    // "はい" or OK
};

using MsgBoxHandler = std::function<int(const MString& text, const MString& caption, int type)>;

// Shows `text`; an empty caption means the product caption.
MsgAnswer MsgBox(const MString& text, const MString& caption = MString(), int type = MsgInformation);

// Installs a handler and returns the previous one. Without a handler, messages are written to
// standard error and answered "no" (cancel for the three-way form, OK for information).
MsgBoxHandler installMsgBoxHandler(MsgBoxHandler handler);

} // namespace tavimo
