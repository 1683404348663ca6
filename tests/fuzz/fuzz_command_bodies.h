#pragma once
// One fuzz input for the text command language: the line parser, the condition evaluator, the
// operator cut of links, the parameter readers and, with a model, the runner. Any input must end
// in a result or in one of the program's own errors: no crash, no hang, no other exception.

#include <string>
#include <string_view>

#include "core/error/error.h"
#include "engine/api/rastr_engine_error.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/node_to_bus_order.h"
#include "infrastructure/rastr/rastr_model_formulas/condition_expression.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"

namespace velto::fuzz {

template <class F>
void refused_or_done(F&& action) {
  try {
    action();
  } catch (const velto::Error&) {
  } catch (const rastr::ConditionFault&) {
  } catch (const engine::RastrEngineError&) {
  }
}

// The parsers that need no model.
inline void fuzz_command_parsers(std::string_view text) {
  refused_or_done([&] { (void)rastr::RecognizeCommand(text); });
  refused_or_done([&] { (void)rastr::evaluate_condition_expression(text); });
  refused_or_done([&] { (void)rastr::gen_formula_i(text); });
  refused_or_done([&] { (void)rastr::parameters_to_dict(text); });
  refused_or_done([&] { (void)rastr::parse_branch_order(text); });
  refused_or_done([&] { (void)rastr::PrintParameters(std::string(text)); });
}

// The whole text run on a model (changes stay in the model).
inline void fuzz_command_text(rastr::RastrModel& model, std::string_view text) {
  refused_or_done([&] { (void)rastr::StringCommand::many(model, text); });
}

}  // namespace velto::fuzz
