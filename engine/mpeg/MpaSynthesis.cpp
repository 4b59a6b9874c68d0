// engine/mpeg/MpaSynthesis.cpp — the synthesis filterbank templates and their 42 instances.
#include "MpaSynthesis.h"

#include "MpaTables.h"
#include "MpaWide.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mpa {

namespace {

// Coefficients of the fast transform: for the split of an N-point transform,
// 1 / (2 cos((2k + 1) pi / (2N))), k < N/2.
template <int N>
struct DctCoefs {
    float c[N / 2];
    DctCoefs()
    {
        for (int k = 0; k < N / 2; ++k)
            c[k] = float(1.0 / (2.0 * std::cos((2 * k + 1) * M_PI / (2.0 * N))));
    }
};
template <int N>
const DctCoefs<N> kDct{};

// X[j] = sum_k x[k] cos(j (2k + 1) pi / (2N)), by halving: the sums give the even outputs, the
// weighted differences the odd ones (each the sum of two neighbouring outputs of the half). Run
// level by level over the whole block, four values to a vector, in place: each halving splits
// every block of n values into its sums and its weighted differences, and after the last one
// each recombination interleaves every block's halves back. Each output is the same sum, in the
// same order, as the recursive form's (which ran as scalars through stores and reloads).
using Lanes4 = float __attribute__((vector_size(16)));

MPA_INLINE Lanes4 Load4(const float* p)
{
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
MPA_INLINE Lanes4 Reversed(Lanes4 v)
{
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
}

template <int N>
struct Dct {
    static constexpr int kVectors = N / 4;
    static_assert(N == 8 || N == 16 || N == 32);

    // Blocks of n values (n >= 8): a[k] = x[k] + x[n-1-k], b[k] = (x[k] - x[n-1-k]) c[k].
    template <int n>
    MPA_INLINE static void Halve(Lanes4* y)
    {
        constexpr int q = n / 4;  // vectors per block
        for (int block = 0; block < kVectors; block += q) {
            Lanes4 out[q];
            for (int i = 0; i < q / 2; ++i) {
                const Lanes4 lo = y[block + i], hi = Reversed(y[block + q - 1 - i]);
                out[i] = lo + hi;
                out[q / 2 + i] = (lo - hi) * Load4(kDct<n>.c + 4 * i);
            }
            for (int i = 0; i < q; ++i) y[block + i] = out[i];
        }
    }
    // Blocks of 4 and then of 2, two vectors at a time.
    MPA_INLINE static void HalveSmall(Lanes4* y)
    {
        const float c40 = kDct<4>.c[0], c41 = kDct<4>.c[1], c2 = kDct<2>.c[0];
        for (int i = 0; i < kVectors; i += 2) {
            const Lanes4 v = y[i], w = y[i + 1];
            Lanes4 l = __builtin_shufflevector(v, w, 0, 1, 4, 5);
            Lanes4 r = __builtin_shufflevector(v, w, 3, 2, 7, 6);
            Lanes4 sum = l + r, dif = (l - r) * Lanes4{c40, c41, c40, c41};
            const Lanes4 v4 = __builtin_shufflevector(sum, dif, 0, 1, 4, 5);
            const Lanes4 w4 = __builtin_shufflevector(sum, dif, 2, 3, 6, 7);
            l = __builtin_shufflevector(v4, w4, 0, 2, 4, 6);
            r = __builtin_shufflevector(v4, w4, 1, 3, 5, 7);
            sum = l + r;
            dif = (l - r) * c2;
            y[i] = __builtin_shufflevector(sum, dif, 0, 4, 1, 5);
            y[i + 1] = __builtin_shufflevector(sum, dif, 2, 6, 3, 7);
        }
    }
    // Blocks of 4, [A0 A1 B0 B1] -> [A0, B0 + B1, A1, B1] (blocks of 2 come back unchanged).
    MPA_INLINE static void CombineSmall(Lanes4* y)
    {
        for (int i = 0; i < kVectors; i += 2) {
            const Lanes4 v = y[i], w = y[i + 1];
            const Lanes4 t = __builtin_shufflevector(v, w, 2, 6, 2, 6) +
                             __builtin_shufflevector(v, w, 3, 7, 3, 7);
            y[i] = __builtin_shufflevector(v, t, 0, 4, 1, 3);
            y[i + 1] = __builtin_shufflevector(w, t, 0, 5, 1, 3);
        }
    }
    // Blocks of n values (n >= 8): X[2j] = A[j], X[2j+1] = B[j] + B[j+1], X[n-1] = B[n/2-1].
    template <int n>
    MPA_INLINE static void Combine(Lanes4* y)
    {
        constexpr int q = n / 4;
        for (int block = 0; block < kVectors; block += q) {
            const Lanes4* a = y + block;
            const Lanes4* b = y + block + q / 2;
            Lanes4 sums[q / 2];
            for (int i = 0; i + 1 < q / 2; ++i)
                sums[i] = b[i] + __builtin_shufflevector(b[i], b[i + 1], 1, 2, 3, 4);
            const Lanes4 last = b[q / 2 - 1];
            sums[q / 2 - 1] = __builtin_shufflevector(
                last + __builtin_shufflevector(last, last, 1, 2, 3, 3), last, 0, 1, 2, 7);
            Lanes4 out[q];
            for (int i = 0; i < q / 2; ++i) {
                out[2 * i] = __builtin_shufflevector(a[i], sums[i], 0, 4, 1, 5);
                out[2 * i + 1] = __builtin_shufflevector(a[i], sums[i], 2, 6, 3, 7);
            }
            for (int i = 0; i < q; ++i) y[block + i] = out[i];
        }
    }

    // The outputs as vectors: X[4i .. 4i+3] in y[i].
    MPA_INLINE static void Run(const float* x, Lanes4* y)
    {
        for (int i = 0; i < kVectors; ++i) y[i] = Load4(x + 4 * i);
        if constexpr (N >= 32) Halve<32>(y);
        if constexpr (N >= 16) Halve<16>(y);
        Halve<8>(y);
        HalveSmall(y);
        CombineSmall(y);
        Combine<8>(y);
        if constexpr (N >= 16) Combine<16>(y);
        if constexpr (N >= 32) Combine<32>(y);
    }
};

// [X[k], X[k-1], X[k-2], X[k-3]] from the outputs as vectors.
template <int k>
MPA_INLINE Lanes4 Down(const Lanes4* X)
{
    constexpr int p = k / 4, r = k % 4;
    if constexpr (r == 3)
        return Reversed(X[p]);
    else
        return __builtin_shufflevector(X[p], X[p - 1], r, r >= 1 ? r - 1 : 7 + r,
                                       r >= 2 ? r - 2 : 6 + r, 5 + r);
}

// The matrixing outputs from the transform's: the first half of a slot holds X[N/2 .. N-1], 0,
// -X[N-1 .. N/2+1]; the second half -X[N/2 .. 1], -X[0], -X[1 .. N/2-1]. Whole vectors, written
// to both copies of the slot.
template <int N, int... M>
MPA_INLINE void Matrix(const Lanes4* X, float* v, float* w, std::integer_sequence<int, M...>)
{
    constexpr int q = N / 8;  // vectors per quarter slot
    const auto put = [&](int at, Lanes4 value) {
        std::memcpy(v + at, &value, sizeof value);
        std::memcpy(w + at, &value, sizeof value);
    };
    (put(4 * M, X[q + M]), ...);
    put(N / 2, __builtin_shufflevector(Lanes4{}, -Down<N - 1>(X), 0, 4, 5, 6));
    ((M > 0 ? put(N / 2 + 4 * M, -Down<(M > 0 ? N - 4 * M : N - 1)>(X)) : void()), ...);
    (put(N + 4 * M, -Down<N / 2 - 4 * M>(X)), ...);
    (put(3 * N / 2 + 4 * M, -X[M]), ...);
}

// The window rows for N bands: row k, output j takes D[32k + j x 32/N].
template <int N>
struct WindowRows {
    alignas(32) float w[16][N];
    WindowRows()
    {
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < N; ++j) w[k][j] = float(SynthesisWindow(32 * k + j * (32 / N)));
    }
};
template <int N>
const WindowRows<N> kWindow{};

template <int N>
MPA_INLINE void Slot(MpaSynthHistory& h, const float* in, float* pcm)
{
    Lanes4 X[N / 4];
    Dct<N>::Run(in, X);
    const int p = h.pos = (h.pos + 15) & 15;
    // The second copy, so that the window reads 16 slots in one run.
    Matrix<N>(X, h.v[p], h.v[p + 16], std::make_integer_sequence<int, N / 8>{});

    // Eight outputs at a time, so that their sums stay in registers over the 16 rows.
    const float(&rows)[16][N] = kWindow<N>.w;
    // Rows go in pairs: an even row reads the first half of its slot, an odd row the second.
    for (int jb = 0; jb < N; jb += 8) {
        float acc[8] = {};
        for (int k = 0; k < 16; k += 2) {
            const float* even = h.v[p + k] + jb;
            const float* odd = h.v[p + k + 1] + N + jb;
            const float* we = rows[k] + jb;
            const float* wo = rows[k + 1] + jb;
            for (int t = 0; t < 8; ++t) acc[t] += we[t] * even[t] + wo[t] * odd[t];
        }
        for (int t = 0; t < 8; ++t) pcm[jb + t] = acc[t];
    }
}

static_assert(std::endian::native == std::endian::little, "PCM is stored little-endian");

// n values (a multiple of 8) clipped to the 16-bit range and rounded to nearest, as
// int16_t(std::lrint(std::min(std::max(v, -32768.0f), 32767.0f))) does each, a NaN giving 0.
MPA_INLINE void ToPcm16(const float* pcm, int n, int16_t* s)
{
#if defined(__SSE2__)
    // Four at a time: the compiler leaves the scalar form (a 64-bit lrint per value) unvectorised.
    // maxps/minps with the bound first keep a NaN, as std::max/std::min do; the conversion turns
    // it into 0x80000000, whose low half is the 0 the scalar form's truncation gives, so the
    // pack takes the low halves (sign-extended, then packed without saturating anything).
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    const auto convert = [&](const float* p) {
        const __m128i i = _mm_cvtps_epi32(_mm_min_ps(hi, _mm_max_ps(lo, _mm_loadu_ps(p))));
        return _mm_srai_epi32(_mm_slli_epi32(i, 16), 16);
    };
    for (int j = 0; j < n; j += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + j),
                         _mm_packs_epi32(convert(pcm + j), convert(pcm + j + 4)));
#else
    for (int j = 0; j < n; ++j)
        s[j] = int16_t(std::lrint(std::min(std::max(pcm[j], -32768.0f), 32767.0f)));
#endif
}

template <bool Eight>
MPA_INLINE void Store(const float* pcm, int n, uint8_t* out, int stride)
{
    int16_t s[32];
    ToPcm16(pcm, n, s);
    if constexpr (Eight) {
        for (int j = 0; j < n; ++j) out[j * stride] = uint8_t((s[j] >> 8) + 128);
    } else if (stride == 1) {
        std::memcpy(out, s, size_t(n) * 2);  // little-endian host
    } else {
        for (int j = 0; j < n; ++j) std::memcpy(out + 2 * j * stride, &s[j], 2);
    }
}

MPA_INLINE const float* Equalised(const MpaDecoder& d, const float* in, float* tmp)
{
    if (!d.eq || !d.eq->enabled) return in;
    for (int k = 0; k < 32; ++k) tmp[k] = in[k] * d.eq->gain[k];
    return tmp;
}

constexpr int BandsOf(int reduction)
{
    return 32 >> reduction;
}

// Layer I/II: samples are [slot][channel][32].
template <bool Eight, int Reduction, int Handling>
MPA_INLINE void SynthL12Body(MpaDecoder& d, const float* samples, int slots, uint8_t* out)
{
    constexpr int N = BandsOf(Reduction);
    constexpr int kBytes = Eight ? 1 : 2;
    float pcm[N], tmp[32];
    for (int s = 0; s < slots; ++s) {
        const float* left = samples + s * 64;
        const float* right = left + 32;
        if constexpr (Handling == 1) {
            Slot<N>(d.hist[0], left, pcm);
            Store<Eight>(pcm, N, out, 2);
            Slot<N>(d.hist[1], right, pcm);
            Store<Eight>(pcm, N, out + kBytes, 2);
            out += 2 * N * kBytes;
            continue;
        }
        const float* in = left;
        if constexpr (Handling == 0) {
            if constexpr (N == 32) in = Equalised(d, left, tmp);
        } else if constexpr (Handling == 2) {
            for (int k = 0; k < N; ++k) tmp[k] = (left[k] + right[k]) * 0.5f;
            in = tmp;
        } else if constexpr (Handling == 4) {
            in = right;
        }
        Slot<N>(d.hist[0], in, pcm);
        Store<Eight>(pcm, N, out, 1);
        out += N * kBytes;
    }
}

// Layer III: 18 slots of 32 subbands of one channel.
template <bool Eight, int Reduction, int Channels>
MPA_INLINE void SynthL3Body(MpaDecoder& d, const float* slots, int channel, uint8_t* out)
{
    constexpr int N = BandsOf(Reduction);
    constexpr int kBytes = Eight ? 1 : 2;
    float pcm[N], tmp[32];
    const int ch = Channels == 2 ? channel : 0;
    out += ch * kBytes;
    for (int s = 0; s < 18; ++s) {
        const float* in = slots + s * 32;
        if constexpr (N == 32) in = Equalised(d, in, tmp);
        Slot<N>(d.hist[ch], in, pcm);
        Store<Eight>(pcm, N, out, Channels);
        out += N * kBytes * Channels;
    }
}

// The entry points: for every processor, and for those with AVX2 (MPA_WIDE: the same operations
// in the same order over vectors twice as wide, so the same results to the bit).
template <bool Eight, int Reduction, int Handling>
void SynthL12(MpaDecoder& d, const float* samples, int slots, uint8_t* out)
{
    SynthL12Body<Eight, Reduction, Handling>(d, samples, slots, out);
}
template <bool Eight, int Reduction, int Handling>
MPA_WIDE void SynthL12Wide(MpaDecoder& d, const float* samples, int slots, uint8_t* out)
{
    SynthL12Body<Eight, Reduction, Handling>(d, samples, slots, out);
}
template <bool Eight, int Reduction, int Channels>
void SynthL3(MpaDecoder& d, const float* slots, int channel, uint8_t* out)
{
    SynthL3Body<Eight, Reduction, Channels>(d, slots, channel, out);
}
template <bool Eight, int Reduction, int Channels>
MPA_WIDE void SynthL3Wide(MpaDecoder& d, const float* slots, int channel, uint8_t* out)
{
    SynthL3Body<Eight, Reduction, Channels>(d, slots, channel, out);
}

template <bool Wide, size_t... I>
constexpr std::array<MpaSynthL12, 30> MakeL12(std::index_sequence<I...>)
{
    if constexpr (Wide)
        return {&SynthL12Wide<(I / 15) != 0, (I / 5) % 3, I % 5>...};
    else
        return {&SynthL12<(I / 15) != 0, (I / 5) % 3, I % 5>...};
}
template <bool Wide, size_t... I>
constexpr std::array<MpaSynthL3, 12> MakeL3(std::index_sequence<I...>)
{
    if constexpr (Wide)
        return {&SynthL3Wide<(I / 6) != 0, (I / 2) % 3, int(I % 2) + 1>...};
    else
        return {&SynthL3<(I / 6) != 0, (I / 2) % 3, int(I % 2) + 1>...};
}
constexpr auto kL12 = MakeL12<false>(std::make_index_sequence<30>{});
constexpr auto kL3 = MakeL3<false>(std::make_index_sequence<12>{});
constexpr auto kL12Wide = MakeL12<true>(std::make_index_sequence<30>{});
constexpr auto kL3Wide = MakeL3<true>(std::make_index_sequence<12>{});

}  // namespace

MpaSynthL12 SelectSynthL12(bool eightBit, int reduction, int handling, bool wide)
{
    return (wide ? kL12Wide : kL12)[size_t((eightBit ? 15 : 0) + reduction * 5 + handling)];
}

MpaSynthL3 SelectSynthL3(bool eightBit, int reduction, int outputChannels, bool wide)
{
    return (wide ? kL3Wide
                 : kL3)[size_t((eightBit ? 6 : 0) + reduction * 2 + (outputChannels - 1))];
}

void SynthesiseSlot(MpaSynthHistory& history, int n, const float* subbands, float* pcm)
{
    if (n == 32)
        Slot<32>(history, subbands, pcm);
    else if (n == 16)
        Slot<16>(history, subbands, pcm);
    else
        Slot<8>(history, subbands, pcm);
}

}  // namespace mpa
