#include "engine/regime/kept_factorisation_path.h"

#include "engine/regime/reactive_limits.h"
#include "engine/regime/regime_model.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace velto::engine {

namespace {

// Nodes whose admittances may differ from the reference's, cut-off nodes included (an N-2 of lines
// touches four).
constexpr std::size_t kMaxChangedNodes = 8;
// Each step must reduce the largest mismatch, and each two steps at least this much, within this many
// steps (the accelerated steps need not reduce it evenly).
constexpr double kSlowestTwoStepRate = 0.5;
constexpr int kMaxSteps = 12;
constexpr double kMostBump = 4.0;
// The correction's m×m system counts as singular below this reciprocal condition.
constexpr double kMinCorrectionRcond = 1e-12;
// Unknowns whose sparse column of W̃ and row of U⁻¹ are kept for the next outages (an outage loop
// meets a node again in the branches that follow), a few KB each on a 9,000-node network.
constexpr std::size_t kKeptColumns = 32;
// The first step may leave out the mismatch outside the changed nodes when it is this small against
// the largest (the start is the reference's solution): the next steps take it in.
constexpr double kNegligibleOutside = 1e-2;
// A step leaves out the mismatches below this share of the tolerance.
constexpr double kNegligibleShareOfTolerance = 1e-2;

// Whether two supplied nodes have the same unknowns and mismatch equations, reactive limits included.
// A base node has none (its generation is a result).
bool same_equations(const SolverBus& a, const SolverBus& b) {
  if (a.role != b.role || a.v_set != b.v_set) return false;
  if (a.role == BusRole::Slack) return true;
  return a.generator == b.generator && a.limit == b.limit && a.p_gen == b.p_gen && a.p_load == b.p_load &&
         a.q_load == b.q_load && a.characteristic == b.characteristic && a.q_min == b.q_min &&
         a.q_max == b.q_max && (a.role != BusRole::Load || a.q_gen == b.q_gen);
}

// Records equal byte for byte have the same equations (their values are finite, as the model checks
// its inputs): a few wide comparisons per node instead of one per field, the fields compared only
// where the bytes differ.
bool same_bytes(const SolverBus& a, const SolverBus& b) {
  constexpr std::size_t kValues = offsetof(SolverBus, q_max) + sizeof(double) - offsetof(SolverBus, p_gen);
  return a.role == b.role && a.generator == b.generator && a.limit == b.limit &&
         std::memcmp(&a.p_gen, &b.p_gen, kValues) == 0;
}

// Whether a node differs from the reference only in starting held at a reactive limit where the
// reference's node holds its set point.
bool held_where_reference_holds_set_point(const SolverBus& model, const SolverBus& reference) {
  if (!model.generator || model.role != BusRole::Load || model.limit == ReactiveLimit::None) return false;
  if (!reference.generator || reference.role != BusRole::Voltage || reference.limit != ReactiveLimit::None)
    return false;
  return model.v_set == reference.v_set && model.p_gen == reference.p_gen && model.p_load == reference.p_load &&
         model.q_load == reference.q_load && model.characteristic == reference.characteristic &&
         model.q_min == reference.q_min && model.q_max == reference.q_max;
}

}  // namespace

struct KeptFactorisationPath::Correction {
  std::vector<int> unknowns;                 // E: the free unknowns of the changed nodes
  Eigen::MatrixXd d;                         // D
  std::vector<const SparseColumn*> w;        // W̃ = L⁻¹·P̃·E by columns (in the kept columns)
  std::vector<const SparseColumn*> rows;     // the rows of Eᵀ·Q̃·U⁻¹, transposed (likewise)
  Eigen::PartialPivLU<Eigen::MatrixXd> k;    // I + D·G
  Eigen::VectorXd small;
  std::vector<double> z;                     // between the two halves of a solve
  std::vector<double> dense;                 // a column of W̃ spread out, kept zero otherwise

  double row_times(int r, const std::vector<double>& x) const {
    const auto& row = *rows[r];
    double sum = 0;
    for (std::size_t p = 0; p < row.index.size(); ++p) sum += row.value[p] * x[row.index[p]];
    return sum;
  }
  // z ← z + a·W̃_q
  void add_column(int q, double a, std::vector<double>& x) const {
    const auto& column = *w[q];
    for (std::size_t p = 0; p < column.index.size(); ++p) x[column.index[p]] += a * column.value[p];
  }
};

// The columns of W̃ and rows of U⁻¹ of the reference's factors by unknown, the least recently used
// replaced.
struct KeptFactorisationPath::KeptColumns {
  struct Entry {
    int unknown = -1;
    long used = 0;
    SparseColumn w;
    SparseColumn row;
  };
  std::vector<Entry> entries;
  long uses = 0;

  void clear() { entries.clear(); }
  // Those of `unknowns`, solving the missing ones; false when an unknown is not in the factors.
  bool fetch(TriangularFactors& factors, const std::vector<int>& unknowns, std::vector<const SparseColumn*>& w,
             std::vector<const SparseColumn*>& rows) {
    ++uses;
    const std::size_t m = unknowns.size();
    entries.reserve(std::max(kKeptColumns, m));  // before any pointer into it is taken
    w.assign(m, nullptr);
    rows.assign(m, nullptr);
    for (std::size_t q = 0; q < m; ++q) {
      Entry* slot = nullptr;
      for (auto& e : entries) {
        if (e.unknown != unknowns[q]) continue;
        slot = &e;
        break;
      }
      if (!slot) {
        const int row = factors.row_position(unknowns[q]);
        const int column = factors.column_position(unknowns[q]);
        if (row < 0 || column < 0) return false;
        if (entries.size() < entries.capacity()) {
          slot = &entries.emplace_back();
        } else {
          for (auto& e : entries)
            if (e.used != uses && (!slot || e.used < slot->used)) slot = &e;
        }
        slot->unknown = unknowns[q];
        factors.forward_unit(row, slot->w);
        factors.transposed_backward_unit(column, slot->row);
      }
      slot->used = uses;
      w[q] = &slot->w;
      rows[q] = &slot->row;
    }
    return true;
  }
};

KeptFactorisationPath::KeptFactorisationPath()
    : correction_(std::make_unique<Correction>()), columns_(std::make_unique<KeptColumns>()) {
  jacobian_.use_block_triangular(false);
}
KeptFactorisationPath::~KeptFactorisationPath() = default;

KeptFactorisationPath::Relation KeptFactorisationPath::relate(const RegimeModel& model) {
  Relation relation;
  const auto& buses = model.buses();
  const auto& supplied = model.supplied();
  if (!kept_ || model.structure_version() != structure_version_ || buses.size() != buses_.size()) return relation;
  const std::size_t n = buses.size();
  std::size_t cut = 0;
  std::vector<int> held;
  for (std::size_t i = 0; i < n; ++i) {
    if (supplied[i] != supplied_[i]) {
      if (supplied[i]) return relation;  // newly supplied: unknowns the reference lacks
      ++cut;
      continue;
    }
    if (!supplied[i] || same_bytes(buses[i], buses_[i]) || same_equations(buses[i], buses_[i])) continue;
    if (!held_where_reference_holds_set_point(buses[i], buses_[i])) return relation;
    held.push_back(static_cast<int>(i));
  }
  if (!held.empty()) {
    relation.to_release = std::move(held);
    return relation;
  }
  // The rows of Y that can differ from the reference's: those that differed at the last relate and
  // those the model has summed anew since, when it assembled Y once in between; else every row. (The
  // checks above leave this untouched, so that a model relates the same once its held limits are
  // released.)
  const bool tracked = differing_known_ && model.assemblies() == related_assemblies_ + 1 && !model.rewrote_all_rows();
  differing_known_ = false;
  related_assemblies_ = model.assemblies();
  const auto& y = model.y();
  const auto& starts = model.structure().y_row_starts();
  const auto& columns = model.structure().y_columns();
  candidate_rows_.clear();
  if (tracked) {
    candidate_rows_ = differing_rows_;
    candidate_rows_.insert(candidate_rows_.end(), model.rewritten_rows().begin(), model.rewritten_rows().end());
    std::sort(candidate_rows_.begin(), candidate_rows_.end());
    candidate_rows_.erase(std::unique(candidate_rows_.begin(), candidate_rows_.end()), candidate_rows_.end());
  } else {
    candidate_rows_.resize(n);
    for (std::size_t i = 0; i < n; ++i) candidate_rows_[i] = static_cast<int>(i);
  }
  changed_.assign(n, 0);
  changed_nodes_.clear();
  differing_rows_.clear();
  const auto mark = [&](int node) {
    if (changed_[node]) return;
    changed_[node] = 1;
    changed_nodes_.push_back(node);
  };
  const auto in_both = [&](int node) { return supplied[node] && supplied_[node]; };
  bool many = false;
  for (const int i : candidate_rows_) {
    bool differs = false;
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      if (y[k] == y_[k]) continue;
      differs = true;
      if (many || !in_both(i) || !in_both(columns[k])) continue;
      mark(i);
      mark(columns[k]);
      many = changed_nodes_.size() > kMaxChangedNodes;
    }
    if (differs) differing_rows_.push_back(i);
  }
  differing_known_ = true;
  if (many) return relation;
  relation.related = true;
  if (changed_nodes_.size() + cut > kMaxChangedNodes) return relation;
  for (std::size_t i = 0; i < n; ++i) {
    if (supplied[i] || !supplied_[i]) continue;
    changed_[i] = 2;
    changed_nodes_.push_back(static_cast<int>(i));
  }
  relation.small = true;
  return relation;
}

void KeptFactorisationPath::keep(const RegimeModel& model) {
  if (model.structure_version() != structure_version_) jacobian_.reset();
  kept_ = true;
  factorised_ = false;
  columns_->clear();
  structure_version_ = model.structure_version();
  y_ = model.y();
  differing_rows_.clear();
  differing_known_ = true;
  related_assemblies_ = model.assemblies();
  buses_ = model.buses();
  generator_nodes_ = generator_nodes_of(buses_);
  supplied_ = model.supplied();
  state_ = model.state();
}

bool KeptFactorisationPath::factorise_reference(RegimeModel& model) {
  const auto& blocks = model.newton().jacobian_at(model.structure(), y_, buses_, state_);
  voltages_ = model.newton().voltages();
  injections_ = model.newton().injections();
  mismatch_ = model.newton().mismatch();
  blocks_ = blocks;
  if (jacobian_.select(model.structure(), buses_) != LuStatus::Ok || jacobian_.factor(blocks) != LuStatus::Ok ||
      jacobian_.extract(factors_) != LuStatus::Ok) {
    forget();
    return false;
  }
  factorised_ = true;
  columns_->clear();
  step_.assign(2 * buses_.size(), 0.0);  // the new factors may hold other unknowns
  return true;
}

bool KeptFactorisationPath::prepare_correction(RegimeModel& model) {
  auto& c = *correction_;
  c.unknowns.clear();
  for (const int i : changed_nodes_) {
    if (buses_[i].theta_free()) c.unknowns.push_back(2 * i);
    if (buses_[i].v_free()) c.unknowns.push_back(2 * i + 1);
  }
  const int m = static_cast<int>(c.unknowns.size());
  if (m == 0) return true;
  const auto at = [&](int unknown) {
    const auto it = std::find(c.unknowns.begin(), c.unknowns.end(), unknown);
    return it == c.unknowns.end() ? -1 : static_cast<int>(it - c.unknowns.begin());
  };
  // D: the blocks of ΔJ among the changed nodes at the reference solution.
  c.d.setZero(m, m);
  const auto add = [&](int row, int column, double value) {
    const int r = at(row);
    const int q = at(column);
    if (r >= 0 && q >= 0) c.d(r, q) += value;
  };
  const auto& y = model.y();
  const auto& starts = model.structure().y_row_starts();
  const auto& columns = model.structure().y_columns();
  for (const int i : changed_nodes_) {
    if (changed_[i] == 2) {
      // A cut node's row of the identity.
      for (int k = starts[i]; k < starts[i + 1]; ++k) {
        const int j = columns[k];
        if (!changed_[j]) continue;
        const double one = j == i ? 1.0 : 0.0;
        add(2 * i, 2 * j, one - blocks_.dp_dtheta(k));
        add(2 * i, 2 * j + 1, -blocks_.dp_dlnv(k));
        add(2 * i + 1, 2 * j, -blocks_.dq_dtheta(k));
        add(2 * i + 1, 2 * j + 1, one - blocks_.dq_dlnv(k));
      }
      continue;
    }
    Complex current(0, 0);
    for (int k = starts[i]; k < starts[i + 1]; ++k)
      if (changed_[columns[k]]) current += (y[k] - y_[k]) * voltages_[columns[k]];
    const Complex ds = voltages_[i] * std::conj(current);
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      const int j = columns[k];
      if (!changed_[j]) continue;
      const Complex t = voltages_[i] * std::conj((y[k] - y_[k]) * voltages_[j]);
      const bool diagonal = j == i;
      add(2 * i, 2 * j, (diagonal ? -ds.imag() : 0.0) + t.imag());
      add(2 * i, 2 * j + 1, (diagonal ? ds.real() : 0.0) + t.real());
      add(2 * i + 1, 2 * j, (diagonal ? ds.real() : 0.0) - t.real());
      add(2 * i + 1, 2 * j + 1, (diagonal ? ds.imag() : 0.0) + t.imag());
    }
  }
  // W̃, the rows, G = EᵀJ₀⁻¹E as their products and I + D·G.
  if (!columns_->fetch(factors_, c.unknowns, c.w, c.rows)) return false;
  if (c.dense.size() != static_cast<std::size_t>(factors_.size())) c.dense.assign(factors_.size(), 0.0);
  Eigen::MatrixXd g(m, m);
  for (int q = 0; q < m; ++q) {
    c.add_column(q, 1.0, c.dense);
    for (int r = 0; r < m; ++r) g(r, q) = c.row_times(r, c.dense);
    for (const int i : c.w[q]->index) c.dense[i] = 0.0;
  }
  const Eigen::MatrixXd k = Eigen::MatrixXd::Identity(m, m) + c.d * g;
  if (!k.allFinite()) return false;
  c.k.compute(k);
  const double rcond = c.k.rcond();
  return std::isfinite(rcond) && rcond > kMinCorrectionRcond;
}

void KeptFactorisationPath::corrected_solve(const std::vector<double>& mismatch, double negligible) {
  auto& c = *correction_;
  factors_.forward_without_negligible(mismatch, negligible, c.z, -1.0);
  const int m = static_cast<int>(c.unknowns.size());
  if (m > 0) {
    c.small.resize(m);
    for (int r = 0; r < m; ++r) c.small[r] = c.row_times(r, c.z);
    const Eigen::VectorXd t = c.k.solve(c.d * c.small);
    for (int q = 0; q < m; ++q) c.add_column(q, -t[q], c.z);
  }
  factors_.backward(c.z, step_);
}

bool KeptFactorisationPath::step_from_columns(const std::vector<double>& mismatch, double largest) {
  auto& c = *correction_;
  const int m = static_cast<int>(c.unknowns.size());
  if (m == 0) return false;
  double outside = 0;
  for (std::size_t r = 0; r < mismatch.size(); ++r)
    if (!changed_[r / 2]) outside = std::max(outside, std::abs(mismatch[r]));
  if (!(outside <= kNegligibleOutside * largest)) return false;
  c.small.resize(m);
  for (int r = 0; r < m; ++r) c.small[r] = -mismatch[c.unknowns[r]];
  const Eigen::VectorXd t = c.k.solve(c.small);
  c.z.assign(static_cast<std::size_t>(factors_.size()), 0.0);
  for (int q = 0; q < m; ++q) c.add_column(q, t[q], c.z);
  factors_.backward(c.z, step_);
  return true;
}

double KeptFactorisationPath::evaluate_start(RegimeModel& model) {
  const auto& structure = model.structure();
  const auto& y = model.y();
  auto& state = model.state();
  auto& newton = model.newton();
  const auto from_reference = [&] {
    return newton.evaluate_from_near_packed(structure, y, state, state_, voltages_, injections_, mismatch_,
                                            changed_rows_);
  };
  if (NewtonRaphson::near_same_state(state, state_)) return from_reference();
  // The reference's solution with the nodes cut off now at 0, as the model starts them.
  reference_start_ = state_;
  for (std::size_t i = 0; i < state.vm.size(); ++i) {
    if (state.vm[i] != 0) continue;
    reference_start_.vm[i] = 0;
    reference_start_.va[i] = 0;
  }
  stored_start_ = state;
  state = reference_start_;
  const double at_reference = from_reference();
  state = stored_start_;
  const double at_stored = newton.evaluate_near_packed(structure, y, state, state_, voltages_);
  if (at_stored <= at_reference || !std::isfinite(at_reference)) return at_stored;
  state = reference_start_;
  return from_reference();
}

std::optional<NrOutcome> KeptFactorisationPath::solve(RegimeModel& model, const NrOptions& options) {
  if (!factorised_ && !factorise_reference(model)) return std::nullopt;
  if (!prepare_correction(model)) return std::nullopt;
  const auto& structure = model.structure();
  const auto& y = model.y();
  const auto& buses = model.buses();
  auto& state = model.state();
  auto& newton = model.newton();
  const int n = structure.node_count();
  // The held entries stay 0: no step on the same factors writes them (the solves write the free
  // unknowns, the acceleration combines steps that are 0 there), so they need no clearing between
  // outages.
  if (step_.size() != 2 * static_cast<std::size_t>(n)) step_.assign(2 * static_cast<std::size_t>(n), 0.0);
  acceleration_.restart(step_.size());
  const int most_steps = std::min(kMaxSteps, options.max_iterations);
  NrOutcome out;
  // Equations that relate to the reference with no node cut off are the same in every such model: a
  // packing of the last outage's still holds while nothing specified others since.
  const bool cuts = std::any_of(changed_nodes_.begin(), changed_nodes_.end(), [&](int i) { return changed_[i] == 2; });
  if (cuts || newton.specifications() != packed_at_) {
    newton.pack(buses);
    packed_at_ = cuts ? -1 : newton.specifications();
  }
  const auto& starts = structure.y_row_starts();
  const auto& columns = structure.y_columns();
  changed_rows_ = changed_nodes_;
  for (const int i : changed_nodes_) {
    if (changed_[i] != 2) continue;
    for (int k = starts[i]; k < starts[i + 1]; ++k)
      if (!changed_[columns[k]]) changed_rows_.push_back(columns[k]);
  }
  double largest = evaluate_start(model);
  start_ = state;
  double before = 2 * largest / kSlowestTwoStepRate;  // the first step is held to reducing it
  bool bumped = false;
  bool checked_limits = false;  // reactive_check_ prepared for this model's buses
  while (std::isfinite(largest)) {
    const bool small = largest < std::max(options.tolerance_pu, kReactiveLimitCheckBelow);
    // The node equations are the reference's, generator flags included.
    if (small && !checked_limits) {
      reactive_check_.prepare(buses, generator_nodes_, options.tolerance_pu);
      checked_limits = true;
    }
    if (small && !reactive_check_.hold(buses, newton.injections(), state)) break;
    // A start taken over from the reference is evaluated in full before it counts as the solution.
    if (largest < options.tolerance_pu && out.iterations == 0)
      largest = newton.evaluate_near_packed(structure, y, state, state_, voltages_);
    if (largest < options.tolerance_pu) {
      out.code = RegimeCode::Converged;
      out.max_mismatch_pu = largest;
      return out;
    }
    if (out.iterations >= most_steps) break;
    const auto& mismatch = newton.mismatch();
    if (out.iterations > 0 || !step_from_columns(mismatch, largest))
      corrected_solve(mismatch, kNegligibleShareOfTolerance * options.tolerance_pu);
    acceleration_.accelerate(step_);
    const double two_before = before;
    before = largest;
    largest = newton.take_step_packed(structure, y, state, step_);
    ++out.iterations;
    if (largest < before && largest < kSlowestTwoStepRate * two_before) continue;
    // One step that does not reduce the mismatch enough is let pass while it stays within a few times the
    // mismatch before it (the acceleration often takes the next one down); the step after it is held to
    // halving the mismatch of two steps before it.
    if (bumped || !(largest < kMostBump * before)) break;
    bumped = true;
    before = two_before;
  }
  state = start_;
  return std::nullopt;
}

}  // namespace velto::engine
