// dialogs/record/RecordEditValue.h — an integer typed into one of the record window's edits
// (custom rate, trip level, minimum duration), read quietly while it is typed or checked with a
// message when the window takes its values. GUI thread only.
#pragma once
#include <optional>

class QLineEdit;

// The edit's text as an integer within min..max; nothing when it reads otherwise.
std::optional<int> EditValueInRange(const QLineEdit* edit, int min, int max);
// The same, stored in `value`; text outside the range is refused with a message, the focus and
// the selection on the edit, and `value` kept.
bool ReadEditValue(QLineEdit* edit, int min, int max, int& value);
