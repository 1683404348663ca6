/*
 * Eliminates a set of nodes from a sparse admittance matrix and returns what their kept neighbours
 * gain in admittance and current. reduce_network numbers the eliminated and boundary nodes
 * locally, splits the matrix rows into the inner block and its couplings, and factorises that
 * block once. It then solves once per boundary node and once for the injections, passing each
 * solution through the same coupling step into the output.
 */
#include "engine/equivalent/ward_reduction.h"

#include "engine/regime/complex_sparse_lu.h"

#include <fmt/format.h>


namespace velto::engine {

Outcome reduce_network(const NetworkStructure& structure, const std::vector<Complex>& y, const std::vector<Complex>& v,
                       const std::vector<char>& eliminate, WardReduction& out) {
  const int n = structure.node_count();
  const auto& starts = structure.y_row_starts();
  const auto& columns = structure.y_columns();

  // Local numbering of E and of the boundary.
  std::vector<int> local(n, -1), boundary_at(n, -1);
  std::vector<int> eliminated;
  for (int i = 0; i < n; ++i)
    if (eliminate[i]) {
      local[i] = static_cast<int>(eliminated.size());
      eliminated.push_back(i);
    }
  // Clears a reused result. After a failure boundary is already filled while the deltas are
  // incomplete, so check the outcome before reading them.
  out = {};
  for (int i = 0; i < n; ++i) {
    if (eliminate[i]) continue;
    // Stopping at the first eliminated neighbour enters each node once, and the rising i keeps
    // boundary ascending.
    for (int k = starts[i]; k < starts[i + 1]; ++k)
      if (eliminate[columns[k]]) {
        boundary_at[i] = static_cast<int>(out.boundary.size());
        out.boundary.push_back(i);
        break;
      }
  }
  const int m = static_cast<int>(eliminated.size());
  const int nb = static_cast<int>(out.boundary.size());
  out.delta_y.assign(static_cast<std::size_t>(nb) * nb, Complex());
  out.delta_current.assign(nb, Complex());
  // With no boundary there is nothing to carry over, so the block is not factorised and cannot
  // fail as singular.
  if (m == 0 || nb == 0) return Outcome::success();

  // Y_EE in compressed rows, and the couplings Y_EB / Y_BE by local indices.
  std::vector<int> ee_starts(m + 1, 0), ee_columns;
  std::vector<Complex> ee_values;
  struct Coupling {
    int e, b;
    Complex value;
  };
  std::vector<Coupling> eb, be;  // Y_eb and Y_be entries
  std::vector<Complex> injection(m);
  for (int a = 0; a < m; ++a) {
    const int i = eliminated[a];
    ee_starts[a] = static_cast<int>(ee_columns.size());
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      const int j = columns[k];
      // Sums over the whole row, eliminated and kept columns alike, since the injection is the
      // full (Y·V) of the node.
      injection[a] += y[k] * v[j];
      if (eliminate[j]) {
        ee_columns.push_back(local[j]);
        ee_values.push_back(y[k]);
      } else if (boundary_at[j] >= 0) {
        eb.push_back({a, boundary_at[j], y[k]});
      }
    }
  }
  ee_starts[m] = static_cast<int>(ee_columns.size());
  // Read from the boundary rows instead of mirroring eb, because phase shift makes Y
  // unsymmetrical.
  for (const int i : out.boundary)
    for (int k = starts[i]; k < starts[i + 1]; ++k)
      if (eliminate[columns[k]]) be.push_back({local[columns[k]], boundary_at[i], y[k]});

  ComplexSparseLu lu;
  LuStatus status = lu.analyse(m, ee_starts, ee_columns);
  if (status == LuStatus::Ok) status = lu.factor(ee_values);
  if (status != LuStatus::Ok) {
    // The solver reports a local index; eliminated maps it back to the node whose number goes into
    // the message. A negative index names no node.
    const int singular = lu.singular_unknown();
    return Outcome::failure(factorisation_failure(
        "матрица проводимостей исключаемых узлов", status,
        singular < 0 ? std::nullopt : structure.node_number(eliminated[static_cast<std::size_t>(singular)])));
  }

  // −Y_BE·x for a solved x = Y_EE⁻¹·(column).
  auto carry = [&](const std::vector<Complex>& x, auto add) {
    for (const auto& c : be) add(c.b, -c.value * x[c.e]);
  };
  std::vector<std::vector<int>> eb_of(nb);
  for (std::size_t k = 0; k < eb.size(); ++k) eb_of[eb[k].b].push_back(static_cast<int>(k));
  std::vector<Complex> x(m);
  for (int col = 0; col < nb; ++col) {
    std::fill(x.begin(), x.end(), Complex());
    // x is right-hand side and solution in one, hence the refill for each column.
    for (const int k : eb_of[col]) x[eb[k].e] += eb[k].value;
    if (lu.solve(x) != LuStatus::Ok) {
      return Outcome::failure("ошибка решения системы уравнений исключаемых узлов");
    }
    // With Y_EE = 20 and couplings of −10 to two boundary nodes, x = −10/20 = −0.5 and each entry
    // gets −(−10)·(−0.5) = −5.
    carry(x, [&](int row, Complex value) { out.delta_y[static_cast<std::size_t>(row) * nb + col] += value; });
  }
  // The same factors serve the injections, so this costs one more solve and no new factorisation.
  x = injection;
  if (lu.solve(x) != LuStatus::Ok) {
    return Outcome::failure("ошибка решения системы уравнений исключаемых узлов");
  }
  carry(x, [&](int row, Complex value) { out.delta_current[row] += value; });
  return Outcome::success();
}

}  // namespace velto::engine
