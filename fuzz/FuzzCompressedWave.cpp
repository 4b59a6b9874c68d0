// Parses fuzzed bytes as a compressed wave and converts it to PCM through FFmpeg's decoders:
// the conversion ends (each step consumes something or the loop stops), whatever opens has a
// format chunk of 16 to 1024 bytes with 1 or 2 channels, and the result is a readable 16-bit
// PCM wave. The same bytes go through the ASF protection check, which must not read outside
// them.
#include "FuzzSupport.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "engine/codecs/WmaReader.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    WmaReader::IsProtectedHeader(data, size);
    const QString path = WriteFuzzInput(data, size, "in.wav");
    std::vector<uint8_t> chunk;
    riff::RiffChunk riffChunk, dataChunk;
    std::unique_ptr<riff::RiffFile> file;
    const int opened = wavefile::OpenAnyWave(path, chunk, kMaxFormatChunkBytes,
                                             riff::OpenMode::Read, riffChunk, dataChunk, file);
    if (opened != kWaveOk) return 0;
    FuzzCheck(chunk.size() >= 16 && chunk.size() <= size_t(kMaxFormatChunkBytes), "format size");
    FuzzCheck((chunk[2] == 1 || chunk[2] == 2) && chunk[3] == 0, "one or two channels");
    FuzzCheck(dataChunk.dataOffset + dataChunk.size <= int64_t(size), "data inside the file");
    file.reset();
    QString wave = path + ".pcm.wav";
    QFile::remove(wave);
    CWaveBuffer buffer(4096, 4096);
    const int converted = codecs::ConvertCompressedToWave(buffer, path, wave);
    buffer.Close();
    if (converted == 0) {
        CWaveBuffer check(4096, 4096);
        FuzzCheck(check.OpenForRead(wave, true) == kWaveOk, "the result opens");
        FuzzCheck(check.GetBitsPerSample() == 16, "16-bit PCM");
        check.Close();
    }
    QFile::remove(wave);
    return 0;
}
