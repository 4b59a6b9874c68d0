// platform/dsp/SimdClones.h — WAVOR_AVX2_CLONES, put before a function whose loops carry much of
// a job's work: the function is compiled twice, for processors with AVX2 (vectors twice as wide)
// and for the rest, and the loader picks one when the program starts. AVX2 without FMA: each
// clone does the same operations in the same order, so both give the same results to the bit.
// Not under ThreadSanitizer: the loader runs the chooser while it relocates the program, before
// the sanitizer's runtime is up, and the instrumented chooser crashes there. Not with clang
// (the fuzz tree): clang emits a cloned function only for callers that see the attribute on
// their own declaration, so a caller in another file links to nothing.
#pragma once

#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define WAVOR_AVX2_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WAVOR_AVX2_CLONES
#endif
#endif
#ifndef WAVOR_AVX2_CLONES
#define WAVOR_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
