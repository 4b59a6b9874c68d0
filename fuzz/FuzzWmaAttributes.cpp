// Fuzzed bytes as a WMA file: reading its attributes either refuses the file and leaves the
// record as it was, or fills the record; attributes are then written into it and read again.
#include "FuzzSupport.h"

#include "library/WmaTagFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzInput(data, size, "in.wma");
    TUNERECORD record;
    record.Title = QStringLiteral("before");
    const TUNERECORD untouched = record;
    if (!ReadWmaAttributes(path, record)) {
        FuzzCheck(record == untouched, "a refused file leaves the record");
        return 0;
    }
    FuzzCheck(record.Length >= 0 && record.FileSize >= 0, "no negative length or size");
    TUNERECORD written;
    written.Title = QStringLiteral("Title");
    written.TrackNum = 7;
    if (!WriteWmaAttributes(path, written)) return 0;
    TUNERECORD reread;
    ReadWmaAttributes(path, reread);
    return 0;
}
