// platform/controls/HMXStatic.h — CHMXStatic, a static text with its own text colour, an
// optional background colour (transparent by default: the parent shows through) and a bold
// switch. Text colour and background start as the desktop's window-text and menu colours.
#pragma once
#include <QColor>
#include <QLabel>

class CHMXStatic : public QLabel {
    Q_OBJECT
public:
    explicit CHMXStatic(QWidget* parent = nullptr);
    explicit CHMXStatic(const QString& text, QWidget* parent = nullptr);

    // Each stores the value and repaints; they return true.
    bool SetTextColor(const QColor& color);
    bool SetBkColor(const QColor& color);  // shown while not transparent
    bool SetTransparent(bool transparent);
    // The current font made bold (weight 700) or normal.
    bool SetFontBold(bool bold);

    QColor GetTextColor() const { return m_textColor; }
    QColor GetBkColor() const { return m_bkColor; }
    bool IsTransparent() const { return m_bTransparent; }

private:
    void ApplyColors();

    QColor m_textColor;
    QColor m_bkColor;
    bool m_bTransparent = true;
};
