#pragma once
// Sparse test matrices for the factorisation tests: grid-like patterns, by node blocks or not.

#include <cstddef>
#include <random>
#include <vector>

namespace velto::engine {

// A sparse unsymmetric matrix of a grid-like pattern (ring plus random chords), with weak diagonals
// in some rows so that the factorisation pivots off the diagonal.
struct TriangularTestMatrix {
  int n = 0;
  std::vector<int> starts, rows;
  std::vector<double> values;
  std::vector<double> dense;  // row-major

  explicit TriangularTestMatrix(int size, unsigned seed) : n(size), dense(static_cast<std::size_t>(size) * size, 0.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> node(0, n - 1);
    const auto set = [&](int i, int j, double v) { dense[static_cast<std::size_t>(i) * n + j] = v; };
    for (int i = 0; i < n; ++i) {
      set(i, i, i % 7 == 3 ? 1e-3 : 4.0 + value(random));
      set(i, (i + 1) % n, value(random));
      set((i + 1) % n, i, value(random));
    }
    for (int c = 0; c < n / 2; ++c) {
      const int i = node(random), j = node(random);
      set(i, j, value(random));
      set(j, i, value(random));
    }
    compress();
  }
  TriangularTestMatrix() = default;
  // The compressed columns of `dense`.
  void compress() {
    starts.assign(1, 0);
    rows.clear();
    values.clear();
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const double v = dense[static_cast<std::size_t>(i) * n + j];
        if (v == 0.0) continue;
        rows.push_back(i);
        values.push_back(v);
      }
      starts.push_back(static_cast<int>(rows.size()));
    }
  }
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += dense[static_cast<std::size_t>(i) * n + j] * x[j];
    return b;
  }
  std::vector<double> transposed_times(const std::vector<double>& x) const {
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[j] += dense[static_cast<std::size_t>(i) * n + j] * x[i];
    return b;
  }
  // Every stored entry times (1 + by·u), u uniform in [−1, 1]: new values of the same pattern.
  void perturb(unsigned seed, double by) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int j = 0; j < n; ++j) {
      for (int p = starts[j]; p < starts[j + 1]; ++p) {
        values[p] *= 1.0 + by * value(random);
        dense[static_cast<std::size_t>(rows[p]) * n + j] = values[p];
      }
    }
  }
};

// A Jacobian-like matrix of nodes with two unknowns (a full 2×2 block per coupling) or one (a node of
// fixed voltage), its reduced unknowns mapped onto full vectors of two entries per node.
struct NodeBlockMatrix {
  TriangularTestMatrix dense_part;
  std::vector<int> full_of;  // full unknown of each reduced one
  int full_size = 0;

  NodeBlockMatrix(int nodes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> node(0, nodes - 1);
    std::vector<int> first(nodes + 1, 0);
    for (int i = 0; i < nodes; ++i) {
      const bool two = i % 5 != 2;
      first[i + 1] = first[i] + (two ? 2 : 1);
      full_of.push_back(2 * i);
      if (two) full_of.push_back(2 * i + 1);
    }
    full_size = 2 * nodes;
    auto& a = dense_part;
    a.n = first[nodes];
    a.dense.assign(static_cast<std::size_t>(a.n) * a.n, 0.0);
    const auto couple = [&](int i, int j, double scale) {
      for (int r = first[i]; r < first[i + 1]; ++r)
        for (int c = first[j]; c < first[j + 1]; ++c) a.dense[static_cast<std::size_t>(r) * a.n + c] = scale * value(random);
    };
    for (int i = 0; i < nodes; ++i) {
      couple(i, i, 1.0);
      for (int r = first[i]; r < first[i + 1]; ++r) a.dense[static_cast<std::size_t>(r) * a.n + r] += 6.0;
      couple(i, (i + 1) % nodes, 1.0);
      couple((i + 1) % nodes, i, 1.0);
    }
    for (int c = 0; c < nodes / 2; ++c) {
      const int i = node(random), j = node(random);
      if (i == j) continue;
      couple(i, j, 1.0);
      couple(j, i, 1.0);
    }
    a.compress();
  }
};

}  // namespace velto::engine
