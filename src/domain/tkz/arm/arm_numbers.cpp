/*
 * Renumbers the nodes whose arm_num is not a whole number, first to a number computed from the
 * text and then, if a reference model is given, to the number that model uses for the same text.
 * Both passes collect the nodes before changing anything and make each change through one helper
 * that refuses a number already taken. The second pass matches by arm_num, not by node number, so
 * it works on top of the first. An exception part way leaves the changes already made in the
 * model.
 */
#include "domain/tkz/arm/arm_numbers.h"


#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/crypto/digest.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto::tkz {
namespace {

const auto& arm_numbers_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.arm");
  return log;
}

struct LetteredNode {
  std::int64_t ny = 0;
  std::string arm_num;  // trimmed
};

// The lettered nodes of the node table under its current selection, in table order.
std::vector<LetteredNode> lettered_nodes(rastr::RastrModel& rm) {
  std::vector<LetteredNode> nodes;
  for (const Row& row : rm.tb->node().get_array("ny,arm_num")) {
    std::string arm(text::strip(as_text(row[1])));
    // The emptiness test is needed because is_not_convertible_to_int is also true for a blank
    // text, which would give all nodes without a designation one number.
    if (!arm.empty() && is_not_convertible_to_int(arm)) nodes.push_back({as_int(row[0]), std::move(arm)});
  }
  return nodes;
}

// Read from the model at each call, since every renumbering changes the set.
std::set<std::int64_t> all_node_numbers(rastr::RastrModel& rm) {
  std::set<std::int64_t> numbers;
  for (const Row& row : rm.tb->node().get_array("ny", std::string())) numbers.insert(as_int(row[0]));
  return numbers;
}

// A number that another node holds would merge two nodes' branches and generators under one number.
void renumber(rastr::RastrModel& rm, std::int64_t from, std::int64_t to, const std::set<std::int64_t>& in_use) {
  // in_use holds numbers as they were before the pass, so one stays refused after its node has
  // moved on; the fresh read covers all nodes present now.
  if (in_use.contains(to) || all_node_numbers(rm).contains(to))
    throw ValueError(std::to_string(to) + " уже имеется в РМ");
  arm_numbers_logger()->info("{}", rm.skey->edit_key(std::to_string(from), std::to_string(to), true));
}

}  // namespace

// "12" and " -12 " give false, "12A" gives true.
bool is_not_convertible_to_int(std::string_view text) {
  const std::string_view trimmed = text::strip(text);
  return trimmed.empty() || !text::try_parse_int(trimmed);
}

// The trim makes " 12A" and "12A" give the same number. The result lies between 900,000,000 and
// 999,999,999; different texts can share a number, and renumber then throws.
std::int64_t string_to_unique_number(std::string_view text) {
  const std::string_view trimmed = text::strip(text);
  const std::vector<unsigned char> digest = crypto::digest_of(crypto::DigestKind::md5, trimmed);
  if (digest.size() < 4) throw RuntimeError("MD5 недоступен");
  // Widening before the shift keeps the top byte out of the sign bit of an int. Bytes 1, 2, 3, 4
  // make 16,909,060 and so the number 916,909,060.
  const std::uint32_t head = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                             (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
  return 900'000'000 + static_cast<std::int64_t>(head % 100'000'000u);
}

bool set_from_hash(rastr::RastrModel& rm) {
  const auto nodes = lettered_nodes(rm);
  if (nodes.empty()) {
    arm_numbers_logger()->info("В РМ отсутствуют узлы с arm_num содержащими буквы");
    return false;
  }
  for (const LetteredNode& node : nodes) {
    const std::int64_t number = string_to_unique_number(node.arm_num);
    // Nodes that already have their number are skipped, since renumber would find it taken by the
    // node itself; a second run therefore changes nothing.
    if (number != node.ny) renumber(rm, node.ny, number, {});
  }
  return true;
}

void set_from_rm(rastr::RastrModel& rm, const std::string& path_rm_ny_arm) {
  const auto nodes = lettered_nodes(rm);
  std::set<std::int64_t> in_use;
  for (const LetteredNode& node : nodes) in_use.insert(node.ny);

  rastr::RastrModelTKZ reference(text::to_path(path_rm_ny_arm));
  reference.fl.load();
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;  // (model number, reference number)
  for (const LetteredNode& ref : lettered_nodes(reference)) {
    for (const LetteredNode& node : nodes) {
      // Pairs that already agree are left out for the same reason.
      if (node.arm_num == ref.arm_num && node.ny != ref.ny) pairs.emplace_back(node.ny, ref.ny);
    }
  }
  if (pairs.empty()) {
    arm_numbers_logger()->info("В РМ узлы с arm_num содержащими буквы имеют верные номера");
    return;
  }
  for (const auto& [from, to] : pairs) renumber(rm, from, to, in_use);
}

void change_ny_arm(rastr::RastrModel& rm, const std::string& path_rm_ny_arm) {
  // The computed numbers come first, so a lettered node without a counterpart in the reference
  // keeps one.
  if (!set_from_hash(rm)) return;
  const std::string path(text::strip(path_rm_ny_arm));
  if (path.empty()) return;
  fs::check_path(path);
  set_from_rm(rm, path);
}

}  // namespace velto::tkz
