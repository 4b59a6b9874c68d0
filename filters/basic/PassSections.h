// filters/basic/PassSections.h — the recursion of the pass filters: one section of order 1 to 4
// (low-pass or high-pass), or two in a row for the band-pass, in direct form II with a delay line
// per channel, run over a whole block of interleaved samples at a time. The order and the number
// of sections are constants in the loop, the states stay in registers for the block, and in
// stereo the left and right samples of a frame run side by side as the two lanes of one value.
// Every lane does DirectFormIIStep's arithmetic term for term and in the same order, so each
// result is the same to the last bit as the sample-by-sample step's.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class PassSections {
public:
    enum class Kind { LowPass, HighPass };

    // Section 0 or 1 (the band-pass's second) from the filter designs; order 1..4 (clamped),
    // freq strictly inside 0..rate/2 (the caller keeps it there). Both sections of a run take the
    // order of the last design of section 0.
    void Design(int section, Kind kind, int order, double freq, double rate, int family);
    void Clear();  // the delay values of both sections and channels to zero
    int Order() const { return m_order; }

    // y[i] = the sections (one, or two when `both`) over x[i] + offset, for the count interleaved
    // samples of a block. Stereo and wider blocks take the samples in pairs, the first of each
    // pair through the left delay lines and the second through the right (as a sample-by-sample
    // loop by index parity does); mono blocks (channels < 2) use the left ones.
    void Run(const int32_t* x, std::ptrdiff_t count, int channels, bool both, double offset,
             double* y);

private:
    using Taps = std::array<double, 5>;  // [0..4]; b and w use [1..4]

    template <int N, bool Both>
    void RunOrder(const int32_t* x, std::ptrdiff_t count, int channels, double offset, double* y);

    int m_order = 1;
    std::array<Taps, 2> m_a{};                 // per section: a0..a4
    std::array<Taps, 2> m_b{};                 // per section: b1..b4
    std::array<std::array<Taps, 2>, 2> m_w{};  // per section, per channel: w1..w4
};
