// tests/support/Id3Bytes.h — the two number forms of an ID3v2 tag, for building crafted tags
// in tests and benchmarks: a synch-safe size (7 bits a byte) and a plain big-endian one.
// Header only.
#pragma once
#include <QByteArray>

#include <cstdint>

inline QByteArray SynchSafe(uint32_t value)
{
    QByteArray out;
    for (int shift : {21, 14, 7, 0}) out.append(char((value >> shift) & 0x7F));
    return out;
}

inline QByteArray BigEndian(uint32_t value)
{
    QByteArray out;
    for (int shift : {24, 16, 8, 0}) out.append(char((value >> shift) & 0xFF));
    return out;
}
