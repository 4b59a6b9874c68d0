// document/WavorView.cpp — the audio window's view: two labels, source and destination, each
// with the file's name and format, refreshed whenever the document tells its views.
#include "WavorView.h"

#include "WavorDoc.h"

#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"

#include <QLabel>
#include <QVBoxLayout>

CWavorView::CWavorView(CWavorDoc* document, QWidget* parent)
    : UiView(document, parent), m_sourceLabel(new QLabel(this)), m_destLabel(new QLabel(this))
{
    for (QLabel* label : {m_sourceLabel, m_destLabel}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sourceLabel);
    layout->addWidget(m_destLabel);
    layout->addStretch();
}

CWavorDoc* CWavorView::GetDocument() const
{
    return dynamic_cast<CWavorDoc*>(Document());
}

void CWavorView::SetSpectrogramMode(bool on)
{
    m_bSpectrogram = on;
    RefreshLabels();
}

void CWavorView::SetDestFileName(const QString& name)
{
    m_strDestFile = name;
    if (CWavorDoc* document = GetDocument()) document->m_dest.SetFileName(name);
    RefreshLabels();
}

void CWavorView::StopPlayback()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.GetOwner() == this) transport.Stop();
}

QString CWavorView::DescribeFile(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("No destination file");
    uint32_t dataBytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0.0;
    QString formatName;
    if (CWaveIO::GetFileInfo(path, dataBytes, channels, rate, nullptr, &bits, true, &seconds,
                             &formatName) != 0)
        return path;
    const QString layout = channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
    return QStringLiteral("%1\n%2 Hz, %3 bit, %4, %5, %6")
        .arg(path)
        .arg(rate)
        .arg(bits)
        .arg(layout, formatName, CWaveUtils::FormatSeconds(seconds).trimmed());
}

void CWavorView::OnInitialUpdate()
{
    if (const CWavorDoc* document = GetDocument()) m_bSingleFile = document->IsSingleFileMode();
    UiView::OnInitialUpdate();
}

void CWavorView::OnUpdate(UiView* sender, qintptr hint)
{
    if (const CWavorDoc* document = GetDocument()) m_strDestFile = document->GetDestFileName();
    RefreshLabels();
    UiView::OnUpdate(sender, hint);
}

void CWavorView::RefreshLabels()
{
    const CWavorDoc* document = GetDocument();
    m_sourceLabel->setText(document ? DescribeFile(document->PathName()) : QString());
    const bool showDest = !m_bSingleFile;
    m_destLabel->setVisible(showDest);
    if (showDest) m_destLabel->setText(DescribeFile(m_strDestFile));
}

CWavorView* GetActiveWaveView()
{
    const UiApp* app = UiApp::Instance();
    const UiMainFrame* mainFrame = app ? app->MainFrame() : nullptr;
    const UiChildFrame* child = mainFrame ? mainFrame->ActiveChildFrame() : nullptr;
    return child ? dynamic_cast<CWavorView*>(child->ActiveView()) : nullptr;
}
