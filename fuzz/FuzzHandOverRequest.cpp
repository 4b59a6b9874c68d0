// Fuzzed bytes as the request a later start sends to the running program: whatever the parse
// takes is exactly what the sender would have written for those paths, within the limits, and
// the same bytes arriving in two parts are waited for and then give the same answer.
#include "FuzzSupport.h"

#include "shell/HandOverRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList paths;
    qsizetype consumed = -1;
    const HandOverParse parse = ParseHandOverRequest(bytes, paths, consumed);
    if (parse != HandOverParse::Complete) {
        FuzzCheck(paths.isEmpty() && consumed == 0, "nothing is taken from an unfinished request");
        return 0;
    }
    FuzzCheck(consumed > 0 && consumed <= bytes.size(), "the request lies inside the bytes");
    FuzzCheck(paths.size() <= qsizetype(kMaxHandOverPaths), "no more paths than the limit");
    FuzzCheck(EncodeHandOverRequest(paths) == bytes.left(consumed),
              "the paths are what a sender writes as those bytes");
    for (const qsizetype part : {consumed - 1, consumed / 2}) {
        QStringList partial;
        qsizetype partialConsumed = -1;
        FuzzCheck(ParseHandOverRequest(bytes.left(part), partial, partialConsumed) ==
                      HandOverParse::Incomplete,
                  "the start of a request waits for the rest");
    }
    return 0;
}
