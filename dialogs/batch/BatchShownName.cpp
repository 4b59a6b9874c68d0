// dialogs/batch/BatchShownName.cpp — see BatchShownName.h.
#include "BatchShownName.h"

#include <QFileInfo>

CBatchShownName::CBatchShownName(const QString& written, const QString& target)
    : m_written(written), m_target(target), m_previous(SetMessageBoxHandler(this))
{
}

CBatchShownName::~CBatchShownName()
{
    SetMessageBoxHandler(m_previous);
}

QString CBatchShownName::Renamed(const QString& text) const
{
    if (m_written.isEmpty()) return text;
    QString renamed = text;
    renamed.replace(m_written, m_target);
    const QString writtenName = QFileInfo(m_written).fileName();
    if (!writtenName.isEmpty()) renamed.replace(writtenName, QFileInfo(m_target).fileName());
    return renamed;
}

// The previous handler (or the fallback) answers the renamed message, as if this one were not
// there.
int CBatchShownName::Show(const MessageRequest& request)
{
    SetMessageBoxHandler(m_previous);
    const int answer = ShowMessage(Renamed(request.text), request.style, request.caption);
    SetMessageBoxHandler(this);
    return answer;
}
