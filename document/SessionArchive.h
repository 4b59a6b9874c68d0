// document/SessionArchive.h — the little-endian object archive of the fast-edit session file:
// unsigned 8/16/32-bit integers, wave formats and strings with a length prefix (one byte below
// 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF and 32 bits). Strings are UTF-8.
// The reader never reads past its bytes: a short read sets a failure that stays set and
// yields zeros, so a damaged file is refused without exceptions or large allocations.
#pragma once
#include "engine/WaveFormat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class SessionWriter {
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void String(const QString& text);
    // Counts of arrays: 16 bits, or 0xFFFF and 32 bits from 0xFFFF on.
    void Count(uint32_t n);
    // A wave format in the session's field order: cbSize, nAvgBytesPerSec, nBlockAlign,
    // nChannels, nSamplesPerSec, wBitsPerSample, wFormatTag.
    void Format(const WAVEFORMATEX& f);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class SessionReader {
public:
    explicit SessionReader(const QByteArray& bytes) : m_bytes(bytes) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    QString String();
    uint32_t Count();
    WAVEFORMATEX Format();
    bool Failed() const { return m_failed; }
    // Bytes not read yet.
    int64_t Remaining() const { return m_bytes.size() - m_pos; }

private:
    bool Take(int64_t n);
    const QByteArray& m_bytes;
    int64_t m_pos = 0;
    bool m_failed = false;
};
