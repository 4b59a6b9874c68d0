// dialogs/library/SearchBar.cpp
#include "SearchBar.h"

#include "platform/controls/AudioProgressCtl.h"
#include "platform/ui/WindowMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSearchBar::CSearchBar(QWidget* parent)
    : QWidget(parent),
      MessageTarget(this),
      m_search(new QComboBox(this)),
      m_go(new QPushButton(QStringLiteral("Go"), this)),
      m_clear(new QPushButton(QStringLiteral("Clear"), this)),
      m_nowPlaying(new QLabel(QStringLiteral("Now Playing"), this)),
      m_seek(new CAudioProgressCtl(this))
{
    m_search->setEditable(true);
    m_search->setInsertPolicy(QComboBox::NoInsert);  // Go adds the text itself
    m_search->setMinimumWidth(200);
    m_go->setDefault(true);
    m_seek->setFixedWidth(200);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Search"), this));
    layout->addWidget(m_search, 1);
    layout->addWidget(m_go);
    layout->addWidget(m_clear);
    layout->addWidget(m_nowPlaying, 1);
    layout->addWidget(m_seek);
    connect(m_go, &QPushButton::clicked, this, [this] {
        if (onGo) onGo();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (onClear) onClear();
    });
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, m_go, &QPushButton::click);
    OnMessage(kWmLButtonDown, [this](const WindowMessage& m) {
        const int x = int(int16_t(m.lParam & 0xFFFF));
        const int position = CAudioProgressCtl::PositionAtX(x, m_seek->width(), m_seek->minimum(),
                                                            m_seek->maximum());
        if (seekTarget) SendWindowMessage(seekTarget, kSeekMessage, kSeekBarId, position);
        return 0;
    });
}

void CSearchBar::InitSeekBar()
{
    m_seek->setRange(0, 1000);
    m_seek->setValue(0);
}

void CSearchBar::SetNowPlaying(const QString& text)
{
    m_nowPlaying->setText(text);
}

QString CSearchBar::NowPlaying() const
{
    return m_nowPlaying->text();
}

void CSearchBar::SetSeekPosition(uint32_t position, uint32_t length)
{
    if (length == 0) {
        m_seek->setValue(0);
        return;
    }
    m_seek->setValue(int(double(position) / double(length) * 1000.0));
}

int CSearchBar::SeekPosition() const
{
    return m_seek->value();
}
