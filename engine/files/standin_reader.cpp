// Streaming reader of the workspace format: the document is parsed event by event and rows go
// straight into typed column vectors, so a large model never exists as a JSON tree in memory.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/files/standin_document.h"

namespace velto::engine {
namespace {

using json = nlohmann::json;

// The file is no file of this format at all.
struct NotOurFormat {};
// The file is of this format but cannot be read whole.
struct Malformed {
  // The reason alone; parse_standin puts the file's name in front of it.
  std::string detail;
};

// Handler for the JSON parser's events. stack_ holds the containers open at the moment and key_
// the last key read, and together they decide where a value goes. Containers of no interest are
// passed over by counting depth in skip_. Callbacks either return true or throw, so a refusal
// leaves the parser as an exception and parse_standin turns it into a message.
class Reader final : public nlohmann::json_sax<json> {
 public:
  explicit Reader(const std::string& path) : path_(path) {}

  // To be called once, after parsing, since it moves the document out. The header is checked
  // first, so that a foreign file is reported as foreign and not as damaged.
  StandinDocument take() {
    if (!header_checked_) throw NotOurFormat{};
    if (!done_) throw Malformed{"неожиданный конец файла"};
    if (!has_version_ || !has_tables_) throw Malformed{"нет обязательных полей заголовка"};
    return std::move(doc_);
  }

  // Cells of rows go straight into their column; everything else through a small JSON value.
  bool null() override { return in_row() ? cell_null() : scalar(json()); }
  bool boolean(bool v) override { return in_row() ? cell_integer(v ? 1 : 0) : scalar(json(v)); }
  bool number_integer(number_integer_t v) override { return in_row() ? cell_integer(v) : scalar(json(v)); }
  // The parser reports non-negative integers here and negative ones in number_integer. A cell
  // above INT64_MAX goes on to scalar, which refuses it because a row is open.
  bool number_unsigned(number_unsigned_t v) override {
    if (in_row() && v <= static_cast<number_unsigned_t>(INT64_MAX)) return cell_integer(static_cast<std::int64_t>(v));
    return scalar(json(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return in_row() ? cell_real(v) : scalar(json(v)); }
  bool string(string_t& v) override { return in_row() ? cell_text(v) : scalar(json(std::move(v))); }
  bool binary(binary_t&) override { throw Malformed{"двоичные данные"}; }

  bool start_object(std::size_t) override {
    // Inside a skipped container only the depth changes: for {"a": [1]} it goes 1, 2, 1, 0, and
    // reading resumes at 0.
    if (skip_) return ++skip_, true;
    if (stack_.empty()) {
      stack_.push_back(Ctx::Root);
      return true;
    }
    switch (stack_.back()) {
      case Ctx::Tables:
        doc_.tables.emplace_back();
        // Reset for each table, so that rows are accepted only after this table's own columns and
        // not on the strength of the previous table's.
        columns_done_ = false;
        stack_.push_back(Ctx::Table);
        return true;
      case Ctx::Columns:
        def_ = ColumnDef{};
        // An empty name is how end_object recognises a column that was given none.
        def_.name.clear();
        stack_.push_back(Ctx::ColumnObj);
        return true;
      case Ctx::Root:
      case Ctx::Table:
      case Ctx::ColumnObj:
        return begin_skip();
      default:
        throw Malformed{where("значения строки должны быть простыми")};
    }
  }

  bool end_object() override {
    if (skip_) return --skip_, true;
    const Ctx ctx = stack_.back();
    stack_.pop_back();
    if (ctx == Ctx::ColumnObj) {
      if (def_.name.empty()) throw Malformed{where("столбец без имени")};
      // The column is built only when its object closes, because its fields may come in any order
      // and the type decides which vector the cells go to. def_ is left moved-from until
      // start_object resets it.
      table().columns.emplace_back(0, std::move(def_), 0);
    } else if (ctx == Ctx::Table) {
      // Checked at the end of the table, as the name may follow other fields. Until it is read,
      // where() gives messages without a table name.
      if (table().name.empty()) throw Malformed{"таблица без имени"};
    } else if (ctx == Ctx::Root) {
      done_ = true;
    }
    return true;
  }

  bool start_array(std::size_t) override {
    if (skip_) return ++skip_, true;
    if (stack_.empty()) throw NotOurFormat{};
    switch (stack_.back()) {
      case Ctx::Root:
        if (key_ != "tables") return begin_skip();
        has_tables_ = true;
        stack_.push_back(Ctx::Tables);
        return true;
      case Ctx::Table:
        if (key_ == "columns") {
          stack_.push_back(Ctx::Columns);
          return true;
        }
        if (key_ == "rows") {
          // Cells are stored by column type as they arrive, so the columns must be known in full
          // before the first row.
          if (!columns_done_) throw Malformed{where("строки перед описанием столбцов")};
          reserve_rows();
          stack_.push_back(Ctx::Rows);
          return true;
        }
        return begin_skip();
      case Ctx::Rows:
        cell_ = 0;
        stack_.push_back(Ctx::Row);
        return true;
      case Ctx::ColumnObj:
        return begin_skip();
      default:
        // Reached for an array inside a row, or directly inside the list of tables or of columns.
        throw Malformed{where("лишний вложенный массив")};
    }
  }

  bool end_array() override {
    if (skip_) return --skip_, true;
    const Ctx ctx = stack_.back();
    stack_.pop_back();
    if (ctx == Ctx::Columns) {
      columns_done_ = true;
    } else if (ctx == Ctx::Row) {
      // Catches rows that are too short: with three columns, [1, 2] leaves cell_ at 2. Rows that
      // are too long are refused earlier, in next_cell. The row counter grows only after this
      // check, hence the + 1 in messages.
      if (cell_ != table().columns.size())
        throw Malformed{where(fmt::format("в строке {} значений {}, ожидалось {}", table().rows + 1, cell_,
                                          table().columns.size()))};
      ++table().rows;
    }
    return true;
  }

  bool key(string_t& k) override {
    if (skip_) return true;
    // "format" has to be the first key of the root object. This lets a foreign JSON file be
    // refused at once, and it lets root_field take the first value it sees as the format name.
    if (stack_.size() == 1 && !header_checked_ && k != "format") throw NotOurFormat{};
    key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    // Broken JSON before the header counts as a foreign file, after it as a damaged one. An error
    // at or past the end of the input means the file was cut short.
    if (!header_checked_) throw NotOurFormat{};
    if (position >= input_size_) throw Malformed{"неожиданный конец файла"};
    throw Malformed{fmt::format("нарушена структура JSON в байте {}", position)};
  }

  bool header_seen() const { return header_checked_; }

  // Must be set before parsing: left at 0, it would make every syntax error after the header look
  // like a truncated file.
  std::size_t input_size_ = 0;
  std::vector<std::size_t> row_hints_;  // expected rows per table, in file order (a guess only)

 private:
  // The kind of container that is open. The nesting is Root, Tables, Table, and from there either
  // Columns and ColumnObj or Rows and Row.
  enum class Ctx { Root, Tables, Table, Columns, ColumnObj, Rows, Row };

  StandinTable& table() { return doc_.tables.back(); }

  std::string where(const std::string& detail) {
    return doc_.tables.empty() || doc_.tables.back().name.empty()
               ? detail
               : fmt::format("таблица {}: {}", doc_.tables.back().name, detail);
  }

  bool begin_skip() {
    // The container just opened counts as depth 1 and is not pushed on stack_, so its closing
    // event brings skip_ back to 0 without popping anything.
    skip_ = 1;
    return true;
  }

  static std::optional<std::string> text_of(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
  }

  std::string need_text(const json& v) {
    auto t = text_of(v);
    if (!t) throw Malformed{where(fmt::format("поле «{}» должно быть строкой", key_))};
    return *t;
  }

  std::int64_t need_int(const json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    // Whole numbers written as reals are accepted: 5.0 gives 5, while 5.5 is refused. The bound
    // lies just below 2^63, about 9.223e18, so the cast stays in range.
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    throw Malformed{where(fmt::format("поле «{}» должно быть целым числом", key_))};
  }

  static Value value_of(const json& v) {
    if (v.is_null()) return {};
    if (v.is_boolean()) return v.get<bool>();
    // Has to precede is_number, which is also true for integers and would turn them into doubles.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    return {};
  }

  bool scalar(const json& v) {
    if (skip_) return true;
    if (stack_.empty()) throw NotOurFormat{};
    switch (stack_.back()) {
      case Ctx::Root: root_field(v); return true;
      case Ctx::Table: table_field(v); return true;
      case Ctx::ColumnObj: column_field(v); return true;
      // A simple value stands where only objects or arrays belong, or a row holds an integer too
      // large for a cell.
      default: throw Malformed{where("ожидался объект или массив")};
    }
  }

  void root_field(const json& v) {
    if (!header_checked_) {  // the first key is "format"
      // A value that is not a string gives an empty optional, which compares unequal to the name,
      // so it is refused too.
      if (text_of(v) != std::string(kStandinFormat)) throw NotOurFormat{};
      header_checked_ = true;
      return;
    }
    if (key_ == "version") {
      if (!v.is_number_integer() || v.get<std::int64_t>() != kStandinVersion)
        throw RastrEngineError(fmt::format("Версия {} формата файла {} не поддерживается", v.dump(), path_));
      has_version_ = true;
    } else if (key_ == "kind") {
      doc_.kind = need_text(v);
    } else if (key_ == "template") {
      doc_.template_name = need_text(v);
    }
  }

  void table_field(const json& v) {
    StandinTable& t = table();
    if (key_ == "name") t.name = need_text(v);
    else if (key_ == "description") t.description = need_text(v);
    else if (key_ == "key") t.key = need_text(v);
    else if (key_ == "template") t.template_name = need_text(v);
  }

  // Fields absent from the file keep the values of a fresh ColumnDef, and unknown keys are
  // ignored. Data files, which give only name and type, and templates are therefore read by the
  // same code.
  void column_field(const json& v) {
    if (key_ == "name") {
      def_.name = need_text(v);
    } else if (key_ == "type") {
      const std::int64_t code = need_int(v);
      // Checked before the cast, so that no value outside 0 to 6 becomes a ColumnType.
      if (code < 0 || code > 6) throw Malformed{where(fmt::format("недопустимый тип столбца {}", code))};
      def_.type = static_cast<ColumnType>(code);
    } else if (key_ == "width") {
      def_.width = static_cast<int>(need_int(v));
    } else if (key_ == "prec") {
      def_.precision = static_cast<int>(need_int(v));
    } else if (key_ == "title") {
      def_.title = need_text(v);
    } else if (key_ == "formula") {
      def_.formula = need_text(v);
    } else if (key_ == "ref") {
      def_.ref = need_text(v);
    } else if (key_ == "desc") {
      def_.description = need_text(v);
    } else if (key_ == "afor") {
      def_.afor = value_of(v);
    } else if (key_ == "xrm") {
      def_.xrm = value_of(v);
    } else if (key_ == "min") {
      def_.min = value_of(v);
    } else if (key_ == "max") {
      def_.max = value_of(v);
    } else if (key_ == "scale") {
      def_.scale = value_of(v);
    } else if (key_ == "p13") {
      def_.p13 = value_of(v);
    } else if (key_ == "p14") {
      def_.p14 = value_of(v);
    } else if (key_ == "default") {
      def_.default_value = value_of(v);
    }
  }

  // Room for the rows a file of our own layout announces; a wrong guess only costs memory moves.
  void reserve_rows() {
    // The n-th "rows" array takes the n-th hint. When the hints run out, the vectors simply grow
    // as they are filled.
    const std::size_t index = rows_sections_++;
    if (index >= row_hints_.size()) return;
    const std::size_t rows = row_hints_[index];
    for (Column& c : table().columns) {
      switch (c.storage()) {
        case Storage::Int: c.ints().reserve(rows); break;
        case Storage::Real: c.reals().reserve(rows); break;
        case Storage::Text: c.texts().reserve(rows); break;
      }
    }
  }

  bool in_row() const { return !skip_ && !stack_.empty() && stack_.back() == Ctx::Row; }

  Column& next_cell() {
    auto& columns = table().columns;
    if (cell_ >= columns.size())
      throw Malformed{where(fmt::format("в строке {} лишние значения", table().rows + 1))};
    // Moves on to the next column, so each cell handler must call this exactly once per value.
    return columns[cell_++];
  }

  [[noreturn]] void bad_cell(const Column& c, const std::string& value) {
    throw Malformed{where(fmt::format("строка {}: значение {} не подходит столбцу {}", table().rows + 1, value,
                                      c.name()))};
  }

  // A null cell takes the column's default, so the column's vector still gets its entry for the
  // row and stays in step with the others.
  bool cell_null() {
    Column& c = next_cell();
    switch (c.storage()) {
      case Storage::Int: c.ints().push_back(c.default_int()); break;
      case Storage::Real: c.reals().push_back(c.default_real()); break;
      case Storage::Text: c.texts().push_back(c.default_text()); break;
    }
    return true;
  }

  // Booleans arrive here as 0 or 1. A number is not converted for a text column but refused.
  bool cell_integer(std::int64_t v) {
    Column& c = next_cell();
    switch (c.storage()) {
      case Storage::Int: c.ints().push_back(v); break;
      case Storage::Real: c.reals().push_back(static_cast<double>(v)); break;
      case Storage::Text: bad_cell(c, std::to_string(v));
    }
    return true;
  }

  bool cell_real(double v) {
    Column& c = next_cell();
    switch (c.storage()) {
      case Storage::Real: c.reals().push_back(v); break;
      case Storage::Int:
        // An integer column takes 3.0 as 3 but refuses 3.5. The test stands before the cast
        // because casting a double beyond the 64-bit range is undefined.
        if (v != std::trunc(v) || std::fabs(v) >= 9.2e18) bad_cell(c, json(v).dump());
        c.ints().push_back(static_cast<std::int64_t>(v));
        break;
      case Storage::Text: bad_cell(c, json(v).dump());
    }
    return true;
  }

  bool cell_text(std::string& v) {
    Column& c = next_cell();
    switch (c.storage()) {
      case Storage::Text: c.texts().push_back(v); break;  // a copy keeps the lexer's buffer
      case Storage::Real:
        // JSON has no literals for these three values, so they come as strings. Other strings are
        // refused in a real column, even those that spell a number.
        if (v == "nan") c.reals().push_back(std::nan(""));
        else if (v == "inf") c.reals().push_back(HUGE_VAL);
        else if (v == "-inf") c.reals().push_back(-HUGE_VAL);
        else bad_cell(c, json(v).dump());
        break;
      case Storage::Int: bad_cell(c, json(v).dump());
    }
    return true;
  }

  std::string path_;
  StandinDocument doc_;
  std::vector<Ctx> stack_;
  // Not updated while skipping, and not restored when a nested container closes; the next key
  // replaces it before it is needed again.
  std::string key_;
  ColumnDef def_;
  // Index of the column that takes the next value; at the end of a row, the number of values read.
  std::size_t cell_ = 0;
  std::size_t rows_sections_ = 0;
  // Depth inside a skipped container; 0 means events are handled normally.
  int skip_ = 0;
  bool header_checked_ = false;
  bool has_version_ = false;
  bool has_tables_ = false;
  bool columns_done_ = false;
  bool done_ = false;
};

std::string not_ours(const std::string& path) {
  return fmt::format("Файл {} не является файлом встроенного расчётного ядра", path);
}

// The writer puts every row of a table on a line of its own after `"rows": [`: counting the lines
// up to the closing bracket gives the row count of each table, in order.
std::vector<std::size_t> count_rows_by_layout(std::string_view bytes) {
  static constexpr std::string_view kOpen = "\"rows\": [\n";
  static constexpr std::string_view kClose = "\n      ]";
  std::vector<std::size_t> hints;
  for (std::size_t at = bytes.find(kOpen); at != std::string_view::npos; at = bytes.find(kOpen, at)) {
    at += kOpen.size();
    const std::size_t end = bytes.find(kClose, at);
    if (end == std::string_view::npos) break;
    // The line break after the last row belongs to kClose and is not counted, so three rows show
    // two breaks and give 2 + 1 = 3.
    hints.push_back(static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                        bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n')) + 1);
    at = end;
  }
  return hints;
}

// The header ("format" first, then the format's name) lies in the first bytes of every file of ours.
constexpr std::size_t kHeaderProbeBytes = 4096;

// Whether the first bytes of a longer file open a document of this format: the reader meets the
// header before the bytes run out.
bool begins_with_header(std::string_view head) {
  Reader probe("");
  probe.input_size_ = head.size() + 1;  // the bytes end before the file does
  try {
    // A head that ends in the middle of the document normally makes this throw. What matters is
    // whether the header was accepted before that, which header_seen tells afterwards.
    json::sax_parse(head.begin(), head.end(), &probe, nlohmann::detail::input_format_t::json, true);
  } catch (const NotOurFormat&) {
    return false;
  } catch (...) {
    // Whatever else the head shows, the whole file is read and judged.
  }
  return probe.header_seen();
}

}  // namespace

// The result points into tables and holds only while that vector is unchanged. With duplicate
// names the first table wins; null when there is none.
const StandinTable* StandinDocument::find(std::string_view name) const {
  for (const auto& t : tables)
    if (t.name == name) return &t;
  return nullptr;
}

StandinDocument parse_standin(std::string_view bytes, const std::string& path) {
  Reader reader(path);
  // The size and the hints must be in place before parsing starts: parse_error and reserve_rows
  // read them during it.
  reader.input_size_ = bytes.size();
  reader.row_hints_ = count_rows_by_layout(bytes);
  try {
    // The last argument makes the parser demand the end of input after the root object, so
    // trailing text is an error too.
    json::sax_parse(bytes.begin(), bytes.end(), &reader, nlohmann::detail::input_format_t::json, true);
    return reader.take();
  } catch (const NotOurFormat&) {
    throw RastrEngineError(not_ours(path));
  } catch (const Malformed& e) {
    throw RastrEngineError(fmt::format("Файл {} повреждён и не загружен: {}", path, e.detail));
  } catch (const nlohmann::json::exception& e) {
    throw RastrEngineError(fmt::format("Файл {} повреждён и не загружен: {}", path, e.what()));
  }
}

StandinDocument read_standin_file(const std::filesystem::path& path) {
  const std::string name = text::path_text(path);
  std::error_code ec;
  // With an error code the check does not throw: a missing path, a folder and a path that cannot
  // be examined all end in this message.
  if (!std::filesystem::is_regular_file(path, ec)) throw RastrEngineError(fmt::format("Файл не найден: {}", name));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RastrEngineError(fmt::format("Не удалось открыть файл {}", name));
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw RastrEngineError(fmt::format("Не удалось прочитать файл {}", name));
  // A large file of another kind is refused on its first bytes instead of costing its size in memory.
  if (size > kHeaderProbeBytes) {
    std::string head(kHeaderProbeBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (static_cast<std::size_t>(in.gcount()) != head.size() || !begins_with_header(head))
      throw RastrEngineError(not_ours(name));
    // Back to the start, because the whole file, head included, is read again below.
    in.seekg(0);
  }
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // Fewer bytes than the size taken earlier, for example because the file shrank meanwhile, is an
  // error here, so a partial text does not reach the parser.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) throw RastrEngineError(fmt::format("Не удалось прочитать файл {}", name));
  return parse_standin(bytes, name);
}

}  // namespace velto::engine
