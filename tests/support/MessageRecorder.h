// tests/support/MessageRecorder.h — stands in for modal message boxes: records every request
// (text, caption, style) and answers from a script, else with the box's default button.
#pragma once
#include "platform/messages/MessageBox.h"

#include <deque>
#include <vector>

class MessageRecorder final : public IMessageBoxHandler {
public:
    int Show(const MessageRequest& request) override;

    // Answers the next boxes, in order, with these Msg::Answer values.
    void Answer(std::initializer_list<int> answers);
    void Clear();

    const std::vector<MessageRequest>& Shown() const { return m_shown; }
    // Texts of the boxes shown, in order.
    std::vector<QString> Texts() const;

private:
    std::vector<MessageRequest> m_shown;
    std::deque<int> m_answers;
};
