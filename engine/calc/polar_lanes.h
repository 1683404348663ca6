#pragma once
// The element kernels of polar_arrays.cpp, for the file that builds them eight lanes wide too. Only
// what has internal linkage and needs no library code: that file is compiled for AVX-512, and no
// function of it but its own may end up in the program.

#include <cstddef>
#include <cstdint>
#include <numbers>

// atan2(y, x) from atan on [0, tan(π/8)]:
//   a = min(|x|, |y|), b = max(|x|, |y|), atan(a/b) ∈ [0, π/4];
//   above tan(π/8), atan(a/b) = π/4 + atan(r) with r = (a − b)/(a + b) ∈ (−tan(π/8), 0];
//   |y| > |x| turns θ into π/2 − θ, x < 0 (and −0) into π − θ, and the sign is y's.
// All of it is θ = m·π/4 ± atan(r) with m = 0…4, added up once at the end so that the result is
// rounded about once. atan(r) = r + r·z·P(z), z = r², with P of degree 10: a Chebyshev fit of
// (atan(√z)/√z − 1)/z on [0, 0.1716], whose own error (1.2e-17 relative) is far below an ulp.
// Lanes never branch: every case is computed and the right one kept by masks, so a lane's number
// does not depend on its neighbours or on the width. No fused multiply-add is ever enabled here, so
// each width rounds exactly as the scalar form does.

// The vectors of four and eight are returned only from functions inlined into the AVX2 and AVX-512
// ones, never by a call (templates are made at the end of a file: the two files including this one,
// each compiled alone, ignore it whole).
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace velto::engine::calc {

namespace {

template <int N>
struct Lanes {
  typedef double Real __attribute__((vector_size(8 * N)));
  typedef std::int64_t Mask __attribute__((vector_size(8 * N)));
};

template <class Real>
inline Real splat(double c) {
  return Real{} + c;
}

// As a vector ?: rather than with and/or: GCC lowers that one to SSE2 blends whatever the mask is made of.
template <class Real, class Mask>
inline Real select(const Mask& m, const Real& a, const Real& b) {
  return m ? a : b;
}

constexpr double kTanPiOver8 = 0.41421356237309503;
// π/4 as a double has three trailing zero bits, so m·π/4 is exact for m ≤ 4; kPiOver4Low is the rest.
constexpr double kPiOver4 = std::numbers::pi / 4;
constexpr double kPiOver4Low = 3.061616997868383e-17;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// P(z) = q0 + q1·z + … + q10·z¹⁰.
constexpr double kAtanPoly[] = {-0.3333333333333333,   0.19999999999995513,  -0.1428571428466518,
                                0.11111111015146714,   -0.0909090457366906,  0.07692183087342026,
                                -0.06664509989818045,  0.058581362519061465, -0.05085383488842831,
                                0.03922974453661223,   -0.019174543572021332};
static_assert(sizeof kAtanPoly / sizeof kAtanPoly[0] == 11);

// P by Estrin's scheme: five dependent steps instead of Horner's ten, after a division that is slow
// already: the blocks of an array overlap more.
template <class Real>
[[gnu::always_inline]] inline Real atan_poly(const Real& z) {
  const double* q = kAtanPoly;
  const Real z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const Real low = (q[0] + q[1] * z + (q[2] + q[3] * z) * z2) + (q[4] + q[5] * z + (q[6] + q[7] * z) * z2) * z4;
  const Real high = q[8] + q[9] * z + q[10] * z2;
  return low + high * z8;
}

// What atan2(y, x) is made of: θ = m·π/4 ± (r + tail), the ± a minus where `minus` has the sign bit.
template <int N>
struct Octant {
  typename Lanes<N>::Real m, r, tail;
  typename Lanes<N>::Mask minus;
};

// `finite` lanes have finite x and y, not both 0, and x² + y² finite: infinities, huge values and
// 0/0 need no care there (other lanes' results are dropped by the caller).
template <int N, bool finite>
[[gnu::always_inline]] inline Octant<N> octant_of(const typename Lanes<N>::Real& y,
                                                  const typename Lanes<N>::Real& x) {
  using Real = typename Lanes<N>::Real;
  using Mask = typename Lanes<N>::Mask;
  const Mask sign = Mask{} + INT64_MIN;
  const Real one = splat<Real>(1.0), zero = splat<Real>(0.0);

  const Real ax = (Real)((Mask)x & ~sign), ay = (Real)((Mask)y & ~sign);
  const Mask swapped = (Mask)(ay > ax);
  Real a = select(swapped, ax, ay), b = select(swapped, ay, ax);
  if constexpr (!finite) {
    // b infinite: a/b is 1 (both infinite, θ = π/4) or 0.
    const Real infinity = splat<Real>(__builtin_inf());
    const Mask b_infinite = (Mask)(b == infinity);
    a = select(b_infinite, select((Mask)(a == infinity), one, zero), a);
    b = select(b_infinite, one, b);
    // a + b below must not overflow.
    const Real scale = select((Mask)(b > splat<Real>(0x1p1022)), splat<Real>(0.5), one);
    a *= scale;
    b *= scale;
  }

  const Mask reduced = (Mask)(a > kTanPiOver8 * b);
  const Real numerator = select(reduced, a - b, a);
  Real denominator = select(reduced, a + b, b);
  if constexpr (!finite) denominator = select((Mask)(denominator == zero), one, denominator);  // 0/0: θ = 0
  Octant<N> o;
  o.r = numerator / denominator;
  const Real z = o.r * o.r;
  o.tail = o.r * z * atan_poly(z);

  o.m = (Real)((Mask)one & reduced);
  o.m = select(swapped, splat<Real>(2.0) - o.m, o.m);
  // x's sign bit on 1.0, compared as a double: SSE2 has no 64-bit integer comparison.
  const Mask x_negative = (Mask)((Real)(((Mask)x & sign) | (Mask)one) < zero);
  o.m = select(x_negative, splat<Real>(4.0) - o.m, o.m);
  o.minus = (swapped ^ x_negative) & sign;
  return o;
}

template <class Real, class Mask>
inline Real with_sign_of(const Real& magnitude, const Real& y) {
  const Mask sign = Mask{} + INT64_MIN;
  return (Real)(((Mask)magnitude & ~sign) | ((Mask)y & sign));
}

template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Real atan2_lanes(const typename Lanes<N>::Real& y,
                                                                  const typename Lanes<N>::Real& x) {
  using Real = typename Lanes<N>::Real;
  using Mask = typename Lanes<N>::Mask;
  const Octant<N> o = octant_of<N, false>(y, x);
  const Real theta =
      o.m * kPiOver4 + ((Real)((Mask)o.r ^ o.minus) + ((Real)((Mask)o.tail ^ o.minus) + o.m * kPiOver4Low));
  return select((Mask)((x != x) | (y != y)), x + y, with_sign_of<Real, Mask>(theta, y));
}

// In degrees the whole octants are exact (m·45°) and only r + tail is converted: one rounding fewer
// than atan2(…)·180/π, and no division.
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Real degrees_lanes(const typename Lanes<N>::Real& re,
                                                                    const typename Lanes<N>::Real& im) {
  using Real = typename Lanes<N>::Real;
  using Mask = typename Lanes<N>::Mask;
  const Real norm = re * re + im * im;
  // NaN fails both comparisons.
  const Mask shown = (Mask)(norm > splat<Real>(0.0)) &
                     (Mask)(norm < splat<Real>(__builtin_inf()));
  const Octant<N> o = octant_of<N, true>(im, re);
  const Real degrees = o.m * 45.0 + (Real)((Mask)((o.r + o.tail) * kDegreesPerRadian) ^ o.minus);
  return select(shown, with_sign_of<Real, Mask>(degrees, im), splat<Real>(0.0));
}

// out[i] = kernel(first[i], second[i]) for the whole blocks of N from i on; i is left at the rest.
template <int N, class Kernel>
[[gnu::always_inline]] inline void blocks(const double* first, const double* second, std::size_t n, double* out,
                                          std::size_t& i, Kernel kernel) {
  using Real = typename Lanes<N>::Real;
  for (; i + N <= n; i += N) {
    Real f, s;
    __builtin_memcpy(&f, first + i, sizeof f);
    __builtin_memcpy(&s, second + i, sizeof s);
    const Real r = kernel(f, s);
    __builtin_memcpy(out + i, &r, sizeof r);
  }
}

struct Atan2 {
  template <class Real>
  [[gnu::always_inline]] Real operator()(const Real& y, const Real& x) const {
    return atan2_lanes<sizeof(Real) / 8>(y, x);
  }
};
struct Degrees {
  template <class Real>
  [[gnu::always_inline]] Real operator()(const Real& re, const Real& im) const {
    return degrees_lanes<sizeof(Real) / 8>(re, im);
  }
};

}  // namespace

// Whether the blocks of eight were built (with AVX-512); if so, and only where the CPU has it, they do
// the whole blocks of eight of the arrays and return how many elements they did.
extern const bool kEightLanesBuilt;
std::size_t atan2_in_eights(const double* y, const double* x, std::size_t n, double* out);
std::size_t degrees_in_eights(const double* re, const double* im, std::size_t n, double* out);

}  // namespace velto::engine::calc
