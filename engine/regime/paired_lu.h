#pragma once
// Numeric refactorisation of our own on the pivot order of a fresh sparse LU (sparse_lu.h), and the
// solves with its factors.
//
// A Newton iteration factorises the Jacobian of one pattern again and again. With the order fixed by
// the fresh factorisation's pivoting, Ã = P·A·Q = L·U is refactorised column by column (left-looking):
//   x = Ã(:,k);  for j in pattern(U(:,k)), j < k, in increasing order:
//                  U(j,k) = x_j;  x_i −= L(i,j)·U(j,k) for the rows i > j of L(:,j)
//   U(k,k) = x_k;  L(i,k) = x_i / U(k,k) for the rows i > k
// A network's factors hold about seven entries a column, so these loops are short, and their control
// (each exit mispredicted) costs more than their arithmetic: that is most of KLU's own refactorisation.
//
// The two unknowns of a node (θ and ln V) come next to each other in the pivot order and share their
// pattern. Two pivots k, k+1 whose L columns below them have the same rows are taken as a pair, and the
// loops run over pairs: the work vector holds two lanes per row, the pair's two columns (one SSE2
// register), and a pair j, j+1 of U's pattern is applied in one pass over the rows they share:
//   u_j = x_j,  u_{j+1} = x_{j+1} − L(j+1,j)·u_j,  x_i ← (x_i − L(i,j)·u_j) − L(i,j+1)·u_{j+1}
// (u and x two lanes wide). A pair's own 2×2 diagonal block is factorised in the fresh order, without
// pivoting:
//   U(k,k) = a₀₀,  U(k,k+1) = a₀₁,  L(k+1,k) = a₁₀/a₀₀,  U(k+1,k+1) = a₁₁ − L(k+1,k)·a₀₁
// A pivot that pairs with neither neighbour is a pair of one lane. The patterns are the unions of a
// pair's two, so an entry outside the fresh factors' pattern comes out an exact zero; the operations
// are those of the column-by-column form but for the order of the sums over U's pattern.
//
// Like any refactorisation it keeps the pivot order whatever the values. The caller judges the result
// by the reciprocal condition estimate min|U(k,k)| / max|U(k,k)| and the pivot growth
// min_k max|Ã(:,k)| / max|U(:,k)| and factorises afresh, with pivoting, when they have fallen.

#include "engine/regime/sparse_lu.h"

#include <vector>

namespace velto::engine {

class PairedLu {
 public:
  // Takes the order and pattern of a fresh factorisation of the n×n matrix A whose compressed columns
  // are a_starts / a_rows (values are taken by factor()); false, and nothing planned, when the factors
  // are scaled or are not those of such a matrix.
  bool plan(const LuFactorsCsc& fresh, const std::vector<int>& a_starts, const std::vector<int>& a_rows);
  void clear();
  bool planned() const { return n_ > 0; }
  // The pairs planned, single pivots among them.
  int pair_count() const { return first_.empty() ? 0 : static_cast<int>(first_.size()) - 1; }

  // Factorises A's values (in its pattern's order) on the planned order; false on a zero or non-finite
  // pivot (the factors are then not to be used).
  bool factor(const double* a_values);
  // Of the last factorisation: min|U(k,k)| / max|U(k,k)|, and min_k max|Ã(:,k)| / max|U(:,k)|.
  double rcond() const { return rcond_; }
  double growth(const double* a_values) const;

  // A·x = b and Aᵀ·x = b in place, with the last factorisation.
  void solve(double* rhs) const;
  void solve_transposed(double* rhs) const;

  // The last factorisation as compressed columns (L's unit diagonal stored, no row scaling); entries
  // that came out exact zeros are left out.
  void extract(LuFactorsCsc& out) const;

 private:
  int width(int pair) const { return first_[pair + 1] - first_[pair]; }
  void factor_pair(int pair, const double* a_values, double* x);

  int n_ = 0;
  double rcond_ = 0.0;
  std::vector<int> rows_, columns_;  // Ã(i, j) = A(rows_[i], columns_[j])
  std::vector<int> first_;           // the pairs' first pivots, and n_ after the last
  // A's entries by pair: value position and place in the work vector (2·Ã's row + lane).
  std::vector<int> a_begin_;
  std::vector<int> a_position_, a_slot_;
  // Below each pair, by the rows it shares: L(i, k) and L(i, k+1) side by side (0 for a single).
  std::vector<int> l_begin_;
  std::vector<int> l_rows_;
  std::vector<double> l_values_;
  // Above each pair, the pairs of its U pattern in increasing order, each with its 2×2 block by rows:
  // U(j, k), U(j, k+1), U(j+1, k), U(j+1, k+1).
  std::vector<int> u_begin_;
  std::vector<int> u_pairs_;
  std::vector<double> u_values_;
  // Each pair's diagonal block: U(k,k), U(k,k+1), L(k+1,k), U(k+1,k+1), and 1/U(k,k), 1/U(k+1,k+1)
  // (a single's second pivot 1).
  std::vector<double> diagonal_;
  // Two lanes per row, zero between the calls; one lane per row for the solves.
  std::vector<double> work_;
  mutable std::vector<double> solve_work_;
};

}  // namespace velto::engine
