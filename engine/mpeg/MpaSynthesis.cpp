// engine/mpeg/MpaSynthesis.cpp — the synthesis filterbank templates and their 42 instances.
#include "MpaSynthesis.h"

#include "MpaTables.h"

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
// weighted differences the odd ones (each the sum of two neighbouring outputs of the half).
// Inlined to the last level: the compiler otherwise calls each 8-point transform, passing its
// halves through memory.
template <int N>
struct Dct {
    [[gnu::always_inline]] static inline void Run(const float* x, float* X)
    {
        float a[N / 2], b[N / 2], A[N / 2], B[N / 2];
        for (int k = 0; k < N / 2; ++k) {
            a[k] = x[k] + x[N - 1 - k];
            b[k] = (x[k] - x[N - 1 - k]) * kDct<N>.c[k];
        }
        Dct<N / 2>::Run(a, A);
        Dct<N / 2>::Run(b, B);
        for (int j = 0; j < N / 2 - 1; ++j) {
            X[2 * j] = A[j];
            X[2 * j + 1] = B[j] + B[j + 1];
        }
        X[N - 2] = A[N / 2 - 1];
        X[N - 1] = B[N / 2 - 1];
    }
};
template <>
struct Dct<1> {
    [[gnu::always_inline]] static inline void Run(const float* x, float* X) { X[0] = x[0]; }
};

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
inline void Slot(MpaSynthHistory& h, const float* in, float* pcm)
{
    float X[N];
    Dct<N>::Run(in, X);
    const int p = h.pos = (h.pos + 15) & 15;
    float* v = h.v[p];
    float* w = h.v[p + 16];  // the second copy, so that the window reads 16 slots in one run
    // Matrixing outputs from the transform: the first half holds X[N/2 .. N-1], 0, -X[N-1 ..
    // N/2+1]; the second half -X[N/2 .. 1], -X[0], -X[1 .. N/2-1].
    for (int i = 0; i < N / 2; ++i) v[i] = w[i] = X[N / 2 + i];
    v[N / 2] = w[N / 2] = 0.0f;
    for (int i = N / 2 + 1; i < N; ++i) v[i] = w[i] = -X[3 * N / 2 - i];
    for (int i = 0; i < N / 2; ++i) v[N + i] = w[N + i] = -X[N / 2 - i];
    v[N + N / 2] = w[N + N / 2] = -X[0];
    for (int i = N / 2 + 1; i < N; ++i) v[N + i] = w[N + i] = -X[i - N / 2];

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
inline void ToPcm16(const float* pcm, int n, int16_t* s)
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
inline void Store(const float* pcm, int n, uint8_t* out, int stride)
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

inline const float* Equalised(const MpaDecoder& d, const float* in, float* tmp)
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
void SynthL12(MpaDecoder& d, const float* samples, int slots, uint8_t* out)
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
void SynthL3(MpaDecoder& d, const float* slots, int channel, uint8_t* out)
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

template <size_t... I>
constexpr std::array<MpaSynthL12, 30> MakeL12(std::index_sequence<I...>)
{
    return {&SynthL12<(I / 15) != 0, (I / 5) % 3, I % 5>...};
}
template <size_t... I>
constexpr std::array<MpaSynthL3, 12> MakeL3(std::index_sequence<I...>)
{
    return {&SynthL3<(I / 6) != 0, (I / 2) % 3, int(I % 2) + 1>...};
}
constexpr auto kL12 = MakeL12(std::make_index_sequence<30>{});
constexpr auto kL3 = MakeL3(std::make_index_sequence<12>{});

}  // namespace

MpaSynthL12 SelectSynthL12(bool eightBit, int reduction, int handling)
{
    return kL12[size_t((eightBit ? 15 : 0) + reduction * 5 + handling)];
}

MpaSynthL3 SelectSynthL3(bool eightBit, int reduction, int outputChannels)
{
    return kL3[size_t((eightBit ? 6 : 0) + reduction * 2 + (outputChannels - 1))];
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
