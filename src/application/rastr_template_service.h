#pragma once
// The set-up of the program's own fields in the calculation package's templates, per target: the
// field workbook "add fields {mark}.xlsx" of the help folder "шаблоны" applied to the templates named
// by the user settings, with one workspace for all targets. Never raises: every failure ends up in
// its target's result.

#include <string>
#include <vector>

#include "infrastructure/rastr/rg2_template_updater.h"

namespace velto {

struct TemplateTarget {
  std::string key;         // short identifier used by the GUI
  std::string label;       // shown to the user
  std::string excel_mark;  // the workbook suffix
  std::string load_attr;   // setting of section common holding the template loaded as the main one
  std::vector<std::string> save_attrs;  // settings of the templates changed and saved, in order
};

const std::vector<TemplateTarget>& TEMPLATE_TARGETS();
// The target of a key, or null.
const TemplateTarget* target_by_key(const std::string& key);

struct TargetResult {
  TemplateTarget target;
  bool ok = false;
  std::string error;
  std::vector<rastr::templates::TableResult> tables;
  const std::string& label() const { return target.label; }
  int added_count() const;
};

class RastrTemplateService {
 public:
  // One result per known key, in the order given; unknown keys are ignored.
  static std::vector<TargetResult> configure(const std::vector<std::string>& keys);
  // "✔ {label}: добавлено полей — {n}." or "✖ {label}: ошибка — {error}" per result, one per line;
  // "Не выбрано ни одного шаблона." without results.
  static std::string build_report(const std::vector<TargetResult>& results);
};

}  // namespace velto
