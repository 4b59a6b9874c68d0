// tests/support/WavBuilder.h — builds RIFF/WAVE file bytes in a test, valid or deliberately
// malformed: chunks are written in the order added, sizes may be overridden, the result cut.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class WavBuilder {
public:
    // A 16-byte "fmt " chunk (PCM is tag 1, IEEE float tag 3); block align and byte rate derived.
    WavBuilder& Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
    // A 40-byte WAVE_FORMAT_EXTENSIBLE "fmt " chunk whose sub-format GUID carries subTag.
    WavBuilder& Extensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits,
                           uint16_t subTag, uint32_t channelMask = 0);
    // A "data" chunk with these bytes; samples helpers pack little-endian values of a width.
    WavBuilder& Data(const QByteArray& bytes);
    WavBuilder& Samples(const std::vector<int32_t>& samples, int bytesPerSample);
    WavBuilder& FloatSamples(const std::vector<float>& samples);
    // Any other chunk, e.g. "LIST".
    WavBuilder& Chunk(const char id[4], const QByteArray& payload);
    // Overrides the size field of the last chunk added, or of the RIFF header.
    WavBuilder& LastChunkSize(uint32_t size);
    WavBuilder& RiffSize(uint32_t size);
    WavBuilder& FormType(const char id[4]);  // "WAVE" unless changed
    // Keeps only the first n bytes of the file.
    WavBuilder& Truncate(int n);

    QByteArray Bytes() const;
    bool WriteTo(const QString& path) const;

    static void PutLe(QByteArray& out, uint64_t value, int bytes);

private:
    struct Chunk_ {
        QByteArray id;
        QByteArray payload;
        std::optional<uint32_t> size;
    };
    std::vector<Chunk_> m_chunks;
    std::optional<uint32_t> m_riffSize;
    QByteArray m_form = "WAVE";
    std::optional<int> m_truncate;
};
