// filters/widgets/Progress2Dlg.cpp — see Progress2Dlg.h.
#include "Progress2Dlg.h"

#include "DataBurnerLink.h"
#include "ProgressPlacement.h"
#include "engine/RunGlobals.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

IDataBurner* g_pDataBurner = nullptr;

namespace {

int ClampToInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

CProgress2Dlg::CProgress2Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Progress");
    setModal(false);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_percent = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton("Cancel", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    layout->addWidget(m_percent);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);

    connect(m_cancel, &QPushButton::clicked, this, &CProgress2Dlg::reject);
}

CProgress2Dlg::~CProgress2Dlg()
{
    if (m_created) StoreProgressPos(this);
}

void CProgress2Dlg::Create()
{
    ensurePolished();
    layout()->activate();
    adjustSize();
    PlaceProgressWindow(this, true);
    m_strPercent = "0%";
    m_progress->setRange(ClampToInt(m_nBegin), ClampToInt(m_nEnd));
    m_progress->setValue(0);
    m_nOffset = 0;
    m_strText = LoadStringId(kStringPleaseWait);
    UpdateData();
    m_created = true;
    show();
    PlaceProgressWindow(this, true);  // again with the frame's final size
    update();
}

void CProgress2Dlg::Start(long long begin, long long end)
{
    m_nBegin = begin;
    m_nEnd = end;
    m_nPos = begin;
    m_strPercent = "0%";
    m_progress->setRange(0, kBarRange);
    m_progress->setValue(0);
    UpdateData();
}

void CProgress2Dlg::SetPos(long long pos)
{
    m_nPos = pos + m_nOffset;
    const long long range = m_nEnd - m_nBegin;
    const double share = range ? double(pos - m_nBegin) * 100.0 / double(range) : 0.0;
    const int percent = ClampToInt((long long)std::clamp(share, -1e12, 1e12));
    m_strPercent = QString::number(percent) + u'%';
    m_progress->setValue(std::clamp(percent * 10, m_progress->minimum(), m_progress->maximum()));
    UpdateData();
}

void CProgress2Dlg::SetText(const QString& text)
{
    m_strText = text;
    UpdateData();
}

void CProgress2Dlg::EnableCancel(bool enable)
{
    m_cancel->setEnabled(enable);
}

void CProgress2Dlg::SetCloseCaption()
{
    m_cancel->setText("Close");
}

void CProgress2Dlg::reject()
{
    g_bAbort = 1;
    if (g_pDataBurner) g_pDataBurner->CancelBurning();
    QDialog::reject();
}

void CProgress2Dlg::UpdateData()
{
    m_text->setText(m_strText);
    m_percent->setText(m_strPercent);
    // A text of more lines than the window was sized for: the window grows to show them all.
    if (!layout()) return;
    layout()->activate();
    const int needed = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    if (needed > height()) resize(width(), needed);
}
