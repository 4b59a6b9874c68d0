// platform/messages/StringTable.h — the program's texts by numeric id, one table for the whole
// program (rows in resources/StringTable.inc, kept in id order).
#pragma once
#include <QString>

// The text of an id; empty when the table has no such id.
QString LoadStringId(int id);
bool HasStringId(int id);
// "%1" in the text replaced by the fill (every occurrence); other '%' sequences stay as they are.
QString FormatString1(const QString& text, const QString& fill);
