// engine/mpeg/MpaHuffman.cpp — building the Huffman lookup tables.
#include "MpaHuffman.h"

#include <algorithm>
#include <array>

namespace mpa {

// Turns code tables into flat arrays of lookup entries, so that a code word is decoded by a few
// indexed reads instead of bit by bit. The constructor collects the values and hands them to
// Build, which calls itself for code words longer than its table's index. All lookups are created
// together on the first request and then shared read-only. A table without codes leaves its lookup
// empty.
HuffmanLookup::HuffmanLookup(const CodeTable& table, int count, int rootBits, bool pairs)
    : m_table(&table), m_pairs(pairs)
{
    if (!table.codes) return;
    std::vector<int> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) values[size_t(i)] = i;
    int maxLen = 0;
    for (int v : values) maxLen = std::max(maxLen, int(table.lengths[v]));
    m_maxLength = maxLen;
    m_rootBits = std::min(rootBits, maxLen);
    Build(values, 0, m_rootBits);
}

// Fills a table of 2^bits entries for the code words in values, whose first depth bits are
// already consumed; returns its offset.
int HuffmanLookup::Build(const std::vector<int>& values, int depth, int bits)
{
    // An index, not a pointer, because nested calls grow m_entries and may move it.
    const int offset = int(m_entries.size());
    m_entries.resize(m_entries.size() + (size_t(1) << bits), 0);
    std::vector<std::vector<int>> longer(size_t(1) << bits);
    for (int v : values) {
        const int len = m_table->lengths[v] - depth;
        const uint32_t code = m_table->codes[v] & ((1u << m_table->lengths[v]) - 1);
        const uint32_t rest = code & ((1u << len) - 1);  // the bits not yet consumed
        if (len <= bits) {
            // A short code word owns every index that begins with it: with 8 index bits, a 3-bit
            // word fills 32 consecutive entries.
            const uint32_t first = rest << (bits - len);
            const uint32_t value =
                m_pairs ? uint32_t(((v / m_table->size) << 4) | (v % m_table->size)) : uint32_t(v);
            for (uint32_t k = 0; k < (1u << (bits - len)); ++k)
                m_entries[size_t(offset) + first + k] = (uint32_t(len) << 16) | value;
        } else {
            longer[rest >> (len - bits)].push_back(v);
        }
    }
    for (size_t prefix = 0; prefix < longer.size(); ++prefix) {
        if (longer[prefix].empty()) continue;
        int maxLen = 0;
        for (int v : longer[prefix]) maxLen = std::max(maxLen, int(m_table->lengths[v]));
        // With an 8-bit root and a longest word of 19 bits, the next level takes 8 bits and the
        // one below it 3.
        const int subBits = std::min(8, maxLen - depth - bits);
        const int sub = Build(longer[prefix], depth + bits, subBits);
        m_entries[size_t(offset) + prefix] =
            0x80000000u | (uint32_t(subBits) << 24) | uint32_t(sub);
    }
    return offset;
}

namespace {
struct Lookups {
    std::array<HuffmanLookup, 32> pairs;
    HuffmanLookup quadA;
    Lookups()
    {
        for (int s = 0; s < 32; ++s)
            pairs[size_t(s)] = HuffmanLookup(
                PairCodeTable(s), PairCodeTable(s).size * PairCodeTable(s).size, 8, true);
        quadA = HuffmanLookup(QuadCodeTableA(), 16, 6, false);
    }
};
const Lookups& AllLookups()
{
    // The language runs this initialisation once, even when several threads make the first call.
    static const Lookups lookups;
    return lookups;
}
}  // namespace

const HuffmanLookup& PairLookup(int select)
{
    return AllLookups().pairs[size_t(select & 31)];
}
const HuffmanLookup& QuadLookupA()
{
    return AllLookups().quadA;
}

}  // namespace mpa
