// Fuzzed bytes as a tune database file: loading ends with as many rows as records, every row
// reads, and what is saved again loads back as the same records.
#include "FuzzSupport.h"

#include "library/TuneDb.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzInput(data, size, "OvTuneDb.xml");
    CTuneDb db;
    const int count = db.Load(path);
    FuzzCheck(count == db.GetRecordCount() && db.GetRowCount() == count, "rows are the records");
    for (int row = 0; row <= count; ++row) (void)db.RecordAt(row);
    if (count == 0) return 0;
    const QString again = FuzzFolder() + QStringLiteral("/again/OvTuneDb.xml");
    QDir().mkpath(FuzzFolder() + QStringLiteral("/again"));
    FuzzCheck(db.Save(again), "a loaded database saves");
    CTuneDb reloaded;
    FuzzCheck(reloaded.Load(again) == count && reloaded.Library() == db.Library(),
              "the saved database loads back unchanged");
    return 0;
}
