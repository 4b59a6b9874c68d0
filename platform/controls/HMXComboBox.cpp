// platform/controls/HMXComboBox.cpp — the combo box whose Delete key clears the selection.
#include "HMXComboBox.h"

#include "SystemColors.h"

#include <QKeyEvent>

CHMXComboBox::CHMXComboBox(QWidget* parent) : QComboBox(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, SystemColor(SysColor::Window));
    pal.setColor(QPalette::Text, SystemColor(SysColor::WindowText));
    setPalette(pal);
}

void CHMXComboBox::keyReleaseEvent(QKeyEvent* event)
{
    const bool clearKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (clearKey && !isEditable()) {
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyReleaseEvent(event);
}
