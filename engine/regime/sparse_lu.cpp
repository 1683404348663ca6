/*
 * Factorises and solves sparse systems through KLU, moving real ones onto paired factors once a
 * fresh pivot order is known. A pattern is analysed first, then values are factorised as often as
 * they change, and solves use whichever factors are current. At most one holder, KLU's numeric
 * object or the paired factors, is kept between calls, and each solve or extraction looks at the
 * paired one first. A repeated factorisation reuses the old pivot order and is judged against the
 * condition estimate of the last fresh one; when it is rejected, pivoting starts again.
 */
#include "engine/regime/sparse_lu.h"

#include "engine/regime/paired_lu.h"

#include <fmt/format.h>
#include <klu.h>

#include <cmath>

namespace velto::engine {

namespace {

// A factorisation whose reciprocal condition estimate falls below this counts as numerically singular.
constexpr double kMinRcond = 1e-16;
// A refactorisation keeps the old pivot order; it is redone with pivoting when its pivot growth is
// too large. The growth costs about half a refactorisation, so it is computed only when the
// reciprocal condition estimate has fallen well below that of the last fresh factorisation.
constexpr double kGrowthCheckBelowFreshRcond = 1e-2;
constexpr double kMinRefactorGrowth = 1e-8;

}  // namespace

namespace {

const char* state_text(LuStatus status) {
  switch (status) {
    case LuStatus::Ok: return "разложена";
    case LuStatus::Singular: return "вырождена";
    case LuStatus::IllConditioned: return "плохо обусловлена";
    case LuStatus::NotAnalysed: return "не подготовлена к разложению";
    case LuStatus::Failed: return "не разложена";
  }
  // Reached only by a value outside the enumeration; it gives the same text as Failed.
  return "не разложена";
}

}  // namespace

std::string factorisation_failure(std::string_view matrix, LuStatus status, std::optional<std::int64_t> node) {
  if (node) return fmt::format("{} {} в узле {}", matrix, state_text(status), *node);
  return fmt::format("{} {}", matrix, state_text(status));
}

struct SparseLu::Klu {
  klu_common common{};
  klu_symbolic* symbolic = nullptr;
  // Null while the paired factors are in use, so a null here does not by itself mean that nothing
  // is factorised.
  klu_numeric* numeric = nullptr;

  // Baseline for judging refactorisations. It is set by fresh factorisations alone, so a slow
  // decline over many refactorisations is still measured from the last pivoted one.
  double fresh_rcond = 0;
  bool complex = false;
  // A real system is refactorised and solved by our own pairs on the fresh factorisation's order;
  // KLU's numeric object is then let go (it would hold a second copy of the factors).
  PairedLu paired;

  // Row scaling is left off: the per-unit Jacobian is well scaled and scaling costs a pass over A
  // at every refactorisation.
  Klu() {
    // The defaults must come first, since they would overwrite the scale set next.
    klu_defaults(&common);
    common.scale = -1;
  }
  ~Klu() {
    free_numeric();
    if (symbolic) klu_free_symbolic(&symbolic, &common);
  }
  // Drops both holders, so factorised() is false afterwards. The symbolic analysis stays and can
  // serve the next factorisation.
  void free_numeric() {
    paired.clear();
    if (!numeric) return;
    // KLU stores complex and real factors in different sizes, so they must be released by the
    // matching routine.
    if (complex)
      klu_z_free_numeric(&numeric, &common);
    else
      klu_free_numeric(&numeric, &common);
  }
};

SparseLu::SparseLu(Scalar scalar) : klu_(std::make_unique<Klu>()), scalar_(scalar) {
  klu_->complex = is_complex();
}
// Defined here, where Klu is a complete type, as the unique_ptr needs that to delete it.
SparseLu::~SparseLu() = default;

bool SparseLu::analysed() const { return klu_->symbolic != nullptr; }
bool SparseLu::factorised() const { return klu_->numeric != nullptr || klu_->paired.planned(); }

LuStatus SparseLu::analyse(int n, std::vector<int> column_starts, std::vector<int> row_indices) {
  klu_->free_numeric();
  if (klu_->symbolic) klu_free_symbolic(&klu_->symbolic, &klu_->common);
  n_ = n;
  // The pattern is kept because KLU reads it again at each factorisation, not only during the
  // analysis.
  column_starts_ = std::move(column_starts);
  row_indices_ = std::move(row_indices);
  klu_->symbolic = klu_analyze(n_, column_starts_.data(), row_indices_.data(), &klu_->common);
  return klu_->symbolic ? LuStatus::Ok : LuStatus::Failed;
}

LuStatus SparseLu::factor(const double* values) {
  if (!klu_->symbolic) return LuStatus::NotAnalysed;
  // Reset on every attempt, so that a column found by an earlier failure is not reported for this
  // one.
  singular_column_ = -1;
  if (klu_->paired.planned()) {
    if (paired_sound(values)) return LuStatus::Ok;
    klu_->paired.clear();
  } else if (klu_->numeric) {
    if (refactor_sound(const_cast<double*>(values))) return LuStatus::Ok;
    klu_->free_numeric();
  }
  const auto status = factor_afresh(values);
  if (status != LuStatus::Ok || !paired_on_ || is_complex()) return status;
  LuFactorsCsc fresh;
  // KLU's numeric object stays in place here, and the next call takes the refactor_sound branch
  // above.
  if (extract_klu(fresh) != LuStatus::Ok) return status;  // coupled blocks: KLU refactorises
  // Copied out, KLU's own factors go first, so that their memory can serve ours.
  klu_->free_numeric();
  // The paired factors are filled from the same values at once, because the KLU factors that could
  // have solved them are already gone.
  if (klu_->paired.plan(fresh, column_starts_, row_indices_) && klu_->paired.factor(values)) return LuStatus::Ok;
  klu_->paired.clear();
  // Neither holder has factors at this point, so KLU must factorise again. Its numeric object then
  // remains, and later calls refactorise with KLU.
  return factor_afresh(values);
}

LuStatus SparseLu::factor_afresh(const double* values) {
  auto* common = &klu_->common;
  auto* x = const_cast<double*>(values);
  klu_->numeric = is_complex() ? klu_z_factor(column_starts_.data(), row_indices_.data(), x, klu_->symbolic, common)
                               : klu_factor(column_starts_.data(), row_indices_.data(), x, klu_->symbolic, common);
  if (!klu_->numeric || common->status == KLU_SINGULAR) {
    // KLU may give a column outside 0..n−1 when it has not identified one; singular_column_ then
    // keeps its −1.
    if (common->status == KLU_SINGULAR && common->singular_col >= 0 && common->singular_col < n_)
      singular_column_ = common->singular_col;
    klu_->free_numeric();
    return common->status == KLU_SINGULAR ? LuStatus::Singular : LuStatus::Failed;
  }
  // The finite test has to come before the threshold below: a NaN estimate compares false with
  // kMinRcond and would pass as Ok.
  if (!rcond_of() || !std::isfinite(common->rcond)) {
    klu_->free_numeric();
    return LuStatus::Failed;
  }
  if (common->rcond < kMinRcond) {
    klu_->free_numeric();
    return LuStatus::IllConditioned;
  }
  klu_->fresh_rcond = common->rcond;
  return LuStatus::Ok;
}

bool SparseLu::paired_sound(const double* values) {
  auto& paired = klu_->paired;
  if (!paired.factor(values)) return false;
  // Growth is passed as a callable so that its cost is paid only if the condition estimate alone
  // does not settle the matter.
  return refactorisation_sound(paired.rcond(), [&] { return paired.growth(values); });
}

bool SparseLu::rcond_of() {
  auto* common = &klu_->common;
  return is_complex() ? klu_z_rcond(klu_->symbolic, klu_->numeric, common)
                      : klu_rcond(klu_->symbolic, klu_->numeric, common);
}

bool SparseLu::refactor_sound(double* values) {
  auto* common = &klu_->common;
  int* ap = column_starts_.data();
  int* ai = row_indices_.data();
  const bool refactored = is_complex() ? klu_z_refactor(ap, ai, values, klu_->symbolic, klu_->numeric, common)
                                       : klu_refactor(ap, ai, values, klu_->symbolic, klu_->numeric, common);
  // A refactorisation can run to its end and still meet a zero pivot, so the status is tested as
  // well as the return value.
  if (!refactored || common->status != KLU_OK || !rcond_of()) return false;
  return refactorisation_sound(common->rcond, [&] {
    const bool grown = is_complex() ? klu_z_rgrowth(ap, ai, values, klu_->symbolic, klu_->numeric, common)
                                    : klu_rgrowth(ap, ai, values, klu_->symbolic, klu_->numeric, common);
    // NaN fails the finite test in refactorisation_sound, so a growth that could not be computed
    // leads to a fresh factorisation.
    return grown ? common->rgrowth : NAN;
  });
}

template <class Growth>
bool SparseLu::refactorisation_sound(double rcond, Growth growth) const {
  if (!std::isfinite(rcond) || rcond < kMinRcond) return false;
  // With a fresh estimate of 1e-3 the limit is 1e-5: an estimate of 1e-4 is accepted at once,
  // while 1e-6 is accepted only if the growth is at least 1e-8.
  if (rcond >= klu_->fresh_rcond * kGrowthCheckBelowFreshRcond) return true;
  const double g = growth();
  return std::isfinite(g) && g >= kMinRefactorGrowth;
}

void SparseLu::use_block_triangular(bool on) { klu_->common.btf = on ? 1 : 0; }

LuStatus SparseLu::extract(LuFactorsCsc& out) const {
  if (klu_->paired.planned()) {
    klu_->paired.extract(out);
    return LuStatus::Ok;
  }
  return extract_klu(out);
}

LuStatus SparseLu::extract_klu(LuFactorsCsc& out) const {
  auto* numeric = klu_->numeric;
  if (!numeric || is_complex()) return LuStatus::NotAnalysed;
  // Entries outside the diagonal blocks belong to neither L nor U, so the product of the two would
  // not give the whole matrix.
  if (numeric->nzoff != 0) return LuStatus::Failed;
  out.n = n_;
  out.l_starts.resize(n_ + 1);
  out.l_rows.resize(numeric->lnz);
  out.l_values.resize(numeric->lnz);
  out.u_starts.resize(n_ + 1);
  out.u_rows.resize(numeric->unz);
  out.u_values.resize(numeric->unz);
  out.rows.resize(n_);
  out.columns.resize(n_);
  out.row_scale.resize(n_);
  // The off-diagonal part is empty after the check above, so only its column starts get storage
  // and its rows and values are passed as null.
  std::vector<int> off_starts(n_ + 1);
  std::vector<int> blocks(klu_->symbolic->nblocks + 1);
  const bool extracted =
      klu_extract(numeric, klu_->symbolic, out.l_starts.data(), out.l_rows.data(), out.l_values.data(),
                  out.u_starts.data(), out.u_rows.data(), out.u_values.data(), off_starts.data(), nullptr, nullptr,
                  out.rows.data(), out.columns.data(), out.row_scale.data(), blocks.data(), &klu_->common);
  return extracted ? LuStatus::Ok : LuStatus::Failed;
}

LuStatus SparseLu::solve(double* rhs, int count) {
  if (klu_->paired.planned()) {
    // Right-hand sides lie n_ apart: with n_ = 3 the third one starts at rhs + 6. The offset is
    // widened before multiplying so that it cannot overflow int.
    for (int c = 0; c < count; ++c) klu_->paired.solve(rhs + static_cast<std::ptrdiff_t>(c) * n_);
    return LuStatus::Ok;
  }
  if (!klu_->numeric) return LuStatus::NotAnalysed;
  const bool solved = is_complex() ? klu_z_solve(klu_->symbolic, klu_->numeric, n_, count, rhs, &klu_->common)
                                   : klu_solve(klu_->symbolic, klu_->numeric, n_, count, rhs, &klu_->common);
  return solved ? LuStatus::Ok : LuStatus::Failed;
}

LuStatus SparseLu::solve_transposed(double* rhs) {
  if (klu_->paired.planned()) {
    klu_->paired.solve_transposed(rhs);
    return LuStatus::Ok;
  }
  // With neither holder filled, rhs is returned untouched, so the caller must check the status
  // before reading it as a solution.
  if (!klu_->numeric) return LuStatus::NotAnalysed;
  // A complex system is solved with Aᵀ, not its conjugate.
  const bool solved = is_complex() ? klu_z_tsolve(klu_->symbolic, klu_->numeric, n_, 1, rhs, 0, &klu_->common)
                                   : klu_tsolve(klu_->symbolic, klu_->numeric, n_, 1, rhs, &klu_->common);
  return solved ? LuStatus::Ok : LuStatus::Failed;
}

}  // namespace velto::engine
