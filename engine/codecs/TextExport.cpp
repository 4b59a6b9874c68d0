// engine/codecs/TextExport.cpp — text export of a wave's samples (see TextExport.h).
#include "TextExport.h"

#include "RateConversion.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WorkFiles.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

constexpr double kSampleScale = 1.0 / 8388608.0;  // 2^-23: the 24-bit scale to -1 ... +1

// Appends a sample as "%g" would print it in the C locale: std::to_chars never looks at the
// locale, unlike the printf family after the program has taken the user's.
void AppendNumber(std::string& line, int32_t sample)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, double(sample) * kSampleScale,
                                      std::chars_format::general, 6);
    line.append(text, result.ptr);
}

std::string LineOf(const int32_t* samples, int channels)
{
    std::string line;
    AppendNumber(line, samples[0]);
    if (channels > 1) {
        line.push_back(',');
        AppendNumber(line, samples[1]);
    }
    return line;
}

struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file) std::fclose(file);
    }
};

bool AskForLongFile(const CWaveBuffer& buffer)
{
    const uint64_t quietBytes = uint64_t(buffer.GetBytesPerSample()) * kTextExportQuietSamples;
    if (buffer.GetDataLength() <= quietBytes) return true;
    return ShowMessage(LoadStringId(kStringAskLongTextExport), Msg::YesNo | Msg::IconQuestion) ==
           Msg::IdYes;
}

// Streams the open buffer into the open file; false on a write failure.
bool WriteLines(CWaveBuffer& buffer, FILE* out)
{
    const int bytesPerSample = buffer.GetBytesPerSample();
    const int channels = std::max(buffer.GetChannels(), 1);
    const int frameBytes = bytesPerSample * channels;
    const int want =
        std::max(buffer.GetBlockLength() * bytesPerSample / frameBytes, 1) * frameBytes;
    const int chunk =
        std::min(want, buffer.GetRawBufferBytes() - buffer.GetRawBufferBytes() % frameBytes);
    std::string text;
    for (;;) {
        const int got = buffer.ReadRaw(buffer.GetRawBuffer(), chunk);
        if (got <= 0) break;
        const int whole = got - got % frameBytes;
        buffer.LoadRaw(buffer.GetRawBuffer(), whole, 0);
        const int32_t* samples = buffer.GetBlockStart();
        text.clear();
        for (int frame = 0; frame < whole / frameBytes; ++frame, samples += channels) {
            text += LineOf(samples, channels);
            text.push_back('\n');
        }
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return false;
    }
    return true;
}

}  // namespace

QString TextExportLine(const int32_t* samples, int channels)
{
    return QString::fromStdString(LineOf(samples, channels));
}

int ExportWaveText(CWaveBuffer& buffer, const QString& destination)
{
    const QString source = buffer.GetFileName();
    if (CFormatConversion::SameFile(source, destination)) return -1;
    if (buffer.OpenForRead(source, true) != kWaveOk || buffer.GetBytesPerSample() < 1) {
        buffer.Close();
        return -1;
    }
    if (!AskForLongFile(buffer)) {
        buffer.Close();
        return 1;
    }
    // Written into a work file that replaces the destination only when complete.
    WorkFile work;
    std::unique_ptr<FILE, FileCloser> out(work.Create(destination) ? work.OpenStream() : nullptr);
    bool ok = out != nullptr;
    if (ok) ok = WriteLines(buffer, out.get());
    buffer.Close();
    if (out && std::fclose(out.release()) != 0) ok = false;
    return ok && work.ReplaceTarget() ? 0 : -1;
}
