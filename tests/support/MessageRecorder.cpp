// tests/support/MessageRecorder.cpp — MessageRecorder, shared by the tests.
#include "MessageRecorder.h"

int MessageRecorder::Show(const MessageRequest& request)
{
    m_shown.push_back(request);
    if (m_answers.empty()) return DefaultAnswer(request.style);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void MessageRecorder::Answer(std::initializer_list<int> answers)
{
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void MessageRecorder::Clear()
{
    m_shown.clear();
    m_answers.clear();
}

std::vector<QString> MessageRecorder::Texts() const
{
    std::vector<QString> texts;
    for (const MessageRequest& r : m_shown) texts.push_back(r.text);
    return texts;
}
