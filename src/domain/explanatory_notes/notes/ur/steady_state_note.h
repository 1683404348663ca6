#pragma once
// The explanatory note of a steady-state study: introduction, calculation conditions and initial
// data, the violations of every scheme type, the table sections the result options registered and
// the conclusion, followed by the lettered appendices. With `only_base` it builds only its results
// part, which the calc run uses to create the drawings the note will cite.

#include <cstddef>
#include <optional>
#include <string>

#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/explanatory_notes/notes/ur/note_findings.h"
#include "domain/explanatory_notes/notes/ur_fill/note_config_parser.h"

namespace velto::notes {

class DataOverloadUR;

class SteadyStateNote : public ExplanatoryNoteWithAppendices {
 public:
  SteadyStateNote();

  // NoteNotInitializedError before initialize; TypeError for another configuration record; the
  // configuration errors; ValidationError when the selection keeps no model.
  void generate() override;

  const std::optional<NoteConfiguration>& parsed_config() const { return parsed_; }

 private:
  DataOverloadUR& source() const;
  // `position` counts the scheme-type sections from 0, giving the section's number.
  void add_scheme_type_section(const std::string& code, std::size_t position);
  // Unset when there are no figures to cite.
  std::optional<std::string> pictures_letter() const;
  // Unset when the appendices the run gave hold no tables.
  std::optional<std::string> tables_letter() const;

  NoteConfigParser parser_;
  std::optional<NoteConfiguration> parsed_;
  NoteFindings findings_;
};

}  // namespace velto::notes
