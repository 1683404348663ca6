#include "engine/short_circuit/branch_current_columns.h"

#include "engine/calc/column_access.h"
#include "engine/calc/polar_arrays.h"

#include <algorithm>
#include <string>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velto::engine {

namespace {

// Phase A and the three sequences at each branch end.
constexpr int kCurrentsPerEnd = 4;
constexpr int kCurrents = 2 * kCurrentsPerEnd;

Complex current_of(const BranchFaultCurrents& branch, int which) {
  const auto& c = which < kCurrentsPerEnd ? branch.start : branch.end;
  switch (which % kCurrentsPerEnd) {
    case 0: return c.phase_a();
    case 1: return c.i1;
    case 2: return c.i2;
    default: return c.i0;
  }
}

// An angle is 0 where the magnitude reads as 0 (re² + im² zero or not finite).
double part_of(Complex c, bool angle) {
  return angle ? calc::angle_degrees(c.real(), c.imag()) : calc::magnitude_of(c.real(), c.imag());
}

}  // namespace

struct BranchCurrentColumns::Snapshot {
  using Parts = BranchCurrentArrays::Parts;

  FaultResult fault;
  bool computed = false;
  // Of `fault`, once a column is read: the sequences, and phase A where more than one flows.
  BranchCurrentArrays sequences;
  std::array<Parts, 2> phase_a;
  std::vector<double> zeros;  // a sequence without current in the sums of phase A
  // The magnitudes and the angles of a current that another repeats, each computed when the first of
  // their columns is read, for the other.
  // The last column to read them takes the values themselves (their buffer for its own), without a copy.
  struct Kept {
    bool done = false;
    int readers_left = 0;
    std::vector<double> values;
  };
  std::array<std::array<Kept, 2>, kCurrents> kept;  // [holder][angle]
  // Which columns are there to be filled: [current][angle].
  std::array<std::array<bool, 2>, kCurrents> read{};

  void reset() {
    computed = false;
    for (auto& parts : kept)
      for (auto& k : parts) k.done = false;
  }

  const Parts& sequence_parts(int which) const {
    const auto& end = which < kCurrentsPerEnd ? sequences.start : sequences.end;
    return end[static_cast<std::size_t>(which % kCurrentsPerEnd - 1)];
  }

  // The current whose arrays hold `which` at every branch (itself, or the current it repeats for the
  // whole fault), or -1 when it is zero throughout. Phase A repeats the one sequence that flows, as
  // x + 0: the same but for a zero's sign, which only an angle shows (repeats_plus_zero).
  int holder(int which) const {
    const int kind = which % kCurrentsPerEnd;
    const int first = which - kind;
    if (kind == 2 && sequences.negative_repeats_positive) return holder(first + 1);
    if (kind != 0) return sequence_parts(which).empty() ? -1 : which;
    int flowing = -1, count = 0;
    for (int k = 1; k < kCurrentsPerEnd; ++k)
      if (const int h = holder(first + k); h >= 0) {
        flowing = h;
        ++count;
      }
    return count > 1 ? which : flowing;
  }

  // Whether another current of its end takes the arrays of `holder` (then its parts are kept).
  bool repeated(int holder) const {
    const int first = holder - holder % kCurrentsPerEnd;
    for (int k = 0; k < kCurrentsPerEnd; ++k)
      if (first + k != holder && this->holder(first + k) == holder) return true;
    return false;
  }

  static bool repeats_plus_zero(int which, int holder) { return which % kCurrentsPerEnd == 0 && holder != which; }

  // Such angles over the first n branches. Only an imaginary part of −0 can change: +0 stays +0. With
  // SSE2, pairs of branches without −0 there (a zero whose sign bit is set) at a real part other than
  // 0 are passed over at once.
  static void put_plus_zero_angles(const Parts& p, std::size_t n, double* column) {
    const double* im = p.im.data();
    std::size_t b = 0;
#ifdef __SSE2__
    const __m128d zero = _mm_setzero_pd();
    for (; b + 2 <= n; b += 2) {
      const __m128d pair = _mm_loadu_pd(im + b);
      const int negative_zero = _mm_movemask_pd(_mm_cmpeq_pd(pair, zero)) & _mm_movemask_pd(pair);
      if ((negative_zero & ~_mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(p.re.data() + b), zero))) == 0) continue;
      for (const std::size_t k : {b, b + 1})
        if (im[k] == 0.0 && p.re[k] != 0.0) column[k] = plus_zero_angle(p, k);
    }
#endif
    for (; b < n; ++b)
      if (im[b] == 0.0 && p.re[b] != 0.0) column[b] = plus_zero_angle(p, b);
  }

  // The angle of x + 0 where x has a zero imaginary part and a real one that is not (the sign of the
  // zero decides ±180° and ±0°; with both parts zero the angle is 0 either way).
  static double plus_zero_angle(const Parts& p, std::size_t b) { return calc::angle_degrees(p.re[b] + 0.0, p.im[b] + 0.0); }

  const Parts& parts(int holder) const {
    if (holder % kCurrentsPerEnd == 0) return phase_a[holder < kCurrentsPerEnd ? 0 : 1];
    return sequence_parts(holder);
  }

  void compute() {
    branch_current_arrays(fault, sequences);
    for (int end = 0; end < 2; ++end) {
      const int first = end * kCurrentsPerEnd;
      if (holder(first) != first) continue;
      // (I1 + I2) + I0, a sequence without current as +0, in one pass.
      Parts& a = phase_a[static_cast<std::size_t>(end)];
      const std::size_t n = fault.basis->branches.size();
      if (zeros.size() != n) zeros.assign(n, 0.0);
      auto part = [&](int k, bool imaginary) {
        const int h = holder(first + k);
        return h < 0 ? zeros.data() : imaginary ? parts(h).im.data() : parts(h).re.data();
      };
      const double *re1 = part(1, false), *re2 = part(2, false), *re0 = part(3, false);
      const double *im1 = part(1, true), *im2 = part(2, true), *im0 = part(3, true);
      a.re.resize(n);
      a.im.resize(n);
      for (std::size_t b = 0; b < n; ++b) {
        a.re[b] = re1[b] + re2[b] + re0[b];
        a.im[b] = im1[b] + im2[b] + im0[b];
      }
    }
    for (auto& parts : kept)
      for (auto& k : parts) k.readers_left = 0;
    for (int which = 0; which < kCurrents; ++which)
      if (const int h = holder(which); h >= 0)
        for (const int angle : {0, 1})
          if (read[static_cast<std::size_t>(which)][static_cast<std::size_t>(angle)])
            ++kept[static_cast<std::size_t>(h)][static_cast<std::size_t>(angle)].readers_left;
    computed = true;
  }

  // The whole column (sized to the table's rows); rows past the branches are 0.
  void fill(int which, bool angle, std::vector<double>& column) {
    if (!computed) compute();
    const int h = holder(which);
    std::size_t n = 0;
    if (h >= 0) {
      const Parts& p = parts(h);
      n = std::min(p.re.size(), column.size());
      if (!repeated(h)) {
        fill_part(p, angle, n, column.data());
      } else {
        auto& k = kept[static_cast<std::size_t>(h)][angle];
        const auto& values = kept_of(h, angle);
        if (--k.readers_left <= 0 && values.size() == column.size()) {
          std::swap(column, k.values);
          k.done = false;
        } else {
          std::copy_n(values.begin(), n, column.begin());
        }
        if (angle && repeats_plus_zero(which, h)) put_plus_zero_angles(p, n, column.data());
      }
    }
    std::fill(column.begin() + static_cast<std::ptrdiff_t>(n), column.end(), 0.0);
  }

  static void fill_part(const Parts& p, bool angle, std::size_t n, double* out) {
    if (angle)
      calc::angles_degrees(p.re.data(), p.im.data(), n, out);
    else
      calc::magnitudes_of(p.re.data(), p.im.data(), n, out);
  }

  const std::vector<double>& kept_of(int holder, bool angle) {
    auto& k = kept[static_cast<std::size_t>(holder)][angle];
    if (k.done) return k.values;
    const Parts& p = parts(holder);
    k.values.resize(p.re.size());
    fill_part(p, angle, p.re.size(), k.values.data());
    k.done = true;
    return k.values;
  }

  // One branch's current alone, the same numbers as fill gives.
  double cell_of(int which, bool angle, std::size_t b) const {
    if (!computed) return part_of(current_of(branch_currents(fault, b), which), angle);
    const int h = holder(which);
    if (h < 0) return 0.0;
    const Parts& p = parts(h);
    if (b >= p.re.size()) return 0.0;
    if (angle && repeats_plus_zero(which, h) && p.im[b] == 0.0 && p.re[b] != 0.0) return plus_zero_angle(p, b);
    if (const auto& k = kept[static_cast<std::size_t>(h)][angle]; k.done) return k.values[b];
    return angle ? calc::angle_degrees(p.re[b], p.im[b]) : calc::magnitude_of(p.re[b], p.im[b]);
  }
};

BranchCurrentColumns::BranchCurrentColumns() = default;
BranchCurrentColumns::~BranchCurrentColumns() = default;

void BranchCurrentColumns::write(Table& vetv, FaultResult* result) {
  auto* free = &snapshots_[0];
  if (snapshots_[0] && snapshots_[0].use_count() > 1) free = &snapshots_[1];
  if (!*free || free->use_count() > 1) *free = std::make_shared<Snapshot>();
  const std::shared_ptr<Snapshot> snapshot = *free;
  snapshot->reset();
  if (result)
    std::swap(snapshot->fault, *result);
  else
    snapshot->fault = FaultResult{};

  // All the columns to be filled known first: an integer one is filled at once, and the count of
  // readers of the kept values is taken then.
  static const char* const kNames[] = {"a", "1", "2", "0"};
  std::array<std::array<std::string, 2>, kCurrents> names;
  for (int which = 0; which < kCurrents; ++which) {
    const std::string name = std::string(kNames[which % kCurrentsPerEnd]) + (which < kCurrentsPerEnd ? "_ip" : "_iq");
    for (const bool angle : {false, true}) {
      auto& column_name = names[static_cast<std::size_t>(which)][angle];
      column_name = (angle ? "di" : "i") + name;
      const Column* column = vetv.find_column(column_name);
      snapshot->read[static_cast<std::size_t>(which)][angle] = column && !column->is_formula();
    }
  }
  for (int which = 0; which < kCurrents; ++which)
    for (const bool angle : {false, true})
      calc::defer_column_filled(
          vetv, names[static_cast<std::size_t>(which)][angle],
          [snapshot, which, angle](std::vector<double>& column) { snapshot->fill(which, angle, column); },
          [snapshot, which, angle](std::size_t b) { return snapshot->cell_of(which, angle, b); });
}

}  // namespace velto::engine
