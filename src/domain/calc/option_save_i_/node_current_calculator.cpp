/*
 * Works out the currents of controlled nodes and of the clusters that switches make of them.
 * Clusters are found by union-find over the switch branches; a cluster's current then adds up the
 * inflow of its nodes and takes off the switches inside it. Node sums come either from
 * get_sum_i_for_ny, which can log its table, or ready-made from sums_by_node, which must have been
 * given the same branches.
 */
#include "domain/calc/option_save_i_/node_current_calculator.h"

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "core/text/number_text.h"

namespace velto {
namespace {

std::string joined(const std::vector<std::int64_t>& numbers, const char* separator) {
  std::string out;
  for (std::int64_t n : numbers) out += (out.empty() ? "" : separator) + std::to_string(n);
  return out;
}

// Union-find over node numbers: a node met first becomes its own parent, paths are compressed, and
// joining x and y hangs the root of x under the root of y.
class NodeUnion {
 public:
  // An unseen node is registered even by a mere lookup. order_ keeps the order of first meeting,
  // which the unordered map cannot give, and so makes the cluster order repeatable.
  std::int64_t find(std::int64_t x) {
    auto it = parent_.find(x);
    if (it == parent_.end()) {
      parent_.emplace(x, x);
      order_.push_back(x);
      return x;
    }
    std::int64_t root = x;
    while (parent_[root] != root) root = parent_[root];
    // The second pass hangs each node on the way directly under the root; the old parent is saved
    // first, or the walk would lose its path. With 1 under 2 and 2 under 3, find(1) returns 3 and
    // leaves 1 under 3.
    while (parent_[x] != root) {
      const std::int64_t next = parent_[x];
      parent_[x] = root;
      x = next;
    }
    return root;
  }
  void unite(std::int64_t x, std::int64_t y) {
    // x is looked up before y, so a new pair enters order_ as ip, then iq.
    const std::int64_t rx = find(x), ry = find(y);
    if (rx != ry) parent_[rx] = ry;
  }
  const std::vector<std::int64_t>& order() const { return order_; }

 private:
  std::unordered_map<std::int64_t, std::int64_t> parent_;
  std::vector<std::int64_t> order_;
};

}  // namespace

// controlled_ is filled from nodes_, not from the parameter, which has been moved from by then.
// This relies on nodes_ being declared before controlled_.
NodeCurrentCalculator::NodeCurrentCalculator(std::vector<std::int64_t> nodes, std::map<std::int64_t, std::string> names,
                                             std::string start_current, std::string end_current,
                                             std::shared_ptr<spdlog::logger> logger)
    : nodes_(std::move(nodes)),
      controlled_(nodes_.begin(), nodes_.end()),
      names_(std::move(names)),
      start_current_(std::move(start_current)),
      end_current_(std::move(end_current)),
      logger_(logger ? std::move(logger) : log::get("velto.domain.calc.option_save_i.node")) {}

// With nodes 1 to 4 controlled and switches 1-2 and 2-3, the result is the single cluster {1, 2,
// 3}; node 4 is never entered in the union. A switch to an uncontrolled node joins nothing.
std::vector<std::vector<std::int64_t>> NodeCurrentCalculator::find_switch_clusters(
    const std::vector<NodeBranch>& branches) const {
  NodeUnion joined_nodes;
  for (const NodeBranch& branch : branches)
    if (branch.tip == 2 && is_controlled(branch.ip) && is_controlled(branch.iq)) joined_nodes.unite(branch.ip, branch.iq);
  std::vector<std::int64_t> roots;
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> groups;
  for (std::int64_t node : joined_nodes.order()) {
    const std::int64_t root = joined_nodes.find(node);
    auto [it, fresh] = groups.try_emplace(root);
    if (fresh) roots.push_back(root);
    it->second.push_back(node);
  }
  std::vector<std::vector<std::int64_t>> clusters;
  // A switch with the same node at both ends registers that node alone; the size check drops such
  // a group.
  for (std::int64_t root : roots)
    if (groups[root].size() > 1) clusters.push_back(std::move(groups[root]));
  if (!clusters.empty() && logger_->should_log(spdlog::level::info)) {
    VLOG_INFO(logger_, "Найдено кластеров: {}", clusters.size());
    for (std::size_t i = 0; i < clusters.size(); ++i) {
      // Sorted on a copy for the log, so the returned clusters keep the order of meeting.
      std::vector<std::int64_t> sorted = clusters[i];
      std::sort(sorted.begin(), sorted.end());
      std::string info;
      for (std::int64_t ny : sorted) {
        const auto name = names_.find(ny);
        info += (info.empty() ? "" : ", ") + std::to_string(ny) + " (" + (name != names_.end() ? name->second : "") + ")";
      }
      VLOG_INFO(logger_, "Кластер {}: {}", i + 1, info);
    }
  }
  return clusters;
}

double NodeCurrentCalculator::get_sum_i_for_ny(const std::vector<NodeBranch>& branches, std::int64_t ny) const {
  double sum = 0.0;
  const bool detailed = logger_->should_log(spdlog::level::info);
  std::string table;
  for (const NodeBranch& branch : branches) {
    if (branch.ip != ny && branch.iq != ny) continue;
    double contribution = 0.0;
    // Only the receiving end gets a current. For branch 10-20 with start 100, end 98 and pl_ip 50,
    // node 20 gets 98 and node 10 gets 0; with pl_ip -50, node 10 gets 100 and node 20 nothing. A
    // power of exactly 0 counts as flowing to iq.
    if (branch.iq == ny && branch.pl_ip >= 0) contribution = branch.i_end;
    else if (branch.ip == ny && branch.pl_ip < 0) contribution = branch.i_start;
    sum += contribution;
    if (detailed)
      table += "\n  " + std::to_string(branch.ip) + "-" + std::to_string(branch.iq) + "(" + std::to_string(branch.np) +
               ") pl_ip=" + text::format_fixed(branch.pl_ip, 1) + " " + start_current_ + "=" +
               text::format_fixed(branch.i_start, 1) + " " + end_current_ + "=" + text::format_fixed(branch.i_end, 1) +
               " вклад=" + text::format_fixed(contribution, 1);
  }
  if (detailed) VLOG_INFO(logger_, "Узел {}: сумма токов {} А{}", ny, text::format_fixed(sum, 1), table);
  return sum;
}

// Must test the same level as `detailed` in get_sum_i_for_ny: it tells a caller whether using
// ready-made sums would lose those tables.
bool NodeCurrentCalculator::logs_node_sums() const { return logger_->should_log(spdlog::level::info); }

std::unordered_map<std::int64_t, double> NodeCurrentCalculator::sums_by_node(
    const std::vector<NodeBranch>& branches) const {
  // As get_sum_i_for_ny: a branch gives its end current to iq when its active power flows from ip to iq,
  // its start current to ip when the power flows the other way (a power that is no number gives nothing);
  // adding the zero it gives its other end would change no sum.
  std::unordered_map<std::int64_t, double> sums;
  // operator[] starts a new node at 0.0. Uncontrolled nodes get entries too, as no filter is
  // applied here.
  for (const NodeBranch& branch : branches) {
    if (branch.pl_ip >= 0) sums[branch.iq] += branch.i_end;
    else if (branch.pl_ip < 0) sums[branch.ip] += branch.i_start;
  }
  return sums;
}

// An internal switch brings its current to one of the cluster's own nodes, where it would count a
// second time. If node 1 receives 300 from outside and passes 100 to node 2 through a switch, the
// node sums give 400 and the cluster carries 300.
std::int64_t NodeCurrentCalculator::get_cluster_current(const std::vector<NodeBranch>& branches,
                                                        const std::vector<std::int64_t>& cluster,
                                                        const std::unordered_map<std::int64_t, double>* sums) const {
  const std::set<std::int64_t> members(cluster.begin(), cluster.end());
  double total = 0.0;
  for (std::int64_t ny : cluster) {
    if (!sums) {
      total += get_sum_i_for_ny(branches, ny);
      continue;
    }
    // A node absent from the sums received no current and counts as 0.
    const auto found = sums->find(ny);
    total += found == sums->end() ? 0.0 : found->second;
  }
  double internal = 0.0;
  for (const NodeBranch& branch : branches) {
    if (branch.tip != 2 || !members.count(branch.ip) || !members.count(branch.iq)) continue;
    // The larger end is taken off by magnitude, while the node sum took the receiving end, so the
    // two can differ slightly.
    const double switch_i = std::max(std::abs(branch.i_start), std::abs(branch.i_end));
    VLOG_DEBUG(logger_, "Внутренний выключатель {}-{}: ток {:.1f} А", branch.ip, branch.iq, switch_i);
    internal += switch_i;
  }
  // A single node sum that is no number spoils the whole total; the cluster then counts as 0 and a
  // warning is logged.
  const auto whole = text::round_to_whole(total - internal);
  if (!whole) VLOG_WARN(logger_, "Кластер: ток {} А не является числом, принят 0", text::float_repr(total - internal));
  const std::int64_t current = whole.value_or(0);
  if (logger_->should_log(spdlog::level::info)) {
    const std::vector<std::int64_t> sorted(members.begin(), members.end());
    VLOG_INFO(logger_, "Кластер [{}]: сумма узлов {:.1f} А - внутренние выключатели {:.1f} А = {} А",
              joined(sorted, ", "), total, internal, current);
  }
  // The subtraction can exceed the node sums: a sum of 98 less a switch of 100 gives -2, returned
  // as 0. The log line above shows the value before this limit.
  return std::max<std::int64_t>(current, 0);
}

}  // namespace velto
