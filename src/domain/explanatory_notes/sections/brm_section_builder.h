#pragma once
// The note section on the reactive power balance and the voltage levels, built from the appendix the
// panel "БРМ" registers: its heading, four paragraphs with the table numbers and the lowest voltage
// class, and the balance and voltage tables of the work database, each on a landscape page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velto::notes {

class AppendixManager;
class IBrmSectionData;
class SectionBase;

// What the note's results show against the section's voltage statements, worded per scheme type
// ("в нормальной схеме электрической сети – снижение напряжения ниже допустимого (раздел 3.1)"): the
// statements that the voltages lie within their limits stand only where these are empty.
struct VoltageFindings {
  std::string normal_scheme;  // the voltages of the normal scheme
  std::string any_scheme;     // the voltages of every scheme type and the regimes that do not exist
};

class BrmSectionBuilder {
 public:
  // `data` must outlive the builder.
  explicit BrmSectionBuilder(const IBrmSectionData& data) : data_(&data) {}

  // The section, or nothing when no reactive-balance appendix is registered. The texts refer to the
  // section of steady-state results by `results_section_number`, or by "_" when it is absent or 0.
  std::shared_ptr<SectionBase> build(const AppendixManager& appendix_manager,
                                     std::optional<std::int64_t> results_section_number = std::nullopt,
                                     const VoltageFindings& findings = {});

  // The section number used by the last build.
  std::optional<std::int64_t> last_section_number;

  // "Таблица {table_num}" for an empty pattern or one the pattern parser refuses (with a warning),
  // else the pattern with its bracketed number replaced by `table_num`.
  static std::string _make_caption(std::string_view pattern_raw, std::string_view table_num);

 private:
  const IBrmSectionData* data_;
};

}  // namespace velto::notes
