// engine/mpeg/MpaBitReader.h — MSB-first bit reader over a bounded byte range. Bits past the
// range read as 0 and are never fetched from memory, so a damaged stream cannot make the
// decoder read past the bytes it was given; Overrun() tells how far a reader went beyond.
#pragma once

#include <cstdint>
#include <cstring>

namespace mpa {

class BitReader {
public:
    BitReader() = default;
    // bytes: the readable bytes (nothing past them is touched); startBit: first bit position.
    BitReader(const uint8_t* data, int bytes, int64_t startBit = 0)
        : m_data(data), m_bytes(bytes), m_readable(bytes), m_pos(startBit)
    {
    }

    // bytes: the bytes of the stream; readable: how many bytes from data on may be fetched
    // (at least bytes; the reservoir keeps zeroed slack behind its data so that whole words
    // can be loaded near its end).
    BitReader(const uint8_t* data, int bytes, int64_t startBit, int readable)
        : m_data(data), m_bytes(bytes), m_readable(readable), m_pos(startBit)
    {
    }

    // The next 57 or more bits, left-aligned in 64 (bits past the readable bytes read as 0).
    uint64_t PeekWord() const
    {
        const int64_t b = m_pos >> 3;
        uint64_t word;
        if (b >= 0 && b + 8 <= m_readable) {
            std::memcpy(&word, m_data + b, 8);
            word = __builtin_bswap64(word);
        } else {
            word = 0;
            for (int i = 0; i < 8; ++i) {
                const int64_t k = b + i;
                word = (word << 8) | ((k >= 0 && k < m_readable) ? m_data[k] : 0u);
            }
        }
        return word << (m_pos & 7);
    }
    // The next n bits (1 <= n <= 32) without consuming them.
    uint32_t Peek(int n) const { return uint32_t(PeekWord() >> (64 - n)); }
    void Skip(int64_t n) { m_pos += n; }
    uint32_t Get(int n)
    {
        if (n == 0) return 0;
        const uint32_t v = Peek(n);
        m_pos += n;
        return v;
    }
    int64_t Position() const { return m_pos; }
    void SetPosition(int64_t bit) { m_pos = bit; }
    // Bits read past the readable range (0 while inside it).
    int64_t Overrun() const
    {
        return m_pos > int64_t(m_bytes) * 8 ? m_pos - int64_t(m_bytes) * 8 : 0;
    }

private:
    const uint8_t* m_data = nullptr;
    int64_t m_bytes = 0;
    int64_t m_readable = 0;
    int64_t m_pos = 0;
};

}  // namespace mpa
