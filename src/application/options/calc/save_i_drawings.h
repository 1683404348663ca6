#pragma once
// The drawing services that the equipment-selection option asks at stage 1 of the end of a run:
// missing drawings of the tables' situations made, and a separate document of the new ones. The
// drawings part installs them; without them stage 1 logs that it made no drawings.

#include <functional>
#include <set>
#include <string>

#include "application/options/option_records.h"
#include "core/table/data_table.h"

namespace velto {

struct SaveIDrawingServices {
  // The ids of the drawings recorded so far.
  std::function<std::set<CalcDrawingId>()> get_existing_drawing_ids;
  // Makes the drawings of the codes in the column "Номер СРС" that have none, without lists or
  // reports, with the source given.
  std::function<void(const DataTable& codes, const EndMainProcessContext& ctx, const std::string& source)>
      ensure_drawings_for_table_data;
  // The drawings recorded since `before`.
  std::function<DataTable(const std::set<CalcDrawingId>& before)> get_new_drawings;
  // The separate Word document and list of the drawings, their numbers into Numbers_drawings.
  std::function<void(const DataTable& drawings, const std::string& pattern, const EndMainProcessContext& ctx,
                     const std::string& source)>
      create_separate_drawings_docx;

  bool installed() const {
    return get_existing_drawing_ids && ensure_drawings_for_table_data && get_new_drawings && create_separate_drawings_docx;
  }
};

void install_save_i_drawing_services(SaveIDrawingServices services);
const SaveIDrawingServices& save_i_drawing_services();

}  // namespace velto
