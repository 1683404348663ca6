#pragma once
// The drawing services that the equipment-selection option asks at stage 1 of the end of a run:
// missing drawings of the tables' situations made, and a separate document of the new ones. They are
// the drawings' own unless a test installs others.

#include <functional>
#include <set>
#include <string>

#include "application/options/option_records.h"
#include "core/table/data_table.h"
#include "domain/drawings/drawing_rows.h"

namespace velto {

struct SaveIDrawingServices {
  // The ids of the drawings recorded so far.
  std::function<std::set<CalcDrawingId>()> get_existing_drawing_ids;
  // Makes the drawings of the codes in the column "Номер СРС" that have none, without lists or
  // reports, with the source given.
  std::function<void(const DataTable& codes, const EndMainProcessContext& ctx, const std::string& source)>
      ensure_drawings_for_table_data;
  // The drawings recorded since `before`.
  std::function<drawings::DrawingFrame(const std::set<CalcDrawingId>& before)> get_new_drawings;
  // The separate Word document and list of the drawings, their numbers into Numbers_drawings.
  std::function<void(const drawings::DrawingFrame& drawings, const std::string& pattern,
                     const EndMainProcessContext& ctx, const std::string& source)>
      create_separate_drawings_docx;

  bool installed() const {
    return get_existing_drawing_ids && ensure_drawings_for_table_data && get_new_drawings && create_separate_drawings_docx;
  }
};

// Services not all set put the drawings' own back.
void install_save_i_drawing_services(SaveIDrawingServices services);
const SaveIDrawingServices& save_i_drawing_services();

}  // namespace velto
