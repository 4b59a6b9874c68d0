// Fuzzed bytes as a fast-edit session file: decoding either refuses them or gives a history
// whose stream, rebuilt, keeps every segment inside the stream and in order.
#include "FuzzSupport.h"

#include "document/CutList.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCutList list;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!list.DecodeSession(bytes)) return 0;
    list.SelectEditLevel(-1);
    uint32_t at = 0;
    for (const CQueEdit& s : list.Segments()) {
        FuzzCheck(s.start == at && s.end >= s.start, "segments follow each other");
        at = s.end;
    }
    FuzzCheck(at == list.GetLength(), "segments end at the stream's end");
    return 0;
}
