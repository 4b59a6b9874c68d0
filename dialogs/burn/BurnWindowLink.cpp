// dialogs/burn/BurnWindowLink.cpp — posted reports and answered questions for burning threads.
#include "BurnWindowLink.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <memory>

void BurnWindowLink::Post(std::function<void()> report)
{
    // Queued even when called on the window's own thread; a report still pending when the window
    // is destroyed is dropped.
    QMetaObject::invokeMethod(m_window, std::move(report), Qt::QueuedConnection);
}

bool BurnWindowLink::Ask(std::function<bool()> question)
{
    struct Answer {
        bool given = false;
        bool yes = false;
    };
    auto answer = std::make_shared<Answer>();
    std::shared_ptr<State> state = m_state;
    Post([state, answer, question = std::move(question)] {
        // Runs without the lock, so Abandon can take it while the question's box is still open.
        const bool yes = question();
        {
            std::lock_guard<std::mutex> guard(state->lock);
            answer->yes = yes;
            answer->given = true;
        }
        state->answered.notify_all();
    });
    std::unique_lock<std::mutex> guard(state->lock);
    // The predicate also covers an answer or an Abandon that came before the wait began.
    state->answered.wait(guard, [&] { return answer->given || state->abandoned; });
    return answer->given && answer->yes && !state->abandoned;
}

void BurnWindowLink::Abandon()
{
    {
        // Set under the lock, so the change cannot fall between a waiter's check and its sleep,
        // which would lose the wake-up.
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->abandoned = true;
    }
    m_state->answered.notify_all();
}

bool AskStopBurnToClose()
{
    return ShowMessageId(kStringAskStopBurnToClose, Msg::YesNo | Msg::IconWarning) == Msg::IdYes;
}
