// Fuzzed bytes as the journal of kept editing sessions: each entry read is a path that is not
// empty, holds no NUL and comes once, and the journal written again from them reads back as the
// same entries in the same order.
#include "FuzzSupport.h"

#include "document/KeptSessions.h"

#include <QByteArray>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> entries = ParseSessionJournal(bytes);
    QSet<QByteArray> seen;
    for (const QByteArray& entry : entries) {
        FuzzCheck(!entry.isEmpty() && !entry.contains('\0'), "an entry is one path");
        FuzzCheck(!seen.contains(entry), "an entry comes once");
        seen.insert(entry);
    }
    FuzzCheck(ParseSessionJournal(SessionJournalText(entries)) == entries,
              "the journal written again reads the same");
    return 0;
}
