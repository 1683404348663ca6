// A real study through the program's own run path and pool: pglib_opf_case2383wp_k imported as
// grid_import does (every branch controlled and switchable, ratings as permissible currents) as a
// winter maximum; the normal scheme and the single outage of every branch from the combinations card,
// about 1,000 repair-with-outage pairs of neighbouring 220 kV and higher branches from an outage
// workbook card; every result card of the shipped calc task but the drawings (the model has no
// graphics). Reports the wall time of each step as the run logs it, each process's peak memory and
// the sizes written. Run by hand: build-tests/bench/bench_real_size_study [pairs]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "application/child_process_parts.h"
#include "application/modules/calc_disables_steps.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/task/data_panel.h"
#include "core/enum/enum.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/log_capture.h"
#include "support/matpower/imported_model.h"
#include "support/regime/network_workspace.h"
#include "support/temp_base_folder.h"
#include "support/temp_dir.h"
#include "support/test_rm_tasks.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace {

using namespace velto;
namespace stdfs = std::filesystem;

// Gives "5,7" for parallel number 0 and "5,7,2" for parallel number 2. The same text goes into the
// workbook cells and serves to compare branches, so its form must stay one and the same.
std::string branch_key(const engine::NetworkBranch& branch) {
  std::string key = std::to_string(branch.from) + "," + std::to_string(branch.to);
  if (branch.parallel) key += "," + std::to_string(branch.parallel);
  return key;
}

// Repair of one branch with the outage of another that shares a node with it, both 220 kV or higher,
// in node order; at most `wanted`.
std::vector<std::pair<std::string, std::string>> neighbouring_pairs(const engine::Network& network, std::size_t wanted) {
  // Branches name their ends by node number, so voltages are looked up by number. The lookup uses
  // at(), which throws if a branch ends at a node missing from the list.
  std::map<std::int64_t, double> kv;
  for (const auto& node : network.nodes) kv[node.number] = node.nominal_kv;
  std::map<std::int64_t, std::vector<std::string>> at_node;
  for (const auto& branch : network.branches) {
    // A nonzero state leaves the branch out, as does a lower end below 220 kV: a 400/110
    // transformer is dropped and a 400/220 one stays.
    if (branch.state != 0 || std::min(kv.at(branch.from), kv.at(branch.to)) < 220.0) continue;
    // The key is filed under both ends, so the branch meets its neighbours at either node.
    at_node[branch.from].push_back(branch_key(branch));
    at_node[branch.to].push_back(branch_key(branch));
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // The map runs by rising node number, which makes the list repeatable. Pairs are ordered, repair
  // first: three branches at a node give six pairs. Two parallel branches with different keys
  // share both nodes, so their pairs come up twice.
  for (const auto& [node, keys] : at_node)
    for (const auto& repair : keys)
      for (const auto& outage : keys) {
        if (repair == outage) continue;
        // Tested before adding, so a wanted count of 0 gives an empty list. A network with too few
        // neighbours returns fewer pairs than asked.
        if (pairs.size() == wanted) return pairs;
        pairs.emplace_back(repair, outage);
      }
  return pairs;
}

void write_outage_workbook(const stdfs::path& path, const std::vector<std::pair<std::string, std::string>>& pairs) {
  auto book = xlsx::Workbook::create();
  auto& sheet = book.add_sheet("Ремонты");
  // The order of the captions fixes the columns. The rows below fill columns 1, 2 and 4 by number,
  // so moving a caption means changing those numbers too.
  const char* captions[] = {"АО",          "Ключ откл.",       "Схема при отключении", "Ключ рем.1",
                            "Ремонтная схема1", "Ключ рем.2", "Ремонтная схема2"};
  // Rows and columns count from 1 here, hence c + 1 and data from row 2.
  for (std::uint32_t c = 0; c < 7; ++c) sheet.set_value(1, c + 1, std::string(captions[c]));
  std::uint32_t row = 2;
  for (const auto& [repair, outage] : pairs) {
    sheet.set_value(row, 1, "Ремонт " + repair + ", отключение " + outage);
    // The outage key goes before the repair key in the sheet, the reverse of their order in the
    // pair.
    sheet.set_value(row, 2, outage);
    sheet.set_value(row, 4, repair);
    ++row;
  }
  book.save(path);
}

// The shipped calc task: its drawings card out, its combinations card without repairs, the outage
// workbook card after it.
TaskAll study_task(const stdfs::path& source, const stdfs::path& workbook) {
  TaskAll shipped;
  for (auto& entry : test::test_rm_tasks())
    if (entry.file_name == "Тестовое задание.calc") shipped = entry.task;
  // A second copy, so the shipped cards can still be read while the task's own set is emptied and
  // built again.
  TaskAll task = shipped;
  task.panels = TaskPanels{};
  // Cards are numbered afresh from 0 as they are added, so neither the dropped card nor the
  // inserted one leaves a gap or a repeated number.
  int number = 0;
  const auto add = [&](const std::string& name, yaml::Node values) {
    task.panels.add(DataPanel::get_key(number++, name), std::move(values));
  };
  for (const auto& panel : shipped.panels.entries()) {
    // The card's name is what follows the first space of its key. With no space, npos + 1 wraps to
    // 0 and the whole key is taken.
    const std::string name = panel.key.substr(panel.key.find(' ') + 1);
    if (name == enum_value(NamePanelOptionsCalc::RG2_DRAWINGS)) continue;
    yaml::Node values = *panel.values;
    if (name != enum_value(NamePanelDisableCalc::COMB)) {
      add(name, std::move(values));
      continue;
    }
    // Repairs come from the workbook card added below, so the combinations card must not produce
    // its own.
    values.set("REPAIR", false);
    add(name, values);
    // The workbook card takes its four panel flags from the combinations card, so both sets of
    // outages are treated under the same flags.
    yaml::Node excel = yaml::Node::mapping();
    for (const char* flag : {"SELECTION_PANEL", "DISABLE_PANEL", "EXPLANATION_PANEL", "VISIBILITY_PANEL"})
      excel.set(flag, values[flag]);
    excel.set("PATH_XL", text::path_text(workbook));
    excel.set("SHEETS", "*");
    add(std::string(enum_value(NamePanelDisableCalc::XL)), std::move(excel));
  }
  task.source = yaml::Node::mapping({{"SOURCE_TYPE", "FOLDER"},
                                     {"FOLDER_ALL", ""},
                                     {"FOLDER", text::path_text(source)},
                                     {"FILE", ""},
                                     {"exclusions_enabled", false},
                                     {"exclusions_path", ""}});
  // The current user settings are the base and one path is replaced, so other settings of the user
  // can affect the measured times.
  yaml::Node settings = USER.to_dict();
  settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
  task.settings = settings;
  return task;
}

struct Step {
  double seconds = 0;
  // Text, because the log pattern also admits "?" in place of a number.
  std::string peak_mb;  // the process's peak when the step ended
};

// "step: 12.34 с, пиковая память 300 МБ" lines of a log text, summed per step.
std::map<std::string, Step> logged_steps(const std::string& text) {
  // The name cannot contain "|" or "]", so a match starts after the last of these before the
  // timing, which cuts off a log prefix. The seconds need a decimal point.
  static const std::regex line(R"(([^|\]\n]+?): ([0-9]+\.[0-9]+) с, пиковая память ([0-9?]+) МБ)");
  std::map<std::string, Step> steps;
  std::istringstream in(text);
  std::string each;
  std::smatch match;
  while (std::getline(in, each))
    if (std::regex_search(each, match, line)) {
      std::string step = match[1];
      // What stands before the last "- " is dropped as well: "calc - load" becomes "load".
      if (const auto dash = step.rfind("- "); dash != std::string::npos) step = step.substr(dash + 2);
      // Times add up while the peak is overwritten: lines of 1.50 s and 2.25 s give 3.75 s with
      // the second line's peak. Over several joined logs that is the peak from the last one read.
      steps[step].seconds += std::stod(match[2]);
      steps[step].peak_mb = match[3];
    }
  return steps;
}

// A file that cannot be opened yields an empty string.
std::string read_all(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double megabytes(std::uintmax_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  build_process_config();
  // Stands before the argument is read as a pair count and before folders are made, so a worker
  // launch is dealt with first.
  run_worker_if_requested(argc, argv, {register_child_process_parts});
  // The argument must start with a number; std::stoul throws otherwise.
  const std::size_t wanted_pairs = argc > 1 ? std::stoul(argv[1]) : 1000;

  test::TempBaseFolder base;
  ModuleRegistry::register_defaults();
  install_calc_disables_steps();
  // Holds the model and the workbook that the task refers to by path, so it has to outlive the
  // run.
  test::TempDir work("velto-real-study");
  const stdfs::path source = work / "rm";
  stdfs::create_directories(source);
  const auto model = test::write_imported_model(test::grids_dir() / "pglib_opf_case2383wp_k.m",
                                                source / text::to_path("Зимний максимум 2026.rg2"));
  // Pairs are taken from the very network that was written out, so their keys name branches of the
  // model being calculated.
  const auto pairs = neighbouring_pairs(model.network, wanted_pairs);
  const stdfs::path workbook = work / text::to_path("Ремонты.xlsx");
  write_outage_workbook(workbook, pairs);
  std::printf("case2383wp: %zu branches switched one at a time, %zu repair-with-outage pairs\n", model.switched,
              pairs.size());

  std::string main_log;
  // The clock starts before the task is built, so the whole-run figure includes that small share.
  const auto start = std::chrono::steady_clock::now();
  CalculationResult result;
  {
    test::LogCapture capture;
    result = CalculationService::execute("calc", study_task(source, workbook));
    // The text must be copied out before the capture ends with this block.
    main_log = capture.text();
  }
  const std::chrono::duration<double> whole = std::chrono::steady_clock::now() - start;
  if (!result.success || !result.results_dir) {
    std::printf("the run failed: %s\n%s\n", result.message.c_str(), result.traceback_text.c_str());
    return 1;
  }

  // The capture above covers this process; lines of the model processes are gathered from their
  // own log files. Without the logs folder this stays empty and their rows are missing from the
  // report.
  std::string child_log;
  const stdfs::path logs = *result.results_dir / text::to_path("Данные") / text::to_path("logs");
  if (stdfs::is_directory(logs))
    for (const auto& entry : stdfs::directory_iterator(logs))
      if (text::path_text(entry.path().filename()).starts_with("process_")) child_log += read_all(entry.path());

  std::printf("\nwall time, s (and the process's peak memory after the step, MB)\n");
  const auto child_steps = logged_steps(child_log);
  for (const auto& [step, each] : child_steps)
    std::printf("  model process | %-45s %8.2f %6s\n", step.c_str(), each.seconds, each.peak_mb.c_str());
  // Main-process steps under 0.01 s are left out, while the model processes' steps are printed
  // whatever their length.
  for (const auto& [step, each] : logged_steps(main_log))
    if (each.seconds >= 0.01)
      std::printf("  main process  | %-45s %8.2f %6s\n", step.c_str(), each.seconds, each.peak_mb.c_str());
  std::printf("  whole run                                                      %8.2f\n", whole.count());
  // Skipped when the step was not logged or took zero time, which avoids dividing by zero. A 60 s
  // run with 40 s in the loop prints 1.50; the loop time is summed over the model processes.
  if (const auto loop = child_steps.find("Расчет СРС модели"); loop != child_steps.end() && loop->second.seconds > 0)
    std::printf("  whole run / loop                                               %8.2f\n",
                whole.count() / loop->second.seconds);

  std::printf("\npeak memory, MB\n");
  static const std::regex peak_line(R"(Пиковая память процесса ([^:]+): ([0-9]+) МБ)");
  // Goes through the joined logs and prints a row for each match, so a peak that is not a number
  // has no row.
  for (std::sregex_iterator it(child_log.begin(), child_log.end(), peak_line), end; it != end; ++it)
    std::printf("  %-60s %8s\n", (*it)[1].str().c_str(), (*it)[2].str().c_str());
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  // Linux gives ru_maxrss in kilobytes, so 307200 prints as 300. RUSAGE_SELF leaves child
  // processes out.
  std::printf("  %-60s %8ld\n", "main process", self.ru_maxrss / 1024);

  std::printf("\nwritten, MB\n");
  std::uintmax_t total = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(*result.results_dir)) {
    if (!entry.is_regular_file()) continue;
    // Small files count towards the total though they get no row of their own below 64 KB, so the
    // rows can add up to less than the last line.
    total += entry.file_size();
    if (entry.file_size() >= 64 * 1024)
      std::printf("  %-70s %8.1f\n", text::path_text(stdfs::relative(entry.path(), *result.results_dir)).c_str(),
                  megabytes(entry.file_size()));
  }
  std::printf("  %-70s %8.1f\n", "all files of the run", megabytes(total));
  return 0;
}
