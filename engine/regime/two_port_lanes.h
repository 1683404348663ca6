#pragma once
// The currents a two-port takes in at both ends from its end voltages (or voltage changes) vf and vt,
// ff·vf + ft·vt at the start in the low lane and tf·vf + tt·vt at the end in the high one, by the
// textbook products (the same values as times() gives one end at a time).

#ifdef __SSE2__

#include "engine/regime/branch_admittance.h"

#include <emmintrin.h>

namespace velto::engine {

static_assert(sizeof(TwoPort) == 8 * sizeof(double));

struct TwoPortLanes {
  __m128d re, im;
};

inline TwoPortLanes two_port_currents(const TwoPort& tp, Complex vf, Complex vt) {
  const auto* y = reinterpret_cast<const double*>(&tp);  // ff, ft, tf, tt as (re, im)
  const __m128d ff = _mm_loadu_pd(y), ft = _mm_loadu_pd(y + 2), tf = _mm_loadu_pd(y + 4), tt = _mm_loadu_pd(y + 6);
  const __m128d of_vf_re = _mm_unpacklo_pd(ff, tf), of_vf_im = _mm_unpackhi_pd(ff, tf);
  const __m128d of_vt_re = _mm_unpacklo_pd(ft, tt), of_vt_im = _mm_unpackhi_pd(ft, tt);
  const __m128d vf_re = _mm_set1_pd(vf.real()), vf_im = _mm_set1_pd(vf.imag());
  const __m128d vt_re = _mm_set1_pd(vt.real()), vt_im = _mm_set1_pd(vt.imag());
  return {(of_vf_re * vf_re - of_vf_im * vf_im) + (of_vt_re * vt_re - of_vt_im * vt_im),
          (of_vf_re * vf_im + of_vf_im * vf_re) + (of_vt_re * vt_im + of_vt_im * vt_re)};
}

}  // namespace velto::engine

#endif
