// dialogs/library/SplitChildFrame.cpp
#include "SplitChildFrame.h"

#include "LibraryTree.h"
#include "OVPlaylistDoc.h"
#include "SearchBar.h"
#include "TrackList.h"

#include "engine/SettingKeys.h"

#include <QComboBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The library tree's width, pixels.
constexpr IntKey kLeftSize{kSectionWavor, "TLLeftSize", 150};
}  // namespace

CSplitChildFrame::CSplitChildFrame(QWidget* parent) : UiChildFrame(parent), MessageTarget(this)
{
    OnMessage(CSearchBar::kSeekMessage, [this](const WindowMessage& m) {
        OnSeek(int(m.wParam), int(m.lParam));
        return 0;
    });
}

CSplitChildFrame::~CSplitChildFrame()
{
    if (m_splitter && !m_splitter->sizes().isEmpty()) kLeftSize.Write(m_splitter->sizes().first());
}

void CSplitChildFrame::SetView(UiView* view)
{
    m_right = dynamic_cast<CRightView*>(view);
    auto* document = m_right ? m_right->GetDocument() : nullptr;
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new CSearchBar(container);
    m_bar->seekTarget = this;
    m_bar->onGo = [this] { OnSearch(); };
    m_bar->onClear = [this] { OnClear(); };
    m_splitter = new QSplitter(Qt::Horizontal, container);
    layout->addWidget(m_bar);
    layout->addWidget(m_splitter, 1);
    if (document) {
        m_left = new CLeftView(document, m_splitter);
        m_splitter->addWidget(m_left);
    }
    if (view) m_splitter->addWidget(view);
    const int left = kLeftSize.Read();
    m_splitter->setSizes({left, std::max(100, 800 - left)});
    m_splitter->setStretchFactor(1, 1);
    setWidget(container);
    setWindowTitle(QStringLiteral("OV Tune Library"));
    resize(900, 500);
    if (m_left) m_left->OnInitialUpdate();
}

UiView* CSplitChildFrame::ActiveView() const
{
    return m_right;
}

void CSplitChildFrame::OnSearch()
{
    QComboBox* box = m_bar->SearchBox();
    const QString text = box->currentText();
    if (!text.isEmpty()) box->addItem(text);  // a text searched for twice is listed twice
    if (m_right) m_right->Search(text);
}

void CSplitChildFrame::OnClear()
{
    m_bar->SearchBox()->setCurrentText(QString());
    m_bar->SearchBox()->clearEditText();
    if (m_right) m_right->Search(QString());
}

void CSplitChildFrame::OnSeek(int, int position)
{
    if (m_right) m_right->Seek(position);
}
