/*
 * Splits one command line into name, parameters and condition. The constructor cuts off the
 * comment, has check_block verify each kind of bracket and then takes the blocks out with
 * block_text, which relies on that check. A blank line stops early and leaves name_fun empty,
 * which recognised() reports as false.
 */
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/repr.h"
#include "core/text/strings.h"

namespace velto::rastr {
namespace {

// The order of the tests matters: when the positions are compared, exactly one bracket of each
// kind is left. A line without this block passes.
void check_block(std::string_view cut, std::string_view line, char open, char close) {
  const auto opens = std::count(cut.begin(), cut.end(), open);
  const auto closes = std::count(cut.begin(), cut.end(), close);
  if (opens == 0 && closes == 0) return;
  const std::string block{open, close};
  const auto fail = [&](std::string_view what) {
    throw ValueError(fmt::format("Ошибка в блоке {}: {}\nСтрока: {}", block, what, line));
  };
  if (opens == 0) fail(fmt::format("найдена закрывающая скобка `{}` без открывающей.", close));
  if (closes == 0) fail(fmt::format("не найдена закрывающая скобка `{}`.", close));
  if (opens != closes) fail("количество открывающих и закрывающих скобок не совпадает.");
  if (opens > 1) fail("допускается только один блок этого типа в одной команде.");
  if (cut.find(close) < cut.find(open)) fail("закрывающая скобка стоит раньше открывающей.");
}

std::string block_text(std::string_view cut, char open, char close) {
  const std::size_t start = cut.find(open);
  if (start == std::string_view::npos) return {};
  // No check for a missing closing bracket is needed, since check_block has already thrown in that
  // case.
  const std::size_t end = cut.find(close, start + 1);
  return std::string(text::strip(cut.substr(start + 1, end - start - 1)));
}

}  // namespace

RecognizeCommand::RecognizeCommand(std::string_view line) : command(line) {
  // The cut comes first, so brackets inside a comment are not counted.
  std::string_view cut = line.substr(0, line.find('#'));
  if (text::strip(cut).empty()) return;
  check_block(cut, line, '[', ']');
  check_block(cut, line, '{', '}');

  std::string name(cut.substr(0, cut.find_first_of("[{")));
  name = std::string(text::strip(text::replace(name, "  ", " ")));
  // The star is recorded before it is removed: "Имя* [a=1] {rgm*}" gives name "имя", multi true,
  // parameters "a=1", condition "rgm" and cycle_condition true.
  multi = name.find('*') != std::string::npos;
  name_fun = text::to_lower(text::replace(name, "*", ""));
  parameters_fun = block_text(cut, '[', ']');
  if (name_fun.empty() && !parameters_fun.empty()) name_fun = "изменить";
  if (name_fun.empty() && parameters_fun.empty())
    throw ValueError(fmt::format(
        "Не удалось распознать команду: отсутствует имя команды и параметры.\nСтрока: {}", line));
  std::string condition = block_text(cut, '{', '}');
  // block_text has trimmed the block, so a star followed by spaces before "}" is still found at
  // the end.
  if (!condition.empty() && condition.back() == '*') {
    cycle_condition = true;
    condition.pop_back();
  }
  conditions = std::move(condition);
}

RecognizeCommand RecognizeCommand::from_value(const Value& value) {
  if (const auto* line = std::get_if<std::string>(&value)) return RecognizeCommand(*line);
  throw TypeError("Не является строкой: " + (is_empty(value) ? std::string("None") : as_text(value)));
}

}  // namespace velto::rastr
