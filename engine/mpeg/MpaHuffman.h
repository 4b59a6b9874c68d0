// engine/mpeg/MpaHuffman.h — Layer III Huffman decoding: the standard's code tables and
// multi-level lookup tables built from them once (a root table on the next bits, sub-tables
// for longer code words).
#pragma once

#include "MpaBitReader.h"

#include <cstdint>
#include <vector>

namespace mpa {

// One code table of the standard: code word and length per value (x major; size x size values
// for pair tables, 16 for the quadruple table A), and the linbits of the escape.
struct CodeTable {
    const uint16_t* codes;
    const uint8_t* lengths;
    int size;
    int linbits;
};

const CodeTable& PairCodeTable(int select);  // select 0..31
const CodeTable& QuadCodeTableA();

// Lookup form of one code table. Entry: leaf (bit 31 clear) = length << 16 | value; sub-table
// (bit 31 set) = bits << 24 | offset.
class HuffmanLookup {
public:
    HuffmanLookup() = default;
    // count: the number of values (size x size for pair tables, 16 for table A). Pair tables
    // decode to x << 4 | y, the quadruple table to its 4-bit value.
    HuffmanLookup(const CodeTable& table, int count, int rootBits, bool pairs);
    bool Empty() const { return m_entries.empty(); }
    // The longest code word; a decode reads no bit past it (nor past the code word's end).
    int MaxLength() const { return m_maxLength; }
    // The value of the next code word.
    int Decode(BitReader& br) const
    {
        int used = 0;
        const int v = DecodeFromWord(br.PeekWord(), used);
        br.Skip(used);
        return v;
    }
    // The value of the code word at the top of word, after `used` bits; used grows by its length.
    int DecodeFromWord(uint64_t word, int& used) const
    {
        int bits = m_rootBits;
        uint32_t e = m_entries[(word << used) >> (64 - bits)];
        while (e & 0x80000000u) {
            used += bits;
            bits = int((e >> 24) & 0x7f);
            e = m_entries[(e & 0xffffffu) + ((word << used) >> (64 - bits))];
        }
        used += int(e >> 16);
        return int(e & 0xffff);
    }

private:
    int Build(const std::vector<int>& values, int depth, int bits);
    const CodeTable* m_table = nullptr;
    bool m_pairs = true;
    int m_rootBits = 0;
    int m_maxLength = 0;
    std::vector<uint32_t> m_entries;
};

// Lookups for all 32 table selects (empty for 0, 4, 14) and count1 table A; built once.
const HuffmanLookup& PairLookup(int select);
const HuffmanLookup& QuadLookupA();

}  // namespace mpa
