#pragma once
// The note kinds beside the steady-state one: short-circuit currents (with and without appendices),
// single-sided switching of lines and static stability. Their sections and wording are fixed; they
// read their data from a source that answers requests ({"type": ..., "year": ...}).

#include <string>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/core/base_with_appendices.h"

namespace velto::notes {

// The data source these notes ask: one answer (a mapping or a list) per request mapping.
class QueryDataSource : public IDataSource {
 public:
  virtual Node query(const Node& request) = 0;
};

class ShortCircuitTable : public TableBase {
 public:
  using TableBase::TableBase;
};

class EquipmentCheckTable : public TableBase {
 public:
  using TableBase::TableBase;
};

class TechnicalRequirementsTable : public TableBase {
 public:
  using TableBase::TableBase;
  // The header, then one row per object and parameter: name, voltage, parameter, value.
  void populate_from_data(const Node& requirements);
};

class ShortCircuitNote : public ExplanatoryNoteBase {
 public:
  void generate() override;
  Node requirements = Node::map();  // {"objects": [...]}, filled by nobody yet
};

class ShortCircuitNoteWithAppendices : public ExplanatoryNoteWithAppendices {
 public:
  void generate() override;
  Node requirements = Node::map();
};

class SingleSidedModeNote : public ExplanatoryNoteBase {
 public:
  void generate() override;
  Node data;  // the source's answer, kept unused
};

class StaticStabilityNote : public ExplanatoryNoteBase {
 public:
  void generate() override;
  Node data;
};

}  // namespace velto::notes
