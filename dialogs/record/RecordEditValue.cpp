// dialogs/record/RecordEditValue.cpp — the record window's integer edits and labelled fields (see
// RecordEditValue.h).
#include "RecordEditValue.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Turns the text of a line edit into an int within inclusive bounds, and sets a caption beside a
// field. The quiet check trims the text and gives nothing for empty, non-numeric or overflowing
// input; the reporting variant builds on it and leaves the user in the edit on refusal. With
// 100..192000, " 48000 " gives 48000 and "99" gives nothing.
std::optional<int> EditValueInRange(const QLineEdit* edit, int min, int max)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok || value < min || value > max) return std::nullopt;
    return value;
}

bool ReadEditValue(QLineEdit* edit, int min, int max, int& value)
{
    const std::optional<int> typed = EditValueInRange(edit, min, max);
    if (!typed) {
        ShowMessage(LoadStringId(kStringIntegerRange).arg(min).arg(max),
                    Msg::Ok | Msg::IconWarning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = *typed;
    return true;
}

void AddLabelledField(QGridLayout& grid, int row, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, grid.parentWidget());
    // The letter after the ampersand works as a shortcut only for a label that has a buddy.
    label->setBuddy(field);
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1);
}
