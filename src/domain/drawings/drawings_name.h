#pragma once
// Figure captions from the pattern a drawing panel holds, "[Рисунок Б.][1] - [Вариант 1] ... [Южный
// энергорайон.]": the label and start number before " - ", a fixed text before and after every
// description after it. One name object numbers one document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::drawings {

class BaseDrawingsName {
 public:
  virtual ~BaseDrawingsName() = default;

  std::string pattern_name_drawing;
  std::string part_num;
  std::string part_description;
  std::string num_drawing_base;      // "Рисунок Б.1."
  std::string num_drawing_base_app;  // "Б.1.": the base after its first blank; empty without one
  std::int64_t num_drawing = 0;
  std::int64_t num_drawing_up = 0;
  std::string tag_pic_start;
  std::string tag_pic_end;
  std::optional<std::string> part_number;

  // The current next running number, then advanced by one.
  std::int64_t get_next_num_drawing() { return num_drawing_up++; }
  void set_start_number(std::int64_t n) { num_drawing = num_drawing_up = n; }
  // prefix + body (blanks and dots trimmed) + ". " + suffix.
  std::string get_description(std::string_view body) const;
  // The numbered part of the next caption when `next_num`, else the last one made.
  std::optional<std::string> get_part_number(std::optional<std::int64_t> action_id, bool next_num);
  // The last caption's numbered part without "Рисунок " ("Б.1.1.3"), empty before the first.
  std::string get_num_drawing_for_column(std::optional<std::int64_t> action_id = std::nullopt, bool next_num = false);

 protected:
  // ValueError for a pattern that breaks the grammar.
  explicit BaseDrawingsName(std::string pattern);
  virtual std::string numbered_suffix(std::optional<std::int64_t> /*action_id*/) const { return {}; }
};

// Figures of whole models: a plain running number.
class DrawingsNameEdit final : public BaseDrawingsName {
 public:
  static constexpr std::string_view name = "edit";  // the module mark of the names
  static constexpr std::string_view pattern = "[Рисунок Б.][1] - [Вариант 1] ... [Южный энергорайон.]";
  explicit DrawingsNameEdit(std::string text = std::string(pattern)) : BaseDrawingsName(std::move(text)) {}

  std::string get_name_drawing(std::string_view in_description);
};

// Figures of calculated situations: the number carries the action step, the caption the situation code.
class DrawingsNameCalc final : public BaseDrawingsName {
 public:
  static constexpr std::string_view name = "calc";
  static constexpr std::string_view pattern = "[Рисунок Б.1.][1] - Номер СРС. [Вариант 1] ... [Южный энергорайон.]";
  static constexpr std::string_view part_num_srs = "Номер СРС";
  explicit DrawingsNameCalc(std::string text = std::string(pattern)) : BaseDrawingsName(std::move(text)) {}

  std::string get_srs(std::string_view code) const;
  std::string get_name_drawing(std::optional<std::int64_t> action_id, std::string_view num_srs,
                               std::string_view in_description);

 private:
  std::string numbered_suffix(std::optional<std::int64_t> action_id) const override;
};

}  // namespace velto::drawings
