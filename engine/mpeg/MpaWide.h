// engine/mpeg/MpaWide.h — the decoder's hot routines come in two forms: one for every x86-64
// processor and one for processors with AVX2 (MPA_WIDE), whose vectors are twice as wide. Both
// are the same source doing the same operations in the same order (AVX2 brings no fused
// multiply-add, so nothing is contracted), so they give the same output to the bit; the set-up
// picks the wide one where WideVectors() says the processor has it. (The program's release build
// targets the baseline x86-64, which stops at SSE2.) The helpers of an entry point are
// MPA_INLINE, so that the wide entry point runs all of its work with the wide vectors.
#pragma once

#define MPA_INLINE [[gnu::always_inline]] inline

#if defined(__x86_64__) || defined(__i386__)
#define MPA_WIDE __attribute__((target("avx2")))
#else
#define MPA_WIDE
#endif

namespace mpa {

inline bool WideVectors()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

}  // namespace mpa
