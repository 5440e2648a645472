/*
 * Replaces the message box handler for the object's lifetime. Each message is recorded;
 * information messages get 1, and others get the next scripted answer, or the default once the
 * script is used up. The destructor restores the previous handler.
 */
#include "support/ScriptedMessages.h"

namespace tavimo::test {

ScriptedMessages::ScriptedMessages(std::deque<int> answers, int defaultAnswer)
    : answers_(std::move(answers)), defaultAnswer_(defaultAnswer) {
    previous_ = installMsgBoxHandler([this](const MString& text, const MString& caption, int type) {
        shown_.push_back({text.str(), caption.str(), type});
        if (type == MsgInformation) return 1;
        if (answers_.empty()) return defaultAnswer_;
        int a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

ScriptedMessages::~ScriptedMessages() {
    installMsgBoxHandler(std::move(previous_));
}

} // namespace tavimo::test
