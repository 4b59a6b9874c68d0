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

QByteArray CuePoints()
{
    QByteArray cue;
    WavBuilder::PutLe(cue, 1, 4);  // one point
    for (uint32_t field : {1u, 40u}) WavBuilder::PutLe(cue, field, 4);
    cue.append("data");
    for (uint32_t field : {0u, 0u, 40u}) WavBuilder::PutLe(cue, field, 4);
    cue.append('\x7f');  // an odd size: the chunk ends in a pad byte
    return cue;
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

bool WriteNoiseWave(const QString& path, const SampleFormat& format, int frames,
                    WaveLayout layout, int seed)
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
