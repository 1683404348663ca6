/*
 * Converts the path text once for storage and logs it as given, before any derived constructor
 * body runs.
 */
#include "domain/explanatory_notes/core/data_source_base.h"

#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto::notes {

DataSourceBase::DataSourceBase(std::string path_db) : path_db_(text::to_path(path_db)) {
  VLOG_INFO(log::get("velto.domain.explanatory_notes.core.data_source_base"), "Источник данных записки: {}", path_db);
}

}  // namespace velto::notes
