// tests/support/WavBuilder.cpp — WavBuilder, shared by the tests.
#include "WavBuilder.h"

#include <QFile>
#include <cstring>

void WavBuilder::PutLe(QByteArray& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

WavBuilder& WavBuilder::Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint16_t align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    QByteArray fmt;
    PutLe(fmt, tag, 2);
    PutLe(fmt, channels, 2);
    PutLe(fmt, rate, 4);
    PutLe(fmt, uint64_t(rate) * align, 4);
    PutLe(fmt, align, 2);
    PutLe(fmt, bits, 2);
    return Chunk("fmt ", fmt);
}

WavBuilder& WavBuilder::Extensible(uint16_t channels, uint32_t rate, uint16_t bits,
                                   uint16_t validBits, uint16_t subTag, uint32_t channelMask)
{
    const uint16_t align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    QByteArray fmt;
    PutLe(fmt, 0xFFFE, 2);
    PutLe(fmt, channels, 2);
    PutLe(fmt, rate, 4);
    PutLe(fmt, uint64_t(rate) * align, 4);
    PutLe(fmt, align, 2);
    PutLe(fmt, bits, 2);
    PutLe(fmt, 22, 2);  // extension size
    PutLe(fmt, validBits, 2);
    PutLe(fmt, channelMask, 4);
    // Sub-format GUID {tag-0000-0010-8000-00AA00389B71}, stored little-endian.
    static const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    PutLe(fmt, subTag, 2);
    fmt.append(reinterpret_cast<const char*>(tail), sizeof tail);
    return Chunk("fmt ", fmt);
}

WavBuilder& WavBuilder::Data(const QByteArray& bytes)
{
    return Chunk("data", bytes);
}

WavBuilder& WavBuilder::Samples(const std::vector<int32_t>& samples, int bytesPerSample)
{
    QByteArray bytes;
    for (int32_t s : samples) PutLe(bytes, static_cast<uint32_t>(s), bytesPerSample);
    return Data(bytes);
}

WavBuilder& WavBuilder::FloatSamples(const std::vector<float>& samples)
{
    QByteArray bytes;
    for (float f : samples) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        PutLe(bytes, bits, 4);
    }
    return Data(bytes);
}

WavBuilder& WavBuilder::Chunk(const char id[4], const QByteArray& payload)
{
    m_chunks.push_back({QByteArray(id, 4), payload, std::nullopt});
    return *this;
}

WavBuilder& WavBuilder::LastChunkSize(uint32_t size)
{
    if (!m_chunks.empty()) m_chunks.back().size = size;
    return *this;
}

WavBuilder& WavBuilder::RiffSize(uint32_t size)
{
    m_riffSize = size;
    return *this;
}

WavBuilder& WavBuilder::FormType(const char id[4])
{
    m_form = QByteArray(id, 4);
    return *this;
}

WavBuilder& WavBuilder::Truncate(int n)
{
    m_truncate = n;
    return *this;
}

QByteArray WavBuilder::Bytes() const
{
    QByteArray body = m_form;
    for (const Chunk_& c : m_chunks) {
        body.append(c.id);
        PutLe(body, c.size.value_or(static_cast<uint32_t>(c.payload.size())), 4);
        body.append(c.payload);
        if (c.payload.size() % 2) body.append('\0');  // chunks are word-aligned
    }
    QByteArray file = "RIFF";
    PutLe(file, m_riffSize.value_or(static_cast<uint32_t>(body.size())), 4);
    file.append(body);
    if (m_truncate) file.truncate(*m_truncate);
    return file;
}

bool WavBuilder::WriteTo(const QString& path) const
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes()) == Bytes().size();
}
