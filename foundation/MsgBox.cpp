/*
 * Routes every message box through one replaceable handler, kept in a function-local static that
 * is built on first use. Without a handler the message goes to standard error with a fixed answer.
 * installMsgBoxHandler swaps the handler and hands back the old one, so a caller can restore it.
 */
#include "foundation/MsgBox.h"

#include <cstdio>

namespace tavimo {

namespace {
MsgBoxHandler& currentHandler() {
    static MsgBoxHandler handler;
    return handler;
}
} // namespace

MsgAnswer MsgBox(const MString& text, const MString& caption, int type) {
    const MString shownCaption = caption.empty() ? MString(kProductCaption) : caption;
    if (const auto& handler = currentHandler()) return MsgAnswer(handler(text, shownCaption, type));
    std::fprintf(stderr, "%s: %s\n", shownCaption.toUtf8().c_str(), text.toUtf8().c_str());
    return type == MsgInformation ? MsgAnswerYes : MsgAnswerCancel;
}

MsgBoxHandler installMsgBoxHandler(MsgBoxHandler handler) {
    MsgBoxHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace tavimo
