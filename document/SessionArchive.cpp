// document/SessionArchive.cpp — the session file's archive primitives (see SessionArchive.h).
#include "SessionArchive.h"

void SessionWriter::U8(uint8_t v)
{
    m_bytes.append(char(v));
}

void SessionWriter::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void SessionWriter::U32(uint32_t v)
{
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
}

void SessionWriter::String(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const uint32_t n = uint32_t(utf8.size());
    if (n < 0xFF) {
        U8(uint8_t(n));
    } else if (n < 0xFFFE) {
        U8(0xFF);
        U16(uint16_t(n));
    } else {
        U8(0xFF);
        U16(0xFFFF);
        U32(n);
    }
    m_bytes.append(utf8);
}

void SessionWriter::Count(uint32_t n)
{
    if (n < 0xFFFF) {
        U16(uint16_t(n));
    } else {
        U16(0xFFFF);
        U32(n);
    }
}

void SessionWriter::Format(const WAVEFORMATEX& f)
{
    U16(f.cbSize);
    U32(f.nAvgBytesPerSec);
    U16(f.nBlockAlign);
    U16(f.nChannels);
    U32(f.nSamplesPerSec);
    U16(f.wBitsPerSample);
    U16(f.wFormatTag);
}

bool SessionReader::Take(int64_t n)
{
    if (m_failed || n < 0 || n > Remaining()) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t SessionReader::U8()
{
    if (!Take(1)) return 0;
    return uint8_t(m_bytes.at(qsizetype(m_pos++)));
}

uint16_t SessionReader::U16()
{
    const uint16_t lo = U8();
    return uint16_t(lo | (uint16_t(U8()) << 8));
}

uint32_t SessionReader::U32()
{
    const uint32_t lo = U16();
    return lo | (uint32_t(U16()) << 16);
}

QString SessionReader::String()
{
    int64_t n = U8();
    if (n == 0xFF) {
        n = U16();
        if (n == 0xFFFF) n = U32();
    }
    if (!Take(n)) return {};
    const QString text = QString::fromUtf8(m_bytes.constData() + m_pos, qsizetype(n));
    m_pos += n;
    return text;
}

uint32_t SessionReader::Count()
{
    const uint32_t n = U16();
    return n == 0xFFFF ? U32() : n;
}

WAVEFORMATEX SessionReader::Format()
{
    WAVEFORMATEX f;
    f.cbSize = U16();
    f.nAvgBytesPerSec = U32();
    f.nBlockAlign = U16();
    f.nChannels = U16();
    f.nSamplesPerSec = U32();
    f.wBitsPerSample = U16();
    f.wFormatTag = U16();
    return f;
}
