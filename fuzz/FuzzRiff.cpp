// Walks the chunks of fuzzed bytes as a RIFF file: every chunk reported lies inside its parent
// and the file, reads never return more than asked, and the walk ends.
#include "FuzzSupport.h"

#include "platform/riff/RiffFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzInput(data, size, "in.riff");
    riff::RiffFile file;
    FuzzCheck(file.Open(path, riff::OpenMode::Read), "the file opens");
    const int64_t fileSize = file.FileSize();
    FuzzCheck(fileSize == int64_t(size), "file size as written");
    riff::RiffChunk riffChunk;
    if (!file.Descend(riffChunk, nullptr, riff::Find::Riff)) return 0;
    const int64_t parentEnd = riffChunk.dataOffset + riffChunk.size;
    FuzzCheck(parentEnd <= fileSize, "RIFF chunk lies inside the file");
    std::vector<char> bytes(4096);
    for (int n = 0; n < 10000; ++n) {
        riff::RiffChunk chunk;
        if (!file.Descend(chunk, &riffChunk, riff::Find::Any)) break;
        FuzzCheck(chunk.dataOffset >= riffChunk.dataOffset, "chunk starts inside its parent");
        FuzzCheck(chunk.dataOffset + int64_t(chunk.size) <= parentEnd,
                  "chunk ends inside its parent");
        const int64_t want = std::min<int64_t>(int64_t(chunk.size), int64_t(bytes.size()));
        const int64_t got = file.Read(bytes.data(), want);
        FuzzCheck(got <= want, "a read returns at most what was asked");
        if (!file.Ascend(chunk)) break;
        FuzzCheck(file.Tell() > chunk.dataOffset - 8, "the walk moves forward");
    }
    file.Close();
    return 0;
}
