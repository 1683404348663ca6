/*
 * Computes atan2, magnitudes and angles in degrees over arrays by running one element kernel at
 * the widest vector width that can be used. The public forms without a width ask widest() for one,
 * and with_lanes then picks the loop for it. Each wider loop does whole blocks only and leaves the
 * remainder to narrower loops, down to single elements, so nothing past n is read or written. CPU
 * support is tested at run time before the AVX2 or AVX-512 loops are entered.
 */
#include "engine/calc/polar_arrays.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <type_traits>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VELTO_ARRAYS_FOUR_LANES 1
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/calc/polar_lanes.h"

namespace velto::engine::calc {

namespace {

// sqrt(re² + im²), or 0 unless 0 < it < ∞; the root by the CPU's instruction, which GCC's vectors lack
// (so four at a time in magnitudes_four below, the same operations).
struct Magnitude {
  [[gnu::always_inline]] Lanes<2>::Real operator()(const Lanes<2>::Real& re, const Lanes<2>::Real& im) const {
    using Real = Lanes<2>::Real;
    using Mask = Lanes<2>::Mask;
    // The squares are not scaled: parts of about 1e155 overflow to infinity, and parts small
    // enough for both squares to vanish give 0. Either way the result is 0.
    const Real norm = re * re + im * im;
#ifdef __SSE2__
    const Real m = (Real)_mm_sqrt_pd((__m128d)norm);
#else
    const Real m = {std::sqrt(norm[0]), std::sqrt(norm[1])};
#endif
    // NaN fails both comparisons.
    const Mask kept = (Mask)(m > splat<Real>(0.0)) & (Mask)(m < splat<Real>(std::numeric_limits<double>::infinity()));
    return select(kept, m, splat<Real>(0.0));
  }
};

// A single element as lane 0 of two (a vector of one compiles poorly).
template <class Kernel>
[[gnu::always_inline]] inline double one_of(double first, double second) {
  // Going through the two-lane kernel, rather than libm, is what makes a lone element equal the
  // same element computed inside an array.
  typename Lanes<2>::Real f = {first, first}, s = {second, second};
  return Kernel{}(f, s)[0];
}

template <class Kernel>
void with_one(const double* first, const double* second, std::size_t n, double* out, std::size_t i = 0) {
  for (; i < n; ++i) out[i] = one_of<Kernel>(first[i], second[i]);
}

template <class Kernel>
void with_two(const double* first, const double* second, std::size_t n, double* out) {
  std::size_t i = 0;
  // blocks moves i forward by reference: with n = 5 it does elements 0 to 3 and with_one does
  // element 4.
  blocks<2>(first, second, n, out, i, Kernel{});
  with_one<Kernel>(first, second, n, out, i);
}

#ifdef VELTO_ARRAYS_FOUR_LANES
// The upper halves of the vector registers cleared before any code without AVX runs: GCC leaves them
// set on a tail call, and the SSE code after them (the solver's too) then runs far slower.
[[gnu::target("avx2"), gnu::always_inline]] inline void leave_avx() { _mm256_zeroupper(); }

template <class Kernel>
[[gnu::target("avx2")]] void with_four(const double* first, const double* second, std::size_t n, double* out) {
  std::size_t i = 0;
  // With n = 7 this leaves i at 4, the two-lane blocks do elements 4 and 5, and with_one does
  // element 6.
  blocks<4>(first, second, n, out, i, Kernel{});
  leave_avx();
  blocks<2>(first, second, n, out, i, Kernel{});
  with_one<Kernel>(first, second, n, out, i);
}

[[gnu::target("avx2")]] void magnitudes_four(const double* re, const double* im, std::size_t n, double* out) {
  const __m256d zero = _mm256_setzero_pd(), infinity = _mm256_set1_pd(std::numeric_limits<double>::infinity());
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = _mm256_loadu_pd(re + i), y = _mm256_loadu_pd(im + i);
    const __m256d m = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y)));
    // The ordered comparisons are false for NaN. A lane that fails either one has an all-zero
    // mask, which the AND below turns into 0.0; a kept lane passes with its bits unchanged.
    const __m256d kept = _mm256_and_pd(_mm256_cmp_pd(m, zero, _CMP_GT_OQ), _mm256_cmp_pd(m, infinity, _CMP_LT_OQ));
    _mm256_storeu_pd(out + i, _mm256_and_pd(kept, m));
  }
  leave_avx();
  // with_two counts from 0, so the pointers and the length are moved past the elements already
  // done.
  with_two<Magnitude>(re + i, im + i, n - i, out + i);
}

bool avx2_present() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

bool avx512_present() {
  // Both features are needed, because the eight-lane kernels are built only when the compiler has
  // both enabled.
  static const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return present;
}
#endif

// Declared ahead because with_eight and with_lanes call each other. The recursion ends since
// with_eight asks only for Four, which never leads back to Eight.
template <class Kernel>
void with_lanes(ArrayLanes lanes, const double* first, const double* second, std::size_t n, double* out);

// The blocks of eight where they are built and the CPU has them, the rest four at a time.
template <class Kernel>
void with_eight(const double* first, const double* second, std::size_t n, double* out) {
  // Stays 0 for a kernel with no eight-lane form, so the whole array goes on to the call below.
  // With n = 21, 16 elements are done here and 5 are left.
  std::size_t done = 0;
  if constexpr (std::is_same_v<Kernel, Atan2>)
    done = atan2_in_eights(first, second, n, out);
  else if constexpr (std::is_same_v<Kernel, Degrees>)
    done = degrees_in_eights(first, second, n, out);
  with_lanes<Kernel>(ArrayLanes::Four, first + done, second + done, n - done, out + done);
}

template <class Kernel>
void with_lanes(ArrayLanes lanes, const double* first, const double* second, std::size_t n, double* out) {
  // A width that cannot be used falls back to a narrower one instead of failing; only the speed
  // changes, not the numbers.
  switch (lanes) {
    case ArrayLanes::Eight:
      // Roots are no faster eight at a time.
      if (!std::is_same_v<Kernel, Magnitude> && array_lanes_usable(ArrayLanes::Eight))
        with_eight<Kernel>(first, second, n, out);
      else
        with_lanes<Kernel>(ArrayLanes::Four, first, second, n, out);
      return;
    case ArrayLanes::One: with_one<Kernel>(first, second, n, out); return;
    case ArrayLanes::Two: with_two<Kernel>(first, second, n, out); return;
    case ArrayLanes::Four:
#ifdef VELTO_ARRAYS_FOUR_LANES
      if (avx2_present()) {
        // The choice has to be made at compile time: Magnitude accepts only two-lane vectors, so
        // with_four could not be instantiated with it.
        if constexpr (std::is_same_v<Kernel, Magnitude>)
          magnitudes_four(first, second, n, out);
        else
          with_four<Kernel>(first, second, n, out);
        return;
      }
#endif
      with_two<Kernel>(first, second, n, out);
      return;
  }
}

ArrayLanes widest() {
  // Widest first, as the first usable width is returned.
  for (const ArrayLanes lanes : {ArrayLanes::Eight, ArrayLanes::Four})
    if (array_lanes_usable(lanes)) return lanes;
  return ArrayLanes::Two;
}

}  // namespace

bool array_lanes_usable(ArrayLanes lanes) {
#ifdef VELTO_ARRAYS_FOUR_LANES
  // The CPU's support alone is not enough: without the built kernels the eight-lane functions do
  // no elements and return 0.
  if (lanes == ArrayLanes::Eight) return kEightLanesBuilt && avx512_present();
#else
  if (lanes == ArrayLanes::Eight) return false;
#endif
#ifdef VELTO_ARRAYS_FOUR_LANES
  if (lanes == ArrayLanes::Four) return avx2_present();
#else
  if (lanes == ArrayLanes::Four) return false;
#endif
  return true;
}

double atan2_of(double y, double x) { return one_of<Atan2>(y, x); }

void atan2_of(ArrayLanes lanes, const double* y, const double* x, std::size_t n, double* out) {
  // out may be the same array as y or x, since each block is loaded before its results are stored,
  // but it must not overlap them at an offset.
  with_lanes<Atan2>(lanes, y, x, n, out);
}

void atan2_of(const double* y, const double* x, std::size_t n, double* out) { atan2_of(widest(), y, x, n, out); }

double magnitude_of(double re, double im) { return one_of<Magnitude>(re, im); }

void magnitudes_of(ArrayLanes lanes, const double* re, const double* im, std::size_t n, double* out) {
  with_lanes<Magnitude>(lanes, re, im, n, out);
}

void magnitudes_of(const double* re, const double* im, std::size_t n, double* out) {
  magnitudes_of(widest(), re, im, n, out);
}

double angle_degrees(double re, double im) { return one_of<Degrees>(re, im); }

void angles_degrees(ArrayLanes lanes, const double* re, const double* im, std::size_t n, double* out) {
  // Degrees takes the real part first, whereas Atan2 takes y, the imaginary part, first.
  with_lanes<Degrees>(lanes, re, im, n, out);
}

void angles_degrees(const double* re, const double* im, std::size_t n, double* out) {
  angles_degrees(widest(), re, im, n, out);
}

}  // namespace velto::engine::calc
