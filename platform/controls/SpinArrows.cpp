// platform/controls/SpinArrows.cpp — the up/down arrow pair beside a number edit.
#include "SpinArrows.h"

#include <QToolButton>
#include <QVBoxLayout>

CSpinArrows::CSpinArrows(std::function<void(int)> stepped, QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFixedSize(18, 11);
    }
    connect(m_up, &QToolButton::clicked, this, [stepped] { stepped(1); });
    connect(m_down, &QToolButton::clicked, this, [stepped] { stepped(-1); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
}
