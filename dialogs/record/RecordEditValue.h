// dialogs/record/RecordEditValue.h — an integer typed into one of the record window's edits
// (custom rate, trip level, minimum duration), read quietly while it is typed or checked with a
// message when the window takes its values; and a field put in its grid beside the label whose
// Alt letter reaches it. GUI thread only.
#pragma once
#include <optional>

class QGridLayout;
class QLineEdit;
class QString;
class QWidget;

// The edit's text as an integer within min..max; nothing when it reads otherwise.
std::optional<int> EditValueInRange(const QLineEdit* edit, int min, int max);
// The same, stored in `value`; text outside the range is refused with a message, the focus and
// the selection on the edit, and `value` kept.
bool ReadEditValue(QLineEdit* edit, int min, int max, int& value);
// Puts `field` in column 1 of the grid's row, with a label of `text` ("Sample r&ate") in column
// 0 whose Alt letter puts the focus on the field.
void AddLabelledField(QGridLayout& grid, int row, const QString& text, QWidget* field);
