// platform/controls/HMXStatic.cpp — coloured static text.
#include "HMXStatic.h"

#include "SystemColors.h"

CHMXStatic::CHMXStatic(QWidget* parent) : CHMXStatic(QString(), parent) {}

CHMXStatic::CHMXStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent),
      m_textColor(SystemColor(SysColor::WindowText)),
      m_bkColor(SystemColor(SysColor::Menu))
{
    ApplyColors();
}

void CHMXStatic::ApplyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_textColor);
    pal.setColor(QPalette::Window, m_bkColor);
    setPalette(pal);
    setAutoFillBackground(!m_bTransparent);
    update();
}

bool CHMXStatic::SetTextColor(const QColor& color)
{
    m_textColor = color;
    ApplyColors();
    return true;
}

bool CHMXStatic::SetBkColor(const QColor& color)
{
    m_bkColor = color;
    ApplyColors();
    return true;
}

bool CHMXStatic::SetTransparent(bool transparent)
{
    m_bTransparent = transparent;
    ApplyColors();
    return true;
}

bool CHMXStatic::SetFontBold(bool bold)
{
    QFont f = font();
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(f);
    return true;
}
