// The kernels of polar_lanes.h eight lanes wide. This file alone is compiled for AVX-512 (with no
// fused multiply-add, so that each lane rounds as the narrower forms do), and none of its code runs
// unless the CPU has it: whether it was built so is data, not a call.

#include "engine/calc/polar_lanes.h"

#if defined(__AVX512F__) && defined(__AVX512DQ__)
#include <immintrin.h>
#define VELTO_ARRAYS_EIGHT_LANES 1
#endif

namespace velto::engine::calc {

#ifdef VELTO_ARRAYS_EIGHT_LANES

namespace {

template <class Kernel>
std::size_t in_eights(const double* first, const double* second, std::size_t n, double* out) {
  std::size_t i = 0;
  blocks<8>(first, second, n, out, i, Kernel{});
  // The upper halves cleared before code without AVX runs again (polar_arrays.cpp says why).
  _mm256_zeroupper();
  return i;
}

}  // namespace

extern const bool kEightLanesBuilt = true;
std::size_t atan2_in_eights(const double* y, const double* x, std::size_t n, double* out) {
  return in_eights<Atan2>(y, x, n, out);
}
std::size_t degrees_in_eights(const double* re, const double* im, std::size_t n, double* out) {
  return in_eights<Degrees>(re, im, n, out);
}

#else

extern const bool kEightLanesBuilt = false;
std::size_t atan2_in_eights(const double*, const double*, std::size_t, double*) { return 0; }
std::size_t degrees_in_eights(const double*, const double*, std::size_t, double*) { return 0; }

#endif

}  // namespace velto::engine::calc
