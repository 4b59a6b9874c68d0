// tests/support/WaveFixtures.cpp — noise waves in every sample format, with chunks around the data.
#include "WaveFixtures.h"

#include "WavBuilder.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <random>
#include <vector>

namespace {

QByteArray NoiseSamples(const SampleFormat& format, int frames, int seed)
{
    std::mt19937 noise(uint32_t(seed) * 7919u + 17u);
    const int count = frames * format.channels;
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const uint32_t word = noise();
        if (format.tag == 3) {
            // Any value in (-0.9, 0.9) with a full mantissa.
            const float value = float((double(word) / 4294967296.0 - 0.5) * 1.8);
            uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            WavBuilder::PutLe(bytes, bits, 4);
        } else {
            WavBuilder::PutLe(bytes, word, format.BytesPerSample());
        }
    }
    return bytes;
}

QByteArray InfoList(const char* text)
{
    QByteArray name(text);
    name.append('\0');  // odd with its terminator: a pad byte follows
    QByteArray payload = "INFO";
    payload.append("INAM");
    WavBuilder::PutLe(payload, uint32_t(name.size()), 4);
    payload.append(name);
    if (name.size() % 2) payload.append('\0');
    return payload;
}

QByteArray CuePayload(const std::vector<uint32_t>& frames)
{
    QByteArray cue;
    WavBuilder::PutLe(cue, uint32_t(frames.size()), 4);
    uint32_t name = 0;
    for (uint32_t frame : frames) {
        for (uint32_t field : {++name, frame}) WavBuilder::PutLe(cue, field, 4);
        cue.append("data");
        for (uint32_t field : {0u, 0u, frame}) WavBuilder::PutLe(cue, field, 4);
    }
    return cue;
}

QByteArray CuePoints()
{
    QByteArray cue = CuePayload({kFixtureCueFrame});
    cue.append('\x7f');  // an odd size: the chunk ends in a pad byte
    return cue;
}

// Calls visit(at of the payload, size) for each chunk of the run from `from`.
template <typename Visit>
void ForEachChunk(const QByteArray& bytes, qsizetype from, Visit visit)
{
    for (qsizetype at = from; at + 8 <= bytes.size();) {
        const uint32_t size = qFromLittleEndian<uint32_t>(bytes.constData() + at + 4);
        if (at + 8 + qsizetype(size) > bytes.size()) return;
        visit(bytes.mid(at, 4), at + 8, size);
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
}

}  // namespace

QByteArray NoiseWaveBytes(const SampleFormat& format, int frames, WaveLayout layout, int seed)
{
    WavBuilder wav;
    wav.Format(format.tag, uint16_t(format.channels), 8000, uint16_t(format.bits));
    const bool around = layout == WaveLayout::ChunksAround;
    if (around) wav.Chunk("LIST", InfoList("take one"));
    wav.Data(NoiseSamples(format, frames, seed));
    if (around) wav.Chunk("cue ", CuePoints()).Chunk("LIST", InfoList("after the data"));
    return wav.Bytes();
}

bool WriteNoiseWave(const QString& path, const SampleFormat& format, int frames, WaveLayout layout,
                    int seed)
{
    QFile file(path);
    const QByteArray bytes = NoiseWaveBytes(format, frames, layout, seed);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray BytesAroundData(const QByteArray& file)
{
    if (file.size() < 12) return file;
    QByteArray out = file.left(4) + QByteArray(4, '\0') + file.mid(8, 4);
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const uint32_t size = qFromLittleEndian<uint32_t>(file.constData() + at + 4);
        const qsizetype next = at + 8 + qsizetype(size) + qsizetype(size & 1);
        if (file.mid(at, 4) == "data") {
            out += file.mid(at, 4) + QByteArray(4, '\0');
        } else {
            out += file.mid(at, next - at);
        }
        at = next;
    }
    return out;
}

bool AppendChunksAfterData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || bytes.size() % 2) return false;
    const auto chunk = [&](const char id[4], const QByteArray& payload) {
        bytes.append(id, 4);
        WavBuilder::PutLe(bytes, uint32_t(payload.size()), 4);
        bytes.append(payload);
        if (payload.size() % 2) bytes.append('\0');
    };
    chunk("cue ", CuePoints());
    chunk("LIST", InfoList("after the data"));
    qToLittleEndian<uint32_t>(uint32_t(bytes.size() - 8), bytes.data() + 4);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

bool AppendCuePoints(const QString& path, const std::vector<uint32_t>& frames)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || bytes.size() % 2) return false;
    const QByteArray payload = CuePayload(frames);
    bytes.append("cue ");
    WavBuilder::PutLe(bytes, uint32_t(payload.size()), 4);
    bytes.append(payload);
    qToLittleEndian<uint32_t>(uint32_t(bytes.size() - 8), bytes.data() + 4);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

std::vector<uint32_t> CueFrames(const QByteArray& bytes, bool wholeFile)
{
    std::vector<uint32_t> frames;
    ForEachChunk(bytes, wholeFile ? 12 : 0, [&](const QByteArray& id, qsizetype at, uint32_t) {
        if (id != "cue ") return;
        const uint32_t count = qFromLittleEndian<uint32_t>(bytes.constData() + at);
        for (uint32_t i = 0; i < count && at + 4 + (i + 1) * 24 <= bytes.size(); ++i) {
            const char* point = bytes.constData() + at + 4 + i * 24;
            const uint32_t position = qFromLittleEndian<uint32_t>(point + 4);
            const uint32_t offset = qFromLittleEndian<uint32_t>(point + 20);
            frames.push_back(position == offset ? offset : UINT32_MAX);
        }
    });
    return frames;
}

void SetCueFrames(QByteArray& bytes, const std::vector<uint32_t>& frames, bool wholeFile)
{
    size_t next = 0;
    ForEachChunk(bytes, wholeFile ? 12 : 0, [&](const QByteArray& id, qsizetype at, uint32_t) {
        if (id != "cue ") return;
        const uint32_t count = qFromLittleEndian<uint32_t>(bytes.constData() + at);
        for (uint32_t i = 0; i < count && next < frames.size(); ++i, ++next) {
            char* point = bytes.data() + at + 4 + i * 24;
            qToLittleEndian<uint32_t>(frames[next], point + 4);
            qToLittleEndian<uint32_t>(frames[next], point + 20);
        }
    });
}

namespace {

// Where the first fact chunk's count is; -1 when there is none.
qsizetype FactAt(const QByteArray& file)
{
    qsizetype found = -1;
    ForEachChunk(file, 12, [&](const QByteArray& id, qsizetype at, uint32_t size) {
        if (id == "fact" && size >= 4 && found < 0) found = at;
    });
    return found;
}

}  // namespace

int64_t FactCount(const QByteArray& file)
{
    const qsizetype at = FactAt(file);
    return at < 0 ? -1 : int64_t(qFromLittleEndian<uint32_t>(file.constData() + at));
}

void SetFactCount(QByteArray& file, uint32_t count)
{
    if (const qsizetype at = FactAt(file); at >= 0)
        qToLittleEndian<uint32_t>(count, file.data() + at);
}
