// platform/controls/DirEdit.cpp — the folder edit's keys.
#include "DirEdit.h"

#include <QKeyEvent>

// Lets the line edit apply each key first and then reports it, so a listener reads the new text.
CDirEdit::CDirEdit(QWidget* parent) : QLineEdit(parent) {}

void CDirEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted so that the key doesn't travel on to the dialog and press its default button.
        event->accept();
        emit EnterPressed();
        return;
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    // Reported even when nothing was removed; the other keys must have changed the text.
    if (event->key() == Qt::Key_Delete) {
        emit Edited(QChar());
        return;
    }
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint();
    if (printable && text() != before)
        emit Edited(typed[0]);
    else if (event->key() == Qt::Key_Backspace && text() != before)
        emit Edited(u'\b');
}
