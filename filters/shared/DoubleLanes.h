// filters/shared/DoubleLanes.h — two doubles as one value, for recursions that run the left and
// right channels side by side: arithmetic on it works lane by lane, each lane rounding exactly as
// the same operation on a lone double does, so a two-lane loop gives each channel the bits of
// its sample-by-sample loop (the release build has no fused multiply-add to contract into).
#pragma once

using DoubleLanes = double __attribute__((vector_size(16)));
