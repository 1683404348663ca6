#pragma once
// What the power-balance section of the note reads through the calculation: the result file, the SIPR
// workbook and the PNG charts.

#include "domain/explanatory_notes/notes/ur_fill/bm_section_builder/bm_section_builder.h"

namespace velto::bm {

notes::BmNoteSources bm_note_sources();

}  // namespace velto::bm
