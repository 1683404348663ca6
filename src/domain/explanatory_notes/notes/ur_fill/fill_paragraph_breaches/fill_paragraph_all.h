#pragma once
// The all-violations narrative of one scheme type: every violation, by situation name, then by
// regime model, models of one temperature with nested violations merged under their worst model.

#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/base_classes.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"

namespace velto::notes {

struct FillForAllBreachOptions {
  bool group_by_temperature = true;
  bool merge_equivalent_srs = true;  // carried; situations are always joined by equal name
  bool create_drawings = true;
  std::vector<std::string> additional_files;
  Node data_panel_drawings;  // mapping or null
  // Makes the missing drawings of the cited situations; empty: the installed one.
  EnsureSituationDrawings ensure_drawings;
};

class FillForAllBreach final : public FillForAllBreachBase {
 public:
  FillForAllBreach(SharedInfoManager mg_info, SharedBreachManager mg_all_breach, FillForAllBreachOptions options = {});

  const FillForAllBreachOptions& options() const { return options_; }

 protected:
  // With create_drawings on, asks for the drawings of every cited situation (source "ПЗ"), ignores
  // any failure, and drops the drawing cache so that new numbers are read.
  bool _prepare(const BreachesCollection& breaches, const std::string& type_srs) override;
  void _build_document(SectionBase& section, const BreachesCollection& breaches, const DrawingCache& drawing_cache,
                       const std::string& type_srs) override;

 private:
  FillForAllBreachOptions options_;
};

}  // namespace velto::notes
