// dialogs/batch/BatchShownName.h — a batch result is written under a hidden name beside its
// target and renamed over it when whole; what the user is told names the target. While one
// lives, every message that names the hidden file (its path, else its file name) names the
// target instead, whatever form the hidden name takes; the message then goes on to the handler
// that was installed before (the batch's cause catcher, the program's boxes). GUI thread only.
#pragma once
#include "platform/messages/MessageBox.h"

#include <QString>

class CBatchShownName final : public IMessageBoxHandler {
public:
    CBatchShownName(const QString& written, const QString& target);
    ~CBatchShownName() override;
    CBatchShownName(const CBatchShownName&) = delete;
    CBatchShownName& operator=(const CBatchShownName&) = delete;

    int Show(const MessageRequest& request) override;

    // The text with the hidden file's path, then its bare file name, replaced by the target's.
    QString Renamed(const QString& text) const;

private:
    QString m_written;
    QString m_target;
    IMessageBoxHandler* m_previous;
};
