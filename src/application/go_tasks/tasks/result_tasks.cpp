/*
 * Adds one warning under the task's own name when the models are done, pointing the user to the
 * calculation logs for the permissible flows.
 */
#include "application/go_tasks/tasks/result_tasks.h"

#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {

void ResultStatic::_loc_end_all_process(const DataPanel& /*data_panel*/) {
  CalcMessagesCollector::add(CATEGORY_WARNING, name(),
                             "Таблицы допустимых перетоков не сформированы: предельные и допустимые перетоки каждой "
                             "загрузки сечения приведены в журналах расчета моделей (папка «Данные/logs»).");
}

}  // namespace velto
