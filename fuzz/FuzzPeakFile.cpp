// Fuzzed bytes as the peak file of a small real WAV: reading markers gives a count of 0 to 100
// with every label terminated inside its field, and the display read returns no more values
// than asked, each a magnitude, whether the peak file is used or rebuilt.
#include "FuzzSupport.h"

#include "engine/PeakFile.h"
#include "engine/WaveBuffer.h"

#include <QFile>

#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

namespace {

QString MakeWave()
{
    const QString path = FuzzFolder() + "/p.wav";
    if (QFile::exists(path)) return path;
    std::vector<int32_t> samples(2 * 5000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int32_t((i * 7919) % 65536) * 256 - 8388608;
    CWaveBuffer writer(4096, 4096);
    WAVEFORMATEX f;  // 16-bit stereo 44.1 kHz
    FuzzCheck(writer.OpenForWrite(path, f, kWriteCreate) == 0, "wave opens for writing");
    writer.WriteSamples(samples.data(), int(samples.size()));
    FuzzCheck(writer.CloseChunks(riff::kDirty) == 0, "wave is written");
    writer.Close();
    return path;
}

// The peak file is made newer than its wave, so it counts as up to date and is read as it is.
void MakeNewer(const QString& peak, const QString& wave)
{
    struct stat st {};
    ::stat(QFile::encodeName(wave).constData(), &st);
    struct timeval times[2] = {{st.st_mtime + 10, 0}, {st.st_mtime + 10, 0}};
    ::utimes(QFile::encodeName(peak).constData(), times);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    const QString wave = MakeWave();
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(wave);
    const QString peak = buffer.GetPeakFileName();
    {
        QFile file(peak);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "peak file opens");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    MakeNewer(peak, wave);

    CPeakFile peaks;
    std::vector<WAVEMARKER> markers(kMaxWaveMarkers);
    int count = -1;
    if (peaks.ReadMarkers(wave, markers.data(), &count)) {
        FuzzCheck(count >= 0 && count <= kMaxWaveMarkers, "marker count is 0..100");
        for (int i = 0; i < count; ++i)
            FuzzCheck(std::memchr(markers[size_t(i)].label, 0, kWaveMarkerLabelChars) != nullptr,
                      "labels end inside their field");
    }

    FuzzCheck(buffer.OpenForRead(wave, true) == 0, "the wave opens");
    std::vector<int16_t> out(512, -1);
    int outCount = 512;
    uint32_t start = 0, end = 0;
    int markerCount = 0;
    if (peaks.ReadDisplayPeaks(&buffer, out.data(), &outCount, &start, &end, markers.data(),
                               &markerCount) == 1) {
        FuzzCheck(outCount >= 0 && outCount <= 512, "no more values than asked");
        for (int i = 0; i < outCount; ++i) FuzzCheck(out[size_t(i)] >= 0, "peaks are magnitudes");
        FuzzCheck(markerCount >= 0 && markerCount <= kMaxWaveMarkers, "returned count is 0..100");
    }
    buffer.Close();
    QFile::remove(peak);
    return 0;
}
