/*
 * Collects a long column by appending, with a tag byte and a 64-bit payload per row kept in
 * chunks, so that growth does not move stored cells. The payload holds the bits of a number or
 * bool, or the number of a text that is stored once however often it occurs. Writers first let
 * widen_for settle the column's kind, then store the cell in the form that kind asks for, and
 * raise size_ over the new rows. Reading goes by the tag of the cell, not by the kind of the
 * column.
 */
#include "core/table/growing_column.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "core/error/error.h"

namespace velto {
namespace {

ColumnType growing_column_kind(GrowingColumn::Cell cell) {
  switch (cell) {
    case GrowingColumn::Cell::Bool: return ColumnType::Bool;
    case GrowingColumn::Cell::Int: return ColumnType::Int;
    case GrowingColumn::Cell::Real: return ColumnType::Float;
    // Null lands here too and would widen a column to Text, so callers keep nulls away from
    // widen_for.
    default: return ColumnType::Text;
  }
}

GrowingColumn::Cell growing_column_cell_of(const Value& value) {
  // The cast holds only while the numbers of Cell follow the order of Value's alternatives: index
  // 2, an integer, has to be Cell::Int.
  return static_cast<GrowingColumn::Cell>(value.index());
}

std::uint64_t growing_column_real_bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace

// The cells of Value's alternatives, in Value's order.
static_assert(GrowingColumn::kChunkRows == std::size_t{1} << 14);
static_assert(static_cast<int>(GrowingColumn::Cell::Null) == 0 && static_cast<int>(GrowingColumn::Cell::Bool) == 1 &&
              static_cast<int>(GrowingColumn::Cell::Int) == 2 && static_cast<int>(GrowingColumn::Cell::Real) == 3 &&
              static_cast<int>(GrowingColumn::Cell::Text) == 4);

// New chunks are left uninitialised, so whoever extends must write all the rows it then counts in
// size_.
template <class T>
void GrowingColumn::Chunked<T>::extend_to(std::size_t end) {
  while (chunks_.size() * kChunk < end) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
}

template <class T>
void GrowingColumn::Chunked<T>::fill(std::size_t size, std::size_t count, T value) {
  const std::size_t end = size + count;
  extend_to(end);
  for (std::size_t i = size; i < end;) {
    // A run ends at the end of its chunk, as the next chunk lies elsewhere in memory. The mask
    // gives the offset within the chunk and works because the chunk length is a power of two.
    const std::size_t run = std::min(end - i, kChunk - (i & (kChunk - 1)));
    std::fill_n(&at(i), run, value);
    i += run;
  }
}

double GrowingColumn::real_at(std::size_t row) const { return std::bit_cast<double>(payload_.at(row)); }

void GrowingColumn::widen_for(Cell incoming) {
  const ColumnType kind = growing_column_kind(incoming);
  // The first value that is not null decides the kind outright; nulls stored before it need no
  // change.
  if (undecided_) {
    undecided_ = false;
    type_ = kind;
    return;
  }
  if (kind == type_) return;
  const ColumnType widened = common_type(type_, kind);
  if (widened == type_) return;
  // Reached from an Int column alone, since a Float column that meets an integer has returned
  // above. Rows from size_ on are not converted. Integers beyond 2^53 may be rounded.
  if (widened == ColumnType::Float) {
    // The integers so far become reals, as in a Column.
    for (std::size_t r = 0; r < size_; ++r) {
      if (cell(r) != Cell::Int) continue;
      tags_.at(r) = static_cast<std::uint8_t>(Cell::Real);
      payload_.at(r) = growing_column_real_bits(static_cast<double>(int_at(r)));
    }
  }
  // Widening to Text rewrites no cells: an integer stored earlier keeps its tag and reads back as
  // an integer. One already turned into a real stays a real.
  type_ = widened;
}

std::uint64_t GrowingColumn::text_number(std::string_view text) {
  // A run of the same text is answered by one comparison, without hashing.
  if (has_last_text_ && text_of_number(last_text_) == text) return last_text_;
  return looked_up_text_number(text);
}

std::uint64_t GrowingColumn::looked_up_text_number(std::string_view text) {
  auto found = text_numbers_.find(text);
  if (found == text_numbers_.end()) {
    // A text's number is its index in both text_spans_ and next_text_, so the two must grow
    // together; the third distinct text gets number 2. Spans hold offsets rather than pointers,
    // which keeps them valid when the arena grows and moves.
    found = text_numbers_.emplace(std::string(text), text_spans_.size()).first;
    text_spans_.push_back({text_arena_.size(), text.size()});
    text_arena_ += text;
    next_text_.push_back(kNoText);
  }
  last_text_ = found->second;
  has_last_text_ = true;
  return last_text_;
}

// The row must already have its chunk and the kind must already be widened; size_ is left to the
// caller.
void GrowingColumn::put(std::size_t row, const Value& value) {
  Cell kind = growing_column_cell_of(value);
  std::uint64_t payload = 0;
  switch (kind) {
    case Cell::Null: break;
    case Cell::Bool: payload = std::get<bool>(value) ? 1 : 0; break;
    case Cell::Int:
      // Keeps a Float column free of Int cells. In a Text column the integer stays as it was
      // given.
      if (type_ == ColumnType::Float) {
        kind = Cell::Real;
        payload = growing_column_real_bits(static_cast<double>(std::get<std::int64_t>(value)));
      } else {
        payload = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
      }
      break;
    case Cell::Real: payload = growing_column_real_bits(std::get<double>(value)); break;
    case Cell::Text: payload = text_number(std::get<std::string>(value)); break;
  }
  tags_.at(row) = static_cast<std::uint8_t>(kind);
  payload_.at(row) = payload;
}

void GrowingColumn::push_back(const Value& value) { push_repeated(value, 1); }

void GrowingColumn::push_repeated(const Value& value, std::size_t count) {
  if (count == 0) return;
  if (!is_empty(value)) widen_for(growing_column_cell_of(value));
  // Makes room for the first cell, which put then writes. The remaining rows copy its stored tag
  // and payload, so a text is looked up once whatever the count. With size_ 10 and count 3, row 10
  // is put and rows 11 and 12 are copies.
  tags_.fill(size_, 1, 0);
  payload_.fill(size_, 1, 0);
  put(size_, value);
  tags_.fill(size_ + 1, count - 1, tags_.at(size_));
  payload_.fill(size_ + 1, count - 1, payload_.at(size_));
  size_ += count;
}

// Leaves the kind as it is, even undecided, so leading nulls do not bind the column to one.
void GrowingColumn::append_nulls(std::size_t count) {
  tags_.fill(size_, count, static_cast<std::uint8_t>(Cell::Null));
  payload_.fill(size_, count, 0);
  size_ += count;
}

void GrowingColumn::append(const Column& source) {
  const std::size_t count = source.size();
  // Kept apart because size_ itself moves forward during the loop below.
  const std::size_t first = size_;
  if (source.type() != ColumnType::Text) return append_typed(source);
  tags_.extend_to(first + count);
  payload_.extend_to(first + count);
  // Tables appended one after another tend to list the same texts in the same order (an element
  // missing or added here and there): the text that followed the one before last time is tried
  // before the look-up.
  std::uint64_t before = kNoText;
  for (std::size_t r = 0; r < count; ++r) {
    const Value& value = source.object_at(r);
    if (is_empty(value)) {
      tags_.at(first + r) = static_cast<std::uint8_t>(Cell::Null);
      payload_.at(first + r) = 0;
      continue;
    }
    // The cells of this append so far count as the column's: widening to reals converts them too.
    size_ = first + r;
    widen_for(growing_column_cell_of(value));
    const auto* text = std::get_if<std::string>(&value);
    if (!text) {
      put(first + r, value);
      continue;
    }
    // Each text remembers the one that followed it last. After A, B, C the links are A to B and B
    // to C. Appending A, X, C then takes A from first_text_, misses on B, looks X up and links A
    // to X; X has no follower yet, so C is looked up and linked after X. Nulls and values of other
    // kinds do not break the chain, as they leave the previous text alone.
    std::uint64_t number = before == kNoText ? first_text_ : next_text_[before];
    if (number == kNoText || text_of_number(number) != *text) {
      // The look-up may add a text and so move next_text_: the link is written after it.
      number = looked_up_text_number(*text);
      (before == kNoText ? first_text_ : next_text_[before]) = number;
    }
    tags_.at(first + r) = static_cast<std::uint8_t>(Cell::Text);
    payload_.at(first + r) = number;
    before = number;
  }
  size_ = first + count;
}

// Expects the kind to be widened already and stored to be the final tag. payload_of is called for
// rows that are not null, and a source without nulls skips the test per row.
template <class PayloadOf>
void GrowingColumn::append_cells(const Column& source, Cell stored, bool has_nulls, PayloadOf&& payload_of) {
  const std::size_t count = source.size();
  const std::size_t first = size_;
  tags_.extend_to(first + count);
  payload_.extend_to(first + count);
  // Chunk by chunk, the cells of each lying back to back.
  for (std::size_t r = 0; r < count;) {
    const std::size_t row = first + r;
    // With first at 16380 and 10 cells to add, the runs are 4 and 6: the first fills the chunk of
    // 16384 rows, the second opens the next.
    const std::size_t run = std::min(count - r, kChunkRows - row % kChunkRows);
    std::uint8_t* tags = &tags_.at(row);
    std::uint64_t* payloads = &payload_.at(row);
    if (!has_nulls) {
      std::fill_n(tags, run, static_cast<std::uint8_t>(stored));
      for (std::size_t i = 0; i < run; ++i) payloads[i] = payload_of(r + i);
    } else {
      for (std::size_t i = 0; i < run; ++i) {
        const bool null = source.is_null(r + i);
        tags[i] = static_cast<std::uint8_t>(null ? Cell::Null : stored);
        payloads[i] = null ? 0 : payload_of(r + i);
      }
    }
    r += run;
  }
  size_ += count;
}

void GrowingColumn::append_typed(const Column& source) {
  const std::size_t count = source.size();
  const std::size_t nulls = source.null_count();
  // A source of nulls alone, or an empty one, must not widen the kind: a Float column with no
  // values leaves integers here as integers.
  if (nulls == count) return append_nulls(count);
  const Cell incoming = source.type() == ColumnType::Int     ? Cell::Int
                        : source.type() == ColumnType::Float ? Cell::Real
                                                             : Cell::Bool;
  // The kind is widened before the new cells are there, so they are written in their final form.
  widen_for(incoming);
  // Read after widening, because type_ may just have become Float. Integers then go in as reals;
  // in a Text column they keep the Int tag.
  const Cell stored = incoming == Cell::Int && type_ == ColumnType::Float ? Cell::Real : incoming;
  const bool has_nulls = nulls != 0;
  switch (source.type()) {
    case ColumnType::Int:
      if (stored == Cell::Real)
        return append_cells(source, stored, has_nulls,
                            [&](std::size_t r) { return growing_column_real_bits(static_cast<double>(source.int_at(r))); });
      return append_cells(source, stored, has_nulls,
                          [&](std::size_t r) { return static_cast<std::uint64_t>(source.int_at(r)); });
    case ColumnType::Float:
      return append_cells(source, stored, has_nulls,
                          [&](std::size_t r) { return growing_column_real_bits(source.float_at(r)); });
    // This is Bool: append has already kept Text columns to itself.
    default:
      return append_cells(source, stored, has_nulls,
                          [&](std::size_t r) { return std::uint64_t{source.bool_at(r) ? 1u : 0u}; });
  }
}

void GrowingColumn::set(std::size_t row, const Value& value) {
  if (row >= size_) throw IndexError(fmt::format("Строка {} вне колонки из {} строк", row, size_));
  // A null fits any kind and widens nothing. A text that gets overwritten stays in the arena, and
  // its number remains valid for other rows.
  if (!is_empty(value)) widen_for(growing_column_cell_of(value));
  put(row, value);
}

// Does not check the row against size_; at() does.
Value GrowingColumn::operator[](std::size_t row) const {
  switch (cell(row)) {
    case Cell::Null: return Value{};
    case Cell::Bool: return bool_at(row);
    case Cell::Int: return int_at(row);
    case Cell::Real: return real_at(row);
    case Cell::Text: return std::string(text_at(row));
  }
  return Value{};
}

Value GrowingColumn::at(std::size_t row) const {
  if (row >= size_) throw IndexError(fmt::format("Строка {} вне колонки из {} строк", row, size_));
  return (*this)[row];
}

Column GrowingColumn::to_column() const {
  Column column;
  column.reserve(size_);
  // Cells pass through Values and texts are copied out of the arena, so the result does not depend
  // on this object's storage.
  for (std::size_t r = 0; r < size_; ++r) column.push_back((*this)[r]);
  return column;
}

}  // namespace velto
