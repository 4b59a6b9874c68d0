// dialogs/batch/BatchCauseCatcher.cpp — see BatchCauseCatcher.h.
#include "BatchCauseCatcher.h"

#include <utility>

// Collects OK-only notices while a piece of work runs, then either hands them on or turns them
// into one cause text. Construction and destruction swap the message-box handler, so catchers must
// end in the reverse order of their creation.
CBatchCauseCatcher::CBatchCauseCatcher() : m_previous(SetMessageBoxHandler(this)) {}

CBatchCauseCatcher::~CBatchCauseCatcher()
{
    SetMessageBoxHandler(m_previous);
}

bool CBatchCauseCatcher::Run(const std::function<bool()>& work, QString& cause)
{
    CBatchCauseCatcher catcher;
    const bool through = work();
    if (through)
        catcher.ShowKept();
    else
        cause = catcher.Cause();
    return through;
}

int CBatchCauseCatcher::Show(const MessageRequest& request)
{
    if ((request.style & Msg::ButtonsMask) != Msg::Ok) return Forward(request);
    // The cause names a repeated text once, while m_kept holds each request so that replaying
    // shows them all.
    if (!m_texts.contains(request.text)) m_texts << request.text;
    m_kept << request;
    return Msg::IdOk;
}

void CBatchCauseCatcher::ShowKept()
{
    for (const MessageRequest& request : std::exchange(m_kept, {})) Forward(request);
    m_texts.clear();
}

// The previous handler (or the fallback) answers, as if this one were not there.
int CBatchCauseCatcher::Forward(const MessageRequest& request)
{
    // Without this swap ShowMessage would come straight back to Show.
    SetMessageBoxHandler(m_previous);
    const int answer = ShowMessage(request.text, request.style, request.caption);
    SetMessageBoxHandler(this);
    return answer;
}
