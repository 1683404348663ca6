/*
 * Fills the slots of a ModelFunctions with lambdas that forward to the CheckParameters functions.
 * The lambdas capture nothing, so the model and the options arrive with each call and no state is
 * kept between calls. Most slots hand back the result of the check unchanged.
 */
#include "infrastructure/rastr/rastr_model_fun/install_check_parameters.h"

#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"

namespace velto::rastr {

void install_check_parameters(ModelFunctions& f) {
  // The slot has to return text, so it gives an empty report once the task has run.
  f.txt_field_right = [](RastrModel& rm, const std::string& tasks) {
    CheckParameters::txt_field_right(rm, tasks);
    return std::string();
  };
  // The voltage commands check the nominal voltages and then the limits that contradict them.
  f.rated_voltage = [](RastrModel& rm, const std::string& selection, bool edit) {
    // Kept as its own statement to fix the order: the operands of + may be evaluated in either
    // order, and both calls work on the same model.
    std::string report = CheckParameters::rated_voltage(rm, selection, edit);
    return report + CheckParameters::frame_voltage(rm, selection, edit);
  };
  f.frame_gen = [](RastrModel& rm, const std::string& selection, bool edit) {
    return CheckParameters::frame_gen(rm, selection, edit);
  };
  f.frame_vetv_n_it = [](RastrModel& rm, const std::string& selection) {
    return CheckParameters::frame_vetv_n_it(rm, selection);
  };
  f.voltage_fix_frame = [](RastrModel& rm, const std::string& selection, const std::string& fields) {
    return CheckParameters::voltage_fix_frame(rm, selection, fields);
  };
  f.delete_empty_row_in_table = [](RastrModel& rm, const std::string& table, const std::string& selection, bool del) {
    // The table name is resolved against the model at the time of the call.
    return CheckParameters::delete_empty_row_in_table((*rm.tb)(table), selection, del);
  };
  f.search_unnecessary_vetv = [](RastrModel& rm, bool del) { return CheckParameters::search_unnecessary_vetv(rm, del); };
  f.search_unnecessary_node = [](RastrModel& rm, bool del) { return CheckParameters::search_unnecessary_node(rm, del); };
  f.search_unnecessary_gen = [](RastrModel& rm, bool del) { return CheckParameters::search_unnecessary_gen(rm, del); };
}

}  // namespace velto::rastr
