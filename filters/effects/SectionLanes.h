// filters/effects/SectionLanes.h — second-order sections (FixedIirSection<2>) run a whole block
// at a time: the states stay in registers for the block, a few sections share one pass over it
// (so that the recursions of different sections overlap), and the two channels of a stereo
// block run side by side as the two lanes of one value. The arithmetic is that of
// FixedIirSection<2>::Run term for term and in the same order, so the results are the same to
// the last bit; only the order of the loops differs.
#pragma once
#include "dsp/FixedIirSection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Left and right as one value; arithmetic works lane by lane.
using StereoLanes = double __attribute__((vector_size(16)));

template <typename V>
struct LaneSection {
    V a0, a1, a2, b1, b2, w1, w2;

    V Run(V x)
    {
        V y;
        Run(x, y);
        return y;
    }
    // The same, the output written to y: the form for values that are not passed or returned by
    // value where the registers that hold them are not enabled (four lanes of doubles).
    void Run(const V& x, V& y)
    {
        V w0 = x;
        w0 -= b1 * w1;
        w0 -= b2 * w2;
        y = a0 * w0;
        y += a1 * w1;
        y += a2 * w2;
        w2 = w1;
        w1 = w0;
    }
};

inline LaneSection<double> LoadLanes(const FixedIirSection<2>& s)
{
    return {s.a[0], s.a[1], s.a[2], s.b[1], s.b[2], s.w[1], s.w[2]};
}

inline void StoreLanes(const LaneSection<double>& lanes, FixedIirSection<2>& s)
{
    s.w[1] = lanes.w1;
    s.w[2] = lanes.w2;
}

inline LaneSection<StereoLanes> LoadLanes(const FixedIirSection<2>& left,
                                          const FixedIirSection<2>& right)
{
    return {StereoLanes{left.a[0], right.a[0]}, StereoLanes{left.a[1], right.a[1]},
            StereoLanes{left.a[2], right.a[2]}, StereoLanes{left.b[1], right.b[1]},
            StereoLanes{left.b[2], right.b[2]}, StereoLanes{left.w[1], right.w[1]},
            StereoLanes{left.w[2], right.w[2]}};
}

inline void StoreLanes(const LaneSection<StereoLanes>& lanes, FixedIirSection<2>& left,
                       FixedIirSection<2>& right)
{
    left.w[1] = lanes.w1[0];
    left.w[2] = lanes.w2[0];
    right.w[1] = lanes.w1[1];
    right.w[2] = lanes.w2[1];
}

namespace section_lanes_detail {

template <int K, typename V>
void AddGroup(LaneSection<V>* sections, const V* weights, const V* x, V* sum, std::size_t n)
{
    LaneSection<V> s[K];
    V w[K];
    for (int k = 0; k < K; ++k) {
        s[k] = sections[k];
        w[k] = weights[k];
    }
    for (std::size_t i = 0; i < n; ++i) {
        const V v = x[i];
        V acc = sum[i];
        for (int k = 0; k < K; ++k) acc += w[k] * s[k].Run(v);
        sum[i] = acc;
    }
    for (int k = 0; k < K; ++k) sections[k] = s[k];
}

template <int K, typename V>
void CascadeGroup(LaneSection<V>* sections, V* x, std::size_t n)
{
    LaneSection<V> s[K];
    for (int k = 0; k < K; ++k) s[k] = sections[k];
    for (std::size_t i = 0; i < n; ++i) {
        V v = x[i];
        for (int k = 0; k < K; ++k) v = s[k].Run(v);
        x[i] = v;
    }
    for (int k = 0; k < K; ++k) sections[k] = s[k];
}

constexpr int kGroup = 4;  // sections per pass: their states fit the registers

}  // namespace section_lanes_detail

// Parallel sections: sum[i] += weights[k] * (section k of x[i]) for k = 0 .. count-1 in that
// order, for each of the n values.
template <typename V>
void AddSections(LaneSection<V>* sections, const V* weights, int count, const V* x, V* sum,
                 std::size_t n)
{
    using namespace section_lanes_detail;
    int k = 0;
    for (; k + kGroup <= count; k += kGroup) AddGroup<kGroup>(sections + k, weights + k, x, sum, n);
    switch (count - k) {
        case 3:
            AddGroup<3>(sections + k, weights + k, x, sum, n);
            break;
        case 2:
            AddGroup<2>(sections + k, weights + k, x, sum, n);
            break;
        case 1:
            AddGroup<1>(sections + k, weights + k, x, sum, n);
            break;
        default:
            break;
    }
}

// A cascade: each of the n values through sections 0 .. count-1 in turn, in place.
template <typename V>
void CascadeSections(LaneSection<V>* sections, int count, V* x, std::size_t n)
{
    using namespace section_lanes_detail;
    int k = 0;
    for (; k + kGroup <= count; k += kGroup) CascadeGroup<kGroup>(sections + k, x, n);
    switch (count - k) {
        case 3:
            CascadeGroup<3>(sections + k, x, n);
            break;
        case 2:
            CascadeGroup<2>(sections + k, x, n);
            break;
        case 1:
            CascadeGroup<1>(sections + k, x, n);
            break;
        default:
            break;
    }
}

// The stereo cascade, the same results: on processors with 256-bit registers two sections at a
// time run side by side (SectionCascadeWide.cpp), elsewhere the template above.
void CascadeSections(LaneSection<StereoLanes>* sections, int count, StereoLanes* x, std::size_t n);

// The frames of an interleaved stereo block as lanes, each sample plus offset.
inline void StereoLanesOf(const int32_t* in, std::size_t frames, double offset,
                          std::vector<StereoLanes>& out)
{
    out.resize(frames);
    for (std::size_t f = 0; f < frames; ++f)
        out[f] = StereoLanes{in[2 * f] + offset, in[2 * f + 1] + offset};
}
