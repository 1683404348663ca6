/*
 * Keeps the cells in one of four vectors chosen by type_, with size_ as the row count and nulls_
 * as a mask beside the typed vectors. Single writes go through push_back or set, which call
 * widen_for first so that store finds storage matching the value. Bulk paths such as append, take
 * and the from_ builders fill the vectors directly and must keep size_, the active vector and a
 * non-empty mask at the same length. A null in a typed column still occupies a slot whose number
 * means nothing, so readers ask is_null first.
 */
#include "core/table/column.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/table/row_groups.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

std::string quoted_value(const Value& v) {
  if (is_text(v)) return "'" + std::get<std::string>(v) + "'";
  return is_empty(v) ? std::string("None") : as_text(v);
}

std::string misfit_message(ColumnType type, const Value& v) {
  return fmt::format("Значение {} не подходит для колонки типа {}", quoted_value(v), column_type_name(type));
}

// Nulls return before the switch, so a conversion never turns a null into a number or a text.
Value converted(const Value& v, ColumnType type) {
  if (is_empty(v)) return v;
  switch (type) {
    case ColumnType::Int: return as_int(v);
    case ColumnType::Float: return as_double(v);
    case ColumnType::Bool: return as_bool(v);
    case ColumnType::Text: return as_text(v);
  }
  return v;
}

void check_row(std::size_t row, std::size_t size) {
  if (row >= size) throw IndexError(fmt::format("Строка {} вне колонки из {} строк", row, size));
}

// A kNoRow entry becomes T{}: a null for Values, but only a filler zero for typed storage, where
// take must also mark the row in the mask. Row numbers are not checked here; take does that
// beforehand.
template <class T>
void gather(const std::vector<T>& from, std::vector<T>& to, std::span<const std::size_t> rows) {
  to.reserve(rows.size());
  for (const std::size_t row : rows) to.push_back(row == kNoRow ? T{} : from[row]);
}

}  // namespace

Column::Column(ColumnType type) : type_(type), undecided_(false) {}

// All values are checked before the first is stored, because push_back would widen the column to
// fit a stray value instead of refusing it.
Column::Column(ColumnType type, const std::vector<Value>& values) : type_(type), undecided_(false) {
  for (const auto& v : values)
    if (!fits_type(type, v)) throw TypeError(misfit_message(type, v));
  reserve(values.size());
  for (const auto& v : values) push_back(v);
}

// Folds the kinds of the non-null values into one before storing anything: 1, null, 2.5 goes from
// Int to Float and is stored as 1.0, null, 2.5. With nulls alone the column stays undecided, so a
// later value can still choose the kind.
Column Column::from_values(const std::vector<Value>& values) {
  std::optional<ColumnType> kind;
  for (const auto& v : values)
    if (const auto t = type_of_value(v)) kind = kind ? common_type(*kind, *t) : *t;
  if (kind) return Column(*kind, values);
  Column column;
  column.append_nulls(values.size());
  return column;
}

// size_ is set by hand because it is kept apart from the vectors. The mask stays empty, which
// means no nulls.
Column Column::from_integers(std::vector<std::int64_t> values) {
  Column column(ColumnType::Int);
  column.size_ = values.size();
  column.ints_ = std::move(values);
  return column;
}

Column Column::from_reals(std::vector<double> values) {
  Column column(ColumnType::Float);
  column.size_ = values.size();
  column.reals_ = std::move(values);
  return column;
}

Column Column::from_texts(std::vector<std::string> values) {
  Column column(ColumnType::Text);
  column.size_ = values.size();
  column.objects_.reserve(values.size());
  for (std::string& text : values) column.objects_.emplace_back(std::move(text));
  return column;
}

// The row is not checked against the size. The null test comes first because the slot of a null
// may hold a filler or the value it had before.
Value Column::operator[](std::size_t row) const {
  if (is_null(row)) return Value{};
  switch (type_) {
    case ColumnType::Int: return ints_[row];
    case ColumnType::Float: return reals_[row];
    case ColumnType::Bool: return flags_[row] != 0;
    case ColumnType::Text: break;
  }
  return objects_[row];
}

Value Column::at(std::size_t row) const {
  check_row(row, size_);
  return (*this)[row];
}

// The reference points into the column or at scratch, so it holds only until the column changes or
// the same scratch is used again.
const Value& Column::cell(std::size_t row, Value& scratch) const {
  if (!typed()) return objects_[row];
  scratch = (*this)[row];
  return scratch;
}

std::vector<Value> Column::values() const {
  std::vector<Value> out;
  out.reserve(size_);
  for (std::size_t r = 0; r < size_; ++r) out.push_back((*this)[r]);
  return out;
}

// Nulls sort after every value and equal each other, whatever the kinds. Columns of one kind
// compare in place; different kinds go through values, with two scratches because both references
// are in use at once.
int Column::compare_at(std::size_t row, const Column& other, std::size_t other_row) const {
  const bool a_null = is_null(row);
  const bool b_null = other.is_null(other_row);
  if (a_null || b_null) return a_null == b_null ? 0 : (a_null ? 1 : -1);
  if (type_ == other.type_) {
    switch (type_) {
      case ColumnType::Int: {
        const std::int64_t a = ints_[row];
        const std::int64_t b = other.ints_[other_row];
        return a < b ? -1 : (a > b ? 1 : 0);
      }
      case ColumnType::Float: return compare_reals(reals_[row], other.reals_[other_row]);
      case ColumnType::Bool: return static_cast<int>(flags_[row]) - static_cast<int>(other.flags_[other_row]);
      case ColumnType::Text: return compare_values(objects_[row], other.objects_[other_row]);
    }
  }
  Value a_scratch;
  Value b_scratch;
  return compare_values(cell(row, a_scratch), other.cell(other_row, b_scratch));
}

std::size_t Column::hash_at(std::size_t row) const {
  if (is_null(row)) return hash_value(Value{});
  switch (type_) {
    case ColumnType::Int: return hash_integer(ints_[row]);
    case ColumnType::Float: return hash_real(reals_[row]);
    case ColumnType::Bool: return hash_integer(flags_[row]);
    case ColumnType::Text: break;
  }
  return hash_value(objects_[row]);
}

// While the kind is open this reserves objects_; widen_for carries that capacity over to the
// storage finally chosen.
void Column::reserve(std::size_t rows) {
  switch (type_) {
    case ColumnType::Int: ints_.reserve(rows); break;
    case ColumnType::Float: reals_.reserve(rows); break;
    case ColumnType::Bool: flags_.reserve(rows); break;
    case ColumnType::Text: objects_.reserve(rows); break;
  }
  if (!nulls_.empty()) nulls_.reserve(rows);
}

void Column::widen_for(ColumnType incoming) {
  if (undecided_) {
    // Only nulls so far: lay them out in the storage of the deciding kind.
    undecided_ = false;
    // The nulls already lie in objects_, which is where a Text column keeps them.
    if (incoming == ColumnType::Text) return;
    const std::size_t rows = size_;
    const std::size_t reserved = objects_.capacity();
    objects_ = {};
    type_ = incoming;
    size_ = 0;
    reserve(reserved);
    append_nulls(rows);
    return;
  }
  if (incoming == type_) return;
  const ColumnType widened = common_type(type_, incoming);
  if (widened == type_) return;
  if (widened == ColumnType::Float) {
    // The mask is left as it is, since rows keep their positions: Int cells 1, null become reals
    // 1.0, 0.0 with the mask still 0, 1.
    reals_.assign(ints_.begin(), ints_.end());
    ints_.clear();
    ints_.shrink_to_fit();
  } else {
    // values() reads through type_ and the mask, so it must run before the typed vectors are
    // cleared and type_ changes. The mask is then dropped because Text keeps nulls as empty
    // Values.
    objects_ = values();
    ints_ = {};
    reals_ = {};
    flags_ = {};
    nulls_ = {};
  }
  type_ = widened;
}

// Adds a filler slot that counts as non-null in a typed column; the caller must store into it
// afterwards.
void Column::grow_by_one() {
  switch (type_) {
    case ColumnType::Int: ints_.push_back(0); break;
    case ColumnType::Float: reals_.push_back(0.0); break;
    case ColumnType::Bool: flags_.push_back(0); break;
    case ColumnType::Text: objects_.emplace_back(); break;
  }
  if (!nulls_.empty()) nulls_.push_back(0);
  ++size_;
}

void Column::mark_null(std::size_t row) {
  // The mask is created at full size_, so the row must already be counted. push_back therefore
  // grows the column before it stores.
  if (nulls_.empty()) nulls_.assign(size_, 0);
  nulls_[row] = 1;
}

// Expects widen_for to have run for this value: std::get throws if the kind does not match, except
// that a Float column takes an integer. Writing a value over a null clears its mask entry.
void Column::store(std::size_t row, Value value) {
  if (is_empty(value)) {
    if (typed()) mark_null(row);
    else objects_[row] = Value{};
    return;
  }
  switch (type_) {
    case ColumnType::Int: ints_[row] = std::get<std::int64_t>(value); break;
    case ColumnType::Float:
      reals_[row] = is_int(value) ? static_cast<double>(std::get<std::int64_t>(value)) : std::get<double>(value);
      break;
    case ColumnType::Bool: flags_[row] = std::get<bool>(value) ? 1 : 0; break;
    case ColumnType::Text: objects_[row] = std::move(value); return;
  }
  if (!nulls_.empty()) nulls_[row] = 0;
}

void Column::push_back(Value value) {
  if (const auto kind = type_of_value(value)) widen_for(*kind);
  grow_by_one();
  store(size_ - 1, std::move(value));
}

// The row is checked before widening, so a call with a bad row leaves the kind unchanged. A null
// has no kind and never widens the column.
void Column::set(std::size_t row, Value value) {
  check_row(row, size_);
  if (const auto kind = type_of_value(value)) widen_for(*kind);
  store(row, std::move(value));
}

void Column::append(const Column& other) {
  // An undecided column holds only nulls, so its provisional Text kind must not count; otherwise
  // appending it to an Int column would turn that column into Text.
  if (!other.undecided_) widen_for(other.type_);
  // A column whose kind is still open decides it value by value.
  if (type_ != other.type_ || (!typed() && undecided_)) {
    // Kinds can still differ after widening, as when a Float or Text column receives Int cells.
    // push_back then converts or keeps each cell.
    reserve(size_ + other.size_);
    for (std::size_t r = 0; r < other.size_; ++r) push_back(other[r]);
    return;
  }
  switch (type_) {
    case ColumnType::Int: ints_.insert(ints_.end(), other.ints_.begin(), other.ints_.end()); break;
    case ColumnType::Float: reals_.insert(reals_.end(), other.reals_.begin(), other.reals_.end()); break;
    case ColumnType::Bool: flags_.insert(flags_.end(), other.flags_.begin(), other.flags_.end()); break;
    case ColumnType::Text: objects_.insert(objects_.end(), other.objects_.begin(), other.objects_.end()); break;
  }
  if (!nulls_.empty() || !other.nulls_.empty()) {
    // Gives the existing rows a mask of zeros if they had none, so that the other column's entries
    // land at the right rows.
    nulls_.resize(size_, 0);
    if (other.nulls_.empty()) nulls_.resize(size_ + other.size_, 0);
    else nulls_.insert(nulls_.end(), other.nulls_.begin(), other.nulls_.end());
  }
  size_ += other.size_;
}

// Leaves an undecided column undecided. A count of 0 returns early, so no needless mask is made.
void Column::append_nulls(std::size_t count) {
  if (count == 0) return;
  switch (type_) {
    case ColumnType::Int: ints_.resize(size_ + count, 0); break;
    case ColumnType::Float: reals_.resize(size_ + count, 0.0); break;
    case ColumnType::Bool: flags_.resize(size_ + count, 0); break;
    case ColumnType::Text: objects_.resize(size_ + count); break;
  }
  if (typed()) {
    // Two steps keep old rows non-null: two rows without a mask plus three nulls give 0, 0 and
    // then 0, 0, 1, 1, 1.
    nulls_.resize(size_, 0);
    nulls_.resize(size_ + count, 1);
  }
  size_ += count;
}

void Column::fill_nulls(const Value& value) {
  if (is_empty(value) || null_count() == 0) return;
  // Widening comes before the loop so that store can place the value; a column of nulls that is
  // still undecided takes its kind here.
  widen_for(*type_of_value(value));
  for (std::size_t r = 0; r < size_; ++r)
    if (is_null(r)) store(r, value);
}

std::size_t Column::null_count() const {
  if (typed()) return static_cast<std::size_t>(std::count(nulls_.begin(), nulls_.end(), std::uint8_t{1}));
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const Value& v) { return is_empty(v); }));
}

// Copies undecided_ as well, so rows taken from an undecided column can still get their kind from
// a later value.
Column Column::empty_like() const {
  Column column;
  column.type_ = type_;
  column.undecided_ = undecided_;
  return column;
}

// Rows may repeat and come in any order. All are checked before copying. From 10, null, 30 the
// rows 2, kNoRow, 0 give 30, null, 10: the numbers are 30, 0, 10 and the mask 0, 1, 0.
Column Column::take(std::span<const std::size_t> rows) const {
  bool any_missing = false;
  for (const std::size_t row : rows) {
    if (row == kNoRow) any_missing = true;
    else check_row(row, size_);
  }
  Column out = empty_like();
  out.size_ = rows.size();
  switch (type_) {
    case ColumnType::Int: gather(ints_, out.ints_, rows); break;
    case ColumnType::Float: gather(reals_, out.reals_, rows); break;
    case ColumnType::Bool: gather(flags_, out.flags_, rows); break;
    // Returns at once, because gather has already written nulls as empty Values and Text uses no
    // mask.
    case ColumnType::Text: gather(objects_, out.objects_, rows); return out;
  }
  if (!nulls_.empty() || any_missing) {
    out.nulls_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      out.nulls_[i] = rows[i] == kNoRow ? 1 : (nulls_.empty() ? 0 : nulls_[rows[i]]);
  }
  return out;
}

Column Column::astype(ColumnType type) const {
  std::vector<Value> out;
  out.reserve(size_);
  Value scratch;
  for (std::size_t r = 0; r < size_; ++r) out.push_back(converted(cell(r, scratch), type));
  return Column(type, out);
}

// fn is called for nulls too and may return a null or a value of another kind.
Column Column::map(const std::function<Value(const Value&)>& fn) const {
  std::vector<Value> out;
  out.reserve(size_);
  Value scratch;
  for (std::size_t r = 0; r < size_; ++r) out.push_back(fn(cell(r, scratch)));
  return from_values(out);
}

std::vector<Value> Column::distinct_values() const {
  const RowGroups groups = group_rows({this}, size_, true);
  return take(groups.first_rows).values();
}

// Nulls are compared through is_null, so an empty mask equals one of zeros and leftover numbers
// under nulls do not matter. undecided_ is not compared.
bool operator==(const Column& a, const Column& b) {
  if (a.type_ != b.type_ || a.size_ != b.size_) return false;
  for (std::size_t r = 0; r < a.size_; ++r) {
    if (a.is_null(r) != b.is_null(r)) return false;
    if (a.is_null(r)) continue;
    switch (a.type_) {
      case ColumnType::Int:
        if (a.ints_[r] != b.ints_[r]) return false;
        break;
      case ColumnType::Float:
        if (compare_reals(a.reals_[r], b.reals_[r]) != 0) return false;
        break;
      case ColumnType::Bool:
        if (a.flags_[r] != b.flags_[r]) return false;
        break;
      case ColumnType::Text:
        if (!values_identical(a.objects_[r], b.objects_[r])) return false;
        break;
    }
  }
  return true;
}

}  // namespace velto
