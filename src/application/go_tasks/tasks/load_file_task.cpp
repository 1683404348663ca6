/*
 * Loads one auxiliary file chosen on the panel into the already open model, refusing .rg2 and .rst
 * files; a blank path leaves the model untouched and succeeds.
 */
#include <filesystem>
#include <string>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_model.h"
#include "vocabulary/constants/panels/keys_model_edit.h"

namespace velto {

bool GoLoadFileRastrWin::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const std::string file = panel_text(data_panel(), enum_name(KeyPanelLoadFileRastrWin::PATH_FILE));
  if (file.empty()) return true;
  const auto dot = file.rfind('.');
  // Lower-casing lets "scheme.RG2" be caught as ".rg2"; a path without a dot gives an empty
  // extension.
  const std::string extension = dot == std::string::npos ? std::string{} : text::to_lower(file.substr(dot));
  if (extension == ".rg2" || extension == ".rst")
    throw ValueError("На панели «Загрузка файла формата RastrWin3» не допускаются .rg2 и .rst. Выбран " + extension +
                     ". Укажите sch, grf, trn, anc, ut2 или kpr.");
  const auto path = text::to_path(file);
  rm.fl.load(path);
  // The file is registered as "side" plus its extension, for example "side.sch", not under its own
  // name.
  if (data_panel().flag(enum_name(KeyPanelLoadFileRastrWin::SAVE_WITH_NAME_RM)))
    rm.fl.add_additional_uploaded_files(text::to_path("side" + extension));
  return true;
}

}  // namespace velto
