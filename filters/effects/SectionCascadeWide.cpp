// filters/effects/SectionCascadeWide.cpp — the stereo cascade on processors with 256-bit
// registers. Two neighbouring sections run as the four lanes of one value (the first section's
// left and right, then the second's), so that a sample takes half the operations; the second
// section works kLag samples behind the first, so that a value's next input never waits for its
// last output (with a lag of one sample the whole section would lie on every step's path). Up
// to three such values share a pass over the block, each taking the one before it as input, kLag
// samples behind it too (so that the values of one step never wait for each other: 13-15 % less
// CPU time for a whole 30-band run than with each value on the last one's output of the same
// step), and a last odd section rides along on the pass's output. Every lane's arithmetic is
// LaneSection::Run's, term for term and in the same order, and the file is compiled without
// contractions into fused multiply-adds, so the results are the same to the last bit as the
// two-lane form's.

// Four-lane values cross no call: every helper is inlined into the entry points compiled for the
// wide registers, and is compiled for them itself; they take such values by reference and
// LaneSection's output-parameter Run, since a 32-byte vector passed or returned by value by a
// function compiled without those registers changes the calling convention (-Wpsabi). This file
// is compiled on its own (its options keep it out of the unity batches).
#include "SectionLanes.h"

#include <algorithm>

namespace {

using Quad = double __attribute__((vector_size(32)));
using QuadMask = long long __attribute__((vector_size(32)));
#define WAVOR_INLINE __attribute__((always_inline, target("avx"))) inline

constexpr int kMaxValues = 3;       // values per pass: their states fit the registers
constexpr std::ptrdiff_t kLag = 4;  // samples between a value's two sections (a power of 2)

// Two sections as one four-lane section: LaneSection's own arithmetic over wider values.
using SectionPair = LaneSection<Quad>;

WAVOR_INLINE Quad Join(StereoLanes first, StereoLanes second)
{
    return __builtin_shufflevector(first, second, 0, 1, 2, 3);
}

WAVOR_INLINE StereoLanes FirstOf(const Quad& v)
{
    return __builtin_shufflevector(v, v, 0, 1);
}
WAVOR_INLINE StereoLanes SecondOf(const Quad& v)
{
    return __builtin_shufflevector(v, v, 2, 3);
}

WAVOR_INLINE SectionPair Load(const LaneSection<StereoLanes>* s)
{
    return {Join(s[0].a0, s[1].a0), Join(s[0].a1, s[1].a1), Join(s[0].a2, s[1].a2),
            Join(s[0].b1, s[1].b1), Join(s[0].b2, s[1].b2), Join(s[0].w1, s[1].w1),
            Join(s[0].w2, s[1].w2)};
}

WAVOR_INLINE void Store(const SectionPair& pair, LaneSection<StereoLanes>* s)
{
    s[0].w1 = FirstOf(pair.w1);
    s[0].w2 = FirstOf(pair.w2);
    s[1].w1 = SecondOf(pair.w1);
    s[1].w2 = SecondOf(pair.w2);
}

// One pass of P values (and a tail section) over a block of n frames, in place. At step i the
// first section of value j works on frame i - 2j kLag and its second on frame i - (2j + 1) kLag:
// each section takes the output its predecessor made kLag steps before, within a value and from
// one value to the next alike, so that the values of one step never wait for each other (only
// the tail takes the last value's output at once); the pass's output leaves it kDelay frames
// behind. Steps whose lanes reach outside the block keep those lanes' states as they were.
template <int P, bool Tail>
class CascadePass {
public:
    static constexpr std::ptrdiff_t kDelay = (2 * P - 1) * kLag;

    WAVOR_INLINE static void Run(LaneSection<StereoLanes>* sections, StereoLanes* x,
                                 std::ptrdiff_t n)
    {
        CascadePass pass;
        for (int j = 0; j < P; ++j) {
            pass.m_pairs[j] = Load(sections + 2 * j);
            for (Quad& out : pass.m_out[j]) out = Quad{};
        }
        if constexpr (Tail) pass.m_tail = sections[2 * P];
        std::ptrdiff_t i = 0;
        for (; i < std::min(kDelay, n + kDelay); ++i) pass.Edge(x, i, n);
        for (; i < n; ++i) x[i - kDelay] = pass.template Step<false>(x[i], i, n);
        for (; i < n + kDelay; ++i) pass.Edge(x, i, n);
        for (int j = 0; j < P; ++j) Store(pass.m_pairs[j], sections + 2 * j);
        if constexpr (Tail) sections[2 * P] = pass.m_tail;
    }

private:
    WAVOR_INLINE static bool Inside(std::ptrdiff_t frame, std::ptrdiff_t n)
    {
        return frame >= 0 && frame < n;
    }

    // All ones in the lanes of value j whose frame at step i lies inside the block.
    WAVOR_INLINE static QuadMask InsideLanes(int j, std::ptrdiff_t i, std::ptrdiff_t n)
    {
        const long long first = Inside(i - 2 * j * kLag, n) ? -1 : 0;
        const long long second = Inside(i - (2 * j + 1) * kLag, n) ? -1 : 0;
        return QuadMask{first, first, second, second};
    }

    // A step at the block's edges: nothing read past its end, nothing written before its start.
    WAVOR_INLINE void Edge(StereoLanes* x, std::ptrdiff_t i, std::ptrdiff_t n)
    {
        const StereoLanes out = Step<true>(i < n ? x[i] : StereoLanes{}, i, n);
        if (i >= kDelay) x[i - kDelay] = out;
    }

    template <bool AtEdge>
    WAVOR_INLINE StereoLanes Step(StereoLanes in, std::ptrdiff_t i, std::ptrdiff_t n)
    {
        StereoLanes carry = in;
        for (int j = 0; j < P; ++j) {
            SectionPair& s = m_pairs[j];
            const Quad w1 = s.w1, w2 = s.w2;
            // This slot held the value's outputs of kLag steps ago: the first section's is the
            // second section's input now, the second's the next value's first section's input.
            Quad& out = m_out[j][i & (kLag - 1)];
            const Quad before = out;
            s.Run(Join(carry, FirstOf(before)), out);
            if constexpr (AtEdge) {
                const QuadMask inside = InsideLanes(j, i, n);
                s.w1 = inside ? s.w1 : w1;
                s.w2 = inside ? s.w2 : w2;
            }
            carry = SecondOf(j + 1 < P ? before : out);
        }
        if constexpr (Tail) {
            const StereoLanes w1 = m_tail.w1, w2 = m_tail.w2;
            carry = m_tail.Run(carry);
            if (AtEdge && !Inside(i - kDelay, n)) {
                m_tail.w1 = w1;
                m_tail.w2 = w2;
            }
        }
        return carry;
    }

    SectionPair m_pairs[P];
    Quad m_out[P][kLag];  // each value's outputs of the last kLag steps
    LaneSection<StereoLanes> m_tail{};
};

template <int P, bool Tail>
__attribute__((target("avx"), noinline)) void WidePass(LaneSection<StereoLanes>* sections,
                                                       StereoLanes* x, std::ptrdiff_t n)
{
    CascadePass<P, Tail>::Run(sections, x, n);
}

template <int P>
void WidePassWithRest(LaneSection<StereoLanes>* sections, int rest, StereoLanes* x,
                      std::ptrdiff_t n)
{
    if (rest == 1)
        WidePass<P, true>(sections, x, n);
    else
        WidePass<P, false>(sections, x, n);
}

// The sections [0, count) in passes of up to kMaxValues pairs; an odd section left after a pass
// rides along on it, a lone section goes to the two-lane form.
void CascadeWide(LaneSection<StereoLanes>* sections, int count, StereoLanes* x, std::ptrdiff_t n)
{
    int k = 0;
    while (count - k >= 2) {
        const int pairs = std::min((count - k) / 2, kMaxValues);
        const int rest = count - k - 2 * pairs;
        if (pairs == 3)
            WidePassWithRest<3>(sections + k, rest, x, n);
        else if (pairs == 2)
            WidePassWithRest<2>(sections + k, rest, x, n);
        else
            WidePassWithRest<1>(sections + k, rest, x, n);
        k += 2 * pairs + (rest == 1 ? 1 : 0);
    }
    if (k < count) CascadeSections<StereoLanes>(sections + k, count - k, x, std::size_t(n));
}

}  // namespace

void CascadeSections(LaneSection<StereoLanes>* sections, int count, StereoLanes* x, std::size_t n)
{
    static const bool wide = __builtin_cpu_supports("avx");
    if (n == 0 || count <= 0) return;
    if (wide)
        CascadeWide(sections, count, x, std::ptrdiff_t(n));
    else
        CascadeSections<StereoLanes>(sections, count, x, n);
}
