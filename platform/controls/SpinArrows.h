// platform/controls/SpinArrows.h — the small up/down arrow pair a dialog puts beside a number
// edit: each press reports +1 (up) or -1 (down), repeating while held; what a step means is the
// dialog's business.
#pragma once
#include <QWidget>

#include <functional>

class QToolButton;

class CSpinArrows : public QWidget {
public:
    explicit CSpinArrows(std::function<void(int)> stepped, QWidget* parent = nullptr);
    QToolButton* Up() const { return m_up; }
    QToolButton* Down() const { return m_down; }

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
