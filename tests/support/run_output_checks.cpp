/*
 * Reads back what a run wrote and gathers faults as text lines. The number checks take workbook
 * cells or running text and compare each value with a bound; the sentence checks parse Russian
 * violation sentences with regular expressions and compare the value in them with the limit beside
 * it; note_statement_faults sets fixed statements against stored findings. The text for the last
 * two comes from a reader such as docx_text, which keeps one paragraph a line, and the section
 * check relies on that. keep_first_pages works on the PDF that libreoffice_text left in the work
 * folder, so it has to run after it.
 */
#include "support/run_output_checks.h"

#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

#include "core/docx/zip_io.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Column letters are a base-26 count without a zero, hence the c - 1 at each step. Column 28 gives
// 27 % 26 = 1, "B", then c = 27 / 26 = 1, "A", so row 3 reads "AB3"; column 26 stays "Z". Letters
// come out last first and are therefore inserted at the front.
std::string cell_name(std::uint32_t row, std::uint32_t col) {
  std::string letters;
  for (std::uint32_t c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// NaN compares false with everything, so the bound alone would let it pass; isfinite catches it. A
// value exactly at the bound is accepted.
bool implausible(double value, double bound) { return !std::isfinite(value) || std::fabs(value) > bound; }

// Numbers as they stand in the program's texts: digits with a point or a decimal comma, an optional
// exponent, standing apart from words and paths; words such as "nan" and "inf" standing alone.
const std::regex& number_pattern() {
  // A number glued to a word or a path ("velto-source-801118", "Б.1.1") is a name, not a value.
  static const std::regex pattern(
      R"((^|[^0-9A-Za-z.,_/\\-])(-?[0-9]+(?:[.,][0-9]+)?(?:[eE][-+]?[0-9]+)?)(?![0-9A-Za-z_/\\]))");
  // Group 1 is the character before the number, group 2 the number itself. The character after it
  // is only looked at, not consumed, so in "1 2" the space can still open the match of the second
  // number. A full stop may follow: "12.5." yields 12.5.
  return pattern;
}
// Letters on either side rule a match out, so "info" is not taken for "inf". Group 2 holds the
// word with its sign.
const std::regex& non_number_pattern() {
  static const std::regex pattern(R"((^|[^A-Za-z])(-?(?:nan|NaN|NAN|inf|Inf|INF|infinity))([^A-Za-z]|$))");
  return pattern;
}

// "12,5" and "12.5" alike.
double number_of(std::string token) {
  // In the default C locale strtod stops at a comma and would read "12,5" as 12.
  for (char& c : token)
    if (c == ',') c = '.';
  // An exponent too large for a double comes back as infinity, which implausible then reports.
  return std::strtod(token.c_str(), nullptr);
}

}  // namespace

// Two passes over the text: first the numbers beyond the bound, then the non-number words. The
// faults therefore come grouped by kind and not in the order of the text.
std::vector<std::string> text_number_faults(const std::string& text, const std::string& where, double bound) {
  std::vector<std::string> faults;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number_pattern()); it != std::sregex_iterator(); ++it) {
    const std::string token = (*it)[2];
    if (implausible(number_of(token), bound)) faults.push_back(where + ": an impossible number " + token);
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), non_number_pattern()); it != std::sregex_iterator(); ++it)
    faults.push_back(where + ": a non-number «" + std::string((*it)[2]) + "»");
  return faults;
}

std::vector<std::string> workbook_faults(const std::filesystem::path& workbook, double bound) {
  std::vector<std::string> faults;
  const std::string file = text::path_text(workbook.filename());
  auto book = xlsx::Workbook::open(workbook);
  for (const auto& name : book.sheet_names()) {
    const xlsx::Worksheet& sheet = book.sheet(name);
    // Rows and columns count from 1, as cell_name expects.
    for (std::uint32_t r = 1; r <= sheet.max_row(); ++r) {
      for (std::uint32_t c = 1; c <= sheet.max_col(); ++c) {
        const xlsx::CellValue value = sheet.value(r, c);
        const std::string where = file + " [" + name + "!" + cell_name(r, c) + "]";
        // The kind of the cell decides the check: reals and integers are compared directly, texts
        // are searched for numbers inside them. A cell of another kind, such as an empty one, adds
        // no fault.
        if (const auto* real = std::get_if<double>(&value); real && implausible(*real, bound)) {
          faults.push_back(where + ": " + std::to_string(*real));
        } else if (const auto* whole = std::get_if<std::int64_t>(&value);
                   whole && implausible(static_cast<double>(*whole), bound)) {
          faults.push_back(where + ": " + std::to_string(*whole));
        } else if (const auto* words = std::get_if<std::string>(&value)) {
          // One text cell may hold several faults; each carries the cell's address through where.
          for (auto& fault : text_number_faults(*words, where, bound)) faults.push_back(std::move(fault));
        }
      }
    }
  }
  return faults;
}

// Takes the text straight from the XML, without layout. The result is empty when the package has
// no word/document.xml or when its XML does not parse.
std::string docx_text(const std::filesystem::path& document) {
  std::string body;
  for (const auto& [member, bytes] : docx::read_zip_file(document)) {
    if (member == "word/document.xml") {
      body = bytes;
      break;
    }
  }
  pugi::xml_document xml;
  if (!xml.load_buffer(body.data(), body.size())) return {};
  std::string text;
  for (const auto& paragraph : xml.select_nodes("//w:p")) {
    // The pieces of a paragraph are joined without a separator, because Word may split a sentence
    // or even a word between runs; a space put in between would break the sentence patterns.
    for (const auto& run : paragraph.node().select_nodes(".//w:t")) text += run.node().text().get();
    text += '\n';
  }
  return text;
}

// Goes through two outside programs, LibreOffice and then pdftotext. A failure of either gives
// nullopt, so a caller can tell "could not be read" from an empty document. The PDF stays in work
// for keep_first_pages.
std::optional<std::string> libreoffice_text(const std::filesystem::path& document, const std::filesystem::path& work) {
  const auto pdf = convert_with_libreoffice(document, work);
  if (!pdf) return std::nullopt;
  const auto text_file = work / (text::path_text(document.stem()) + ".txt");
  const auto code = run_program({"pdftotext", text::path_text(*pdf), text::path_text(text_file)}, std::chrono::seconds(120));
  // An unset code means there is no exit status to judge; a non-zero one means pdftotext failed,
  // and its text file is not read.
  if (!code || *code != 0) return std::nullopt;
  return read_file(text_file);
}

void keep_first_pages(const std::filesystem::path& document, const std::filesystem::path& work,
                      const std::filesystem::path& folder, int pages) {
  // The name has to agree with that of the converted PDF: the document's stem with .pdf. Without
  // that file nothing is drawn.
  const auto pdf = work / (text::path_text(document.stem()) + ".pdf");
  if (!std::filesystem::exists(pdf)) return;
  // The result is ignored on purpose of the contract: the images are only for looking at, and a
  // failed rendering adds no fault. The resolution of 50 dpi keeps them small.
  run_program({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", std::to_string(pages), text::path_text(pdf),
               text::path_text(folder / document.stem())},
              std::chrono::seconds(120));
}

namespace {

// "загрузка NAME составляет Z % (I А) от ДДТН = D А": the first loading is the one of the level that
// applies (only АДТН is shown after a disturbance).
const std::regex& loading_pattern() {
  // Groups: 1 the element, 2 the percent, 3 the loading, 4 its unit, 5 the kind of limit, 6 the
  // limit, 7 its unit. The checks below pick them by number, so a new group must not shift them.
  static const std::regex pattern(
      R"(загрузка (.+?) составляет (-?[0-9]+(?:[.,][0-9]+)?) % \((-?[0-9]+(?:[.,][0-9]+)?) (А|МВА)\) от (ДДТН|АДТН|Sддн|Sадн) = (-?[0-9]+(?:[.,][0-9]+)?) (А|МВА))");
  return pattern;
}
const std::regex& voltage_pattern() {
  // Groups: 1 the element, 2 the voltage, 3 the whole text of the limits. That text is either a
  // list of МДН and АДН values or a single upper limit, and violation_sentence_faults takes it
  // apart.
  static const std::regex pattern(
      R"(напряжение (.+?) составляет (-?[0-9]+(?:[.,][0-9]+)?) кВ при ((?:МДН|АДН) [0-9]+(?:[.,][0-9]+)? кВ(?:, (?:МДН|АДН) [0-9]+(?:[.,][0-9]+)? кВ)*|наибольшем рабочем [0-9]+(?:[.,][0-9]+)? кВ|допустимо[ем] в течениие 20 минут [0-9]+(?:[.,][0-9]+)? кВ))");
  return pattern;
}
const std::regex& section_pattern() {
  // Groups: 1 the section, 2 the flow, 3 its МДП. The word "составляет" may be missing.
  static const std::regex pattern(
      R"((?:загрузка|переток мощности в сечении) (.+?) (?:составляет )?(-?[0-9]+(?:[.,][0-9]+)?) МВт при МДП (-?[0-9]+(?:[.,][0-9]+)?) МВт)");
  return pattern;
}

}  // namespace

// Only sentences that match one of the three patterns are judged; text worded otherwise adds no
// fault. Loadings, sections and voltages are searched in turn, so the faults come in that order.
std::vector<std::string> violation_sentence_faults(const std::string& text, const std::string& where) {
  std::vector<std::string> faults;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), loading_pattern()); it != std::sregex_iterator(); ++it) {
    // A rounded current may equal its limit: "100,05 % (600 А)" against 600 А passes, since 600 is
    // not below 600 and the percent is above 100.
    const double percent = number_of((*it)[2]), value = number_of((*it)[3]), limit = number_of((*it)[6]);
    // The percent tells the breach; whole amperes may show a breach of less than one on its limit.
    if (!(percent > 100.0) || value < limit)
      faults.push_back(where + ": named as a violation, but within its limit: «" + std::string((*it)[0]) + "»");
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), section_pattern()); it != std::sregex_iterator(); ++it) {
    if (!(number_of((*it)[2]) > number_of((*it)[3])))
      faults.push_back(where + ": a section within its МДП named as a violation: «" + std::string((*it)[0]) + "»");
  }
  // Takes only numbers followed by " кВ", so the 20 of "20 минут" is never read as a limit.
  static const std::regex limit_value(R"(([0-9]+(?:[.,][0-9]+)?) кВ)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), voltage_pattern()); it != std::sregex_iterator(); ++it) {
    const double value = number_of((*it)[2]);
    const std::string limits = (*it)[3];
    // The wording tells the direction: these two phrases give upper limits, while МДН and АДН are
    // lower ones.
    const bool high = limits.find("наибольшем") != std::string::npos || limits.find("20 минут") != std::string::npos;
    bool broken = false;
    for (auto l = std::sregex_iterator(limits.begin(), limits.end(), limit_value); l != std::sregex_iterator(); ++l) {
      const double limit = number_of((*l)[1]);
      // One broken limit is enough. 97 кВ against "МДН 98 кВ, АДН 92 кВ" is a true violation,
      // although it stands above the second. A voltage equal to a limit does not break it.
      broken = broken || (high ? value > limit : value < limit);
    }
    if (!broken)
      faults.push_back(where + ": a voltage within its limits named as a violation: «" + std::string((*it)[0]) + "»");
  }
  return faults;
}

// Group 1 is the name in all three patterns, which lets one loop serve them. Names come grouped as
// loadings, sections, voltages, and an element named twice appears twice.
std::vector<std::string> named_violation_elements(const std::string& text) {
  std::vector<std::string> names;
  for (const std::regex* pattern : {&loading_pattern(), &section_pattern(), &voltage_pattern()})
    for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern); it != std::sregex_iterator(); ++it)
      names.push_back((*it)[1]);
  return names;
}

namespace {

// The scheme types of the note with their section titles; a code with "О" holds a disturbance.
struct SchemeTitle {
  const char* code;
  const char* title;
};
// The titles are compared with whole lines of the note, so they must match its headings letter for
// letter.
constexpr SchemeTitle kSchemeTitles[] = {
    {"НР", "Нормальная схема электрической сети"},
    {"О", "Нормативное возмущение (до 20 минут после нормативного возмущения) в нормальной схеме электрической сети"},
    {"Р", "Единичная ремонтная схема электрической сети"},
    {"РО", "Нормативное возмущение (до 20 минут после нормативного возмущения) в единичной ремонтной схеме "
           "электрической сети"},
    {"РР", "Двойная ремонтная схема электрической сети"},
    {"РРО", "Нормативные возмущения (до 20 минут после нормативного возмущения) в двойной ремонтной схеме "
            "электрической сети"},
};

// An empty list of kinds asks for a violation of whatever kind. A code stored with an empty set
// does not count as violated. With disturbances_only, "О", "РО" and "РРО" are looked at while
// "НР", "Р" and "РР" are skipped.
bool any_of_kinds(const StoredFindings& stored, std::initializer_list<const char*> kinds, bool disturbances_only) {
  for (const auto& [code, found] : stored.violated_kinds) {
    if (disturbances_only && code.find("О") == std::string::npos) continue;
    if (kinds.size() == 0 && !found.empty()) return true;
    for (const char* kind : kinds)
      if (found.contains(kind)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> note_statement_faults(const std::string& text, const StoredFindings& stored,
                                               const std::string& where) {
  std::vector<std::string> faults;
  // Reports a statement only when the findings contradict it and the text contains it; the search
  // covers the whole text, not one section.
  const auto forbid = [&](bool contradicted, const char* statement, const char* because) {
    if (contradicted && text.find(statement) != std::string::npos)
      faults.push_back(where + ": «" + statement + "» beside " + because);
  };
  const bool any = any_of_kinds(stored, {}, false);
  forbid(any, "не требуется реализации дополнительных мероприятий", "a stored violation");
  forbid(any, "ликвидируются за счет применения СРМ", "a stored violation");
  forbid(any_of_kinds(stored, {}, true), "не требуется установка или модернизация устройств ПА",
         "a violation after a disturbance");
  // A regime that does not converge has no voltages to show, so it contradicts statements about
  // voltages just as a breached limit does.
  const bool voltages = any_of_kinds(stored, {"LOW_U", "HIGH_U", "NOT_MODELED"}, false);
  forbid(voltages, "Установка средств компенсации реактивной мощности не требуется",
         "a voltage out of its limits or a regime that does not converge");
  forbid(voltages, "находятся в пределах допустимых значений",
         "a voltage out of its limits or a regime that does not converge");
  // Forbidden whatever was stored, hence the constant true.
  forbid(true, "не моделировался", "a regime that did not converge (it does not exist)");

  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // Written as n + 1 < size because size() - 1 would wrap round for an empty text. A title on the
  // last line has no following line to judge and is passed over.
  for (std::size_t n = 0; n + 1 < lines.size(); ++n)
    for (const SchemeTitle& scheme : kSchemeTitles) {
      // Only a section whose scheme type has no stored combination is held to the fixed sentence;
      // the line right after its title must be exactly that sentence.
      if (lines[n] != scheme.title || stored.calculated_types.contains(scheme.code)) continue;
      if (lines[n + 1] != "Расчеты для данной схемы электрической сети не выполнялись.")
        faults.push_back(where + ": the scheme type " + scheme.code + " was not calculated, yet its section reads «" +
                         lines[n + 1] + "»");
    }
  return faults;
}

}  // namespace velto::test
