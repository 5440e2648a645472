// Test helper: records every message the core shows and answers from a script.
#pragma once

#include "foundation/MsgBox.h"

#include <deque>
#include <string>
#include <vector>

namespace tavimo::test {

struct ShownMessage {
    std::u16string text;
    std::u16string caption;
    int type;
};

// Installs itself for its lifetime; answers are taken in turn, then `defaultAnswer`.
class ScriptedMessages {
public:
    explicit ScriptedMessages(std::deque<int> answers = {}, int defaultAnswer = 0);
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(int value) { answers_.push_back(value); }
    const std::vector<ShownMessage>& shown() const { return shown_; }
    bool empty() const { return shown_.empty(); }
    // The text of the last message, or empty.
    std::u16string last() const { return shown_.empty() ? std::u16string() : shown_.back().text; }
    void clear() { shown_.clear(); }

private:
    std::deque<int> answers_;
    int defaultAnswer_;
    std::vector<ShownMessage> shown_;
    MsgBoxHandler previous_;
};

} // namespace tavimo::test
