#pragma once
// Sparse LU of a square matrix in compressed-column form, split by lifetime like KLU itself:
// analyse a pattern once, factorise values (refactorising with the kept pivot order while it stays
// sound), then solve as often as needed. Diagnostics are results, not exceptions. KLU analyses and
// factorises afresh, with pivoting; a real system is then refactorised and solved by our own
// refactorisation on that order (paired_lu.h), about twice as fast as KLU's on a network's Jacobian.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::engine {

enum class LuStatus { Ok, Singular, IllConditioned, NotAnalysed, Failed };

// The cause of a failed factorisation of the matrix named (in the nominative, "матрица Якоби"), in
// Russian: "матрица Якоби вырождена в узле 12"; the node number is left out when not known.
std::string factorisation_failure(std::string_view matrix, LuStatus status, std::optional<std::int64_t> node);

// The factors of a real factorisation in compressed-column form: with Ã(i, j) = A(rows[i], columns[j])
// / row_scale[rows[i]], Ã = L·U, L unit lower triangular (its diagonal stored), U upper triangular.
struct LuFactorsCsc {
  int n = 0;
  std::vector<int> l_starts, l_rows;
  std::vector<double> l_values;
  std::vector<int> u_starts, u_rows;
  std::vector<double> u_values;
  std::vector<int> rows, columns;
  std::vector<double> row_scale;
};

class SparseLu {
 public:
  // Real values, or complex ones given as (re, im) pairs of doubles (values and right-hand sides alike).
  enum class Scalar { Real, Complex };

  explicit SparseLu(Scalar scalar = Scalar::Real);
  ~SparseLu();
  SparseLu(const SparseLu&) = delete;
  SparseLu& operator=(const SparseLu&) = delete;

  // Symbolic analysis of an n×n pattern (column pointers of size n+1, row indices sorted per column).
  // Drops any earlier factorisation.
  LuStatus analyse(int n, std::vector<int> column_starts, std::vector<int> row_indices);
  // The block triangular pre-ordering (on by default) for the analyses that follow. Without it the
  // factors are one block, so they can always be extracted.
  void use_block_triangular(bool on);
  // Real systems are refactorised and solved on our own pairs (paired_lu.h) unless this is off: then
  // with KLU's own refactorisation and solves (for the benchmarks' comparison), from the next fresh
  // factorisation on.
  void use_paired_refactorisation(bool on) { paired_on_ = on; }

  // Copies out the current real factorisation; Failed when it is complex or has entries outside its
  // diagonal blocks (the block triangular form couples them).
  LuStatus extract(LuFactorsCsc& out) const;

  // Numeric factorisation of values in the analysed pattern's order. Refactorises with the previous
  // pivot order when there is one and falls back to a fresh factorisation with pivoting when the
  // refactorised result looks unsound (reciprocal condition estimate, and when that has dropped,
  // pivot growth too small).
  LuStatus factor(const double* values);

  // Solves A·x = b (or Aᵀ·x = b) in place with the current factorisation; `count` right-hand sides
  // stored one after another are solved together (faster than one by one).
  LuStatus solve(double* rhs, int count = 1);
  LuStatus solve_transposed(double* rhs);

  bool analysed() const;
  bool factorised() const;
  // After a factorisation found singular: the column (of the matrix as given) without a pivot; -1
  // when not known.
  int singular_column() const { return singular_column_; }
  int size() const { return n_; }
  Scalar scalar() const { return scalar_; }

 private:
  bool is_complex() const { return scalar_ == Scalar::Complex; }
  bool refactor_sound(double* values);
  // A refactorisation with this condition estimate is sound; its pivot growth (computed only when the
  // estimate has fallen well below the fresh one's) decides otherwise.
  template <class Growth>
  bool refactorisation_sound(double rcond, Growth growth) const;
  // A fresh factorisation with pivoting by KLU.
  LuStatus factor_afresh(const double* values);
  // Our own refactorisation (paired_lu.h) of values with its judgement of the result.
  bool paired_sound(const double* values);
  LuStatus extract_klu(LuFactorsCsc& out) const;
  bool rcond_of();

  struct Klu;
  std::unique_ptr<Klu> klu_;
  Scalar scalar_;
  int n_ = 0;
  int singular_column_ = -1;
  bool paired_on_ = true;
  std::vector<int> column_starts_;
  std::vector<int> row_indices_;
};

}  // namespace velto::engine
