#pragma once
// Triangular solves of our own on the factors of a sparse LU (sparse_lu.h), on full-length vectors.
//
// The factors hold Ã = L·U with Ã(i, j) = A(r_i, c_j)/s_{r_i}: L unit lower and U upper triangular,
// r and c the row and column orders (pivoting and fill-reducing order in one), s the row scales. The
// system is the reduced one of the free unknowns (reduced_jacobian.h), so r and c are stored as the
// full unknowns they stand for: A·x = b is
//   z = L⁻¹·b̃ with b̃_i = b(r_i)/s_{r_i}   (forward)
//   x(c_j) = (U⁻¹·z)_j, held unknowns 0    (backward)
// and the two halves can be called apart, so that a low-rank correction (kept_factorisation_path.h)
// works between them, in the space of z.
//
// With a right-hand side of one nonzero the solves are sparse: L⁻¹·e_i is nonzero only at the nodes
// reachable from i in the graph of L (an edge j → k for every L(k, j) ≠ 0), a few hundred of a
// network's thousands. The columns are taken from i on in their order, each applied only when its
// entry is nonzero, and the zero ones passed four at a time (cheaper than finding the reached nodes
// by a search first). The same holds for Uᵀ, lower triangular, whose graph is U's rows: U⁻ᵀ·e_j gives
// the row e_jᵀ·U⁻¹ that picks one unknown out of a backward solve.
//
// The dense solves take the rows by levels: a row's level is one more than the highest of the rows
// its entries wait on, so the rows of one level are independent and may go in any order (a network's
// factors have a few hundred levels for some 17,000 rows). Within a level they go by their count of
// entries, in runs whose loops have a fixed count: in the natural order that count changes from row
// to row and the loop's exit is mispredicted about once a row, which cost a quarter of a solve's time.
// Each row's sum is formed as in the natural order, so the results are the same to the bit.
//
// A right-hand side whose entries lie mostly below a bound that does not matter (a mismatch near a
// change, falling off with the distance from it) goes by columns as well: its small entries taken as
// 0, z is nonzero only at the nodes reachable from the rest — on a network's factors a fifth of L or
// less for the mismatch of a branch outage.

#include "engine/regime/sparse_lu.h"

#include <cstdint>
#include <vector>

namespace velto::engine {

// A sparse vector in the positions of the factors.
struct SparseColumn {
  std::vector<int> index;
  std::vector<double> value;
  void clear() {
    index.clear();
    value.clear();
  }
};

class TriangularFactors {
 public:
  // Takes the factors of a system whose reduced unknown k is the full unknown full_of[k]
  // (full_size of them); false when they are not of that size or not triangular.
  bool assign(LuFactorsCsc&& factors, const std::vector<int>& full_of, std::size_t full_size);
  void clear();
  bool empty() const { return n_ == 0; }
  int size() const { return n_; }

  // The position of a full unknown's equation among L's rows and of its value among U's columns;
  // -1 for a held unknown.
  int row_position(int full_unknown) const { return row_position_[static_cast<std::size_t>(full_unknown)]; }
  int column_position(int full_unknown) const { return column_position_[static_cast<std::size_t>(full_unknown)]; }

  // z = L⁻¹·b̃ from a full-length right-hand side times `sign` (z resized to size()).
  void forward(const std::vector<double>& full_b, std::vector<double>& z, double sign = 1.0) const;
  // The same with the entries of full_b below `negligible` in magnitude taken as 0, by columns when
  // few are left (else as forward()).
  void forward_without_negligible(const std::vector<double>& full_b, double negligible, std::vector<double>& z,
                                  double sign = 1.0) const;
  // x = the solution of U·x̃ = z put into the free unknowns of full_x; its held entries are left as
  // they are (a caller keeps them 0). z is overwritten.
  void backward(std::vector<double>& z, std::vector<double>& full_x) const;
  // L⁻¹·e_row and U⁻ᵀ·e_column, sparse.
  void forward_unit(int row, SparseColumn& out);
  void transposed_backward_unit(int column, SparseColumn& out);

 private:
  struct Triangle {  // strictly triangular part by columns
    std::vector<int> starts, rows;
    std::vector<double> values;
  };
  static void transpose(const Triangle& t, int n, Triangle& out);
  // Rows for the dense solves, stored in the order they are solved (row_of) in runs of one count of
  // pairs, each row's entry in the column solved last before it apart.
  struct Run {
    int end;
    int pairs;
  };
  struct SplitRows : Triangle {
    std::vector<int> row_of;
    std::vector<Run> runs;
    std::vector<int> last_column;
    std::vector<double> last_value;
  };
  static void split_rows(const Triangle& t, int n, bool lower, const double* scale, SplitRows& out);
  void unit_solve(const Triangle& t, const double* inverse_diagonal, int start, SparseColumn& out);

  int n_ = 0;
  // The dense solves go by rows (each unknown a sum of those solved before it, no stores in the
  // inner loop), the sparse ones by columns.
  Triangle l_;   // below L's unit diagonal, by columns
  SplitRows lt_;  // the same by rows
  Triangle ut_;  // above U's diagonal, by rows (Uᵀ's columns)
  SplitRows ut_split_;  // the same divided by the diagonal
  std::vector<double> inverse_diagonal_;  // of U
  std::vector<int> row_source_;           // full unknown of each row of Ã
  std::vector<double> row_factor_;        // 1/s of each row of Ã
  bool scaled_ = false;
  std::vector<int> column_target_;        // full unknown of each column of Ã
  std::vector<int> row_position_, column_position_;

  // Work of the sparse solves: a dense vector kept zero between them, and the search's marks.
  std::vector<double> work_;
};

}  // namespace velto::engine
