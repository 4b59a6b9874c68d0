// shell/TipDlg.cpp — the tip of the day window (see TipDlg.h).
#include "TipDlg.h"

#include "OvGlobals.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/SettingKey.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// 0 shows the tips at start-up; where the next tip starts in the tips file; the stamp of the
// tips file that position belongs to.
constexpr IntKey kStartUp{"Tip", "StartUp", 0};
constexpr IntKey kFilePos{"Tip", "FilePos", 0};
constexpr StringKey kTimeStamp{"Tip", "TimeStamp"};
constexpr const char* kTipsFileName = "TarselTips.txt";
// The layout's top margin reserves this height and HeadingRect measures back by it, so both must
// use the same constant.
constexpr int kHeadingHeight = 48;
// The width also indents the heading and the tip text, which keeps the two aligned to the right of
// the bulb.
constexpr int kBulbWidth = 48;
constexpr int kMargin = 12;

// A light bulb for the heading band, drawn here.
void PaintBulb(QPainter& painter, const QRect& band)
{
    // With the band at (12, 12) the centre is (36, 32). The glass spans 21 to 43 vertically and
    // the base 42 to 51; the base is drawn second and covers the lower edge of the glass.
    const QPointF centre(band.left() + kBulbWidth / 2.0, band.top() + 20);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 100, 20), 1.5));
    painter.setBrush(QColor(255, 225, 90));
    painter.drawEllipse(centre, 11, 11);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRect(QRectF(centre.x() - 5, centre.y() + 10, 10, 9));
}

}  // namespace

QString CTipDlg::DefaultTipsFile()
{
    const QString folder = COvGlobals::ProgramFolder();
    const QString beside = folder + QLatin1Char('/') + QLatin1String(kTipsFileName);
    if (QFileInfo::exists(beside)) return beside;
    // The fallback is returned without checking that it exists; a missing file shows up when the
    // dialog fails to open it.
    return QFileInfo(folder + QStringLiteral("/../share/wavor32/") + QLatin1String(kTipsFileName))
        .absoluteFilePath();
}

CTipDlg::CTipDlg(QWidget* parent, const QString& tipsFile) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    BuildControls();
    // The controls must exist before the lines below fill them, while this call only sets members
    // and opens the file.
    ReadSettingsAndFirstTip(QFileInfo(tipsFile).absoluteFilePath());
    m_startup->setChecked(m_showAtStartup);
    m_next->setEnabled(m_file.IsOpen());
    m_text->setText(m_tip);
}

CTipDlg::~CTipDlg()
{
    // Next leaves the offset at the tip to show next time. When the file did not open, the stored
    // position is left as it was.
    if (m_file.IsOpen()) kFilePos.Write(int(m_file.Offset()));
}

void CTipDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin + kHeadingHeight, kMargin, kMargin);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setMinimumSize(360, 120);
    m_text->setContentsMargins(kBulbWidth, 4, 8, 8);
    m_text->setAutoFillBackground(true);
    // White matches the heading band that paintEvent fills above the label, so the two look like
    // one panel.
    QPalette white = m_text->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_text->setPalette(white);
    layout->addWidget(m_text, 1);
    auto* row = new QHBoxLayout;
    m_startup = new QCheckBox(QStringLiteral("&Show Tips on StartUp"), this);
    m_next = new QPushButton(QStringLiteral("&Next Tip"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    row->addWidget(m_startup);
    row->addStretch(1);
    row->addWidget(m_next);
    row->addWidget(close);
    layout->addLayout(row);
    connect(m_next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    connect(close, &QPushButton::clicked, this, &CTipDlg::accept);
}

void CTipDlg::ReadSettingsAndFirstTip(const QString& tipsFile)
{
    m_showAtStartup = kStartUp.Read() == 0;
    int64_t position = kFilePos.Read();
    // The message takes the place of a tip. Returning here leaves the stored stamp and position
    // alone, so they still apply if the same file is back at a later start.
    if (!m_file.Open(tipsFile)) {
        m_tip = LoadStringId(kStringNoTipsFile);
        return;
    }
    const QString stamp = m_file.TimeStamp();
    // An offset into a changed file could land in the middle of a tip, so a new stamp restarts at
    // 0. With a stored position of 850, an unchanged file continues at 850. The new position
    // itself is written by the destructor.
    if (kTimeStamp.Read() != stamp) {
        kTimeStamp.Write(stamp);
        position = 0;
    }
    if (!m_file.Seek(position)) {
        ShowMessageId(kStringTipsFileTrouble, Msg::Ok);
        // No tip is read in this case; the file goes back to its start so that Next Tip can begin
        // there.
        m_file.Seek(0);
        return;
    }
    ShowNextTip();
}

// This only fills m_tip. The label is set by the callers, because the first tip is read before the
// constructor copies it to the label.
void CTipDlg::ShowNextTip()
{
    // A failed seek back to the start is told once; the next press tries again.
    if (m_file.Next(m_tip) == CTipFile::Read::kSeekFailed)
        ShowMessageId(kStringTipsFileTrouble, Msg::Ok);
}

void CTipDlg::OnNextTip()
{
    ShowNextTip();
    m_text->setText(m_tip);
}

void CTipDlg::accept()
{
    // The setting is inverted: a ticked box is stored as 0, which is also the default, so tips
    // show until the user turns them off.
    kStartUp.Write(m_startup->isChecked() ? 0 : 1);
    QDialog::accept();
}

QRect CTipDlg::HeadingRect() const
{
    // Taking the band from the label's geometry makes it follow every resize. A label at (12, 60)
    // gives a band at (12, 12), just inside the layout's top margin, where no child widget covers
    // it.
    const QRect text = m_text->geometry();
    return QRect(text.left(), text.top() - kHeadingHeight, text.width(), kHeadingHeight);
}

void CTipDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QRect band = HeadingRect();
    painter.fillRect(band, Qt::white);
    PaintBulb(painter, band);
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    painter.setFont(heading);
    // PaintBulb leaves its own pen on the painter, so the text colour has to be set after it.
    painter.setPen(Qt::black);
    painter.drawText(band.adjusted(kBulbWidth, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                     LoadStringId(kStringDidYouKnow));
}
