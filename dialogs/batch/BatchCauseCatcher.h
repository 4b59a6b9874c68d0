// dialogs/batch/BatchCauseCatcher.h — what went wrong with one file of a batch, told once. While
// one lives, the notices the engine would show (boxes with an OK button only) are kept as the
// file's cause instead of being shown one by one; a question still reaches the user. The batch
// then names the file and its cause in one message, or shows the kept notices as they would
// have been when the file came through. GUI thread only; it installs itself as the message-box
// handler and puts the previous one back when it goes.
#pragma once
#include "platform/messages/MessageBox.h"

#include <QStringList>

#include <functional>

class CBatchCauseCatcher final : public IMessageBoxHandler {
public:
    CBatchCauseCatcher();
    ~CBatchCauseCatcher() override;
    CBatchCauseCatcher(const CBatchCauseCatcher&) = delete;
    CBatchCauseCatcher& operator=(const CBatchCauseCatcher&) = delete;

    // Runs one file's work (true when the file came through) with its notices kept: those of a
    // file that came through are shown as they came, those of a failed one become `cause`.
    static bool Run(const std::function<bool()>& work, QString& cause);

    int Show(const MessageRequest& request) override;

    // The kept notices, one a line; empty when none came.
    QString Cause() const { return m_texts.join(u'\n'); }
    // Shows the kept notices through the previous handler (a file that came through).
    void ShowKept();

private:
    int Forward(const MessageRequest& request);

    IMessageBoxHandler* m_previous;
    QStringList m_texts;
    QList<MessageRequest> m_kept;
};
