#pragma once
// A column that only grows (and may have cells replaced): the store of rows collected over a long
// run. Cells go into fixed-size chunks, so growing never moves the cells already there, and every
// distinct text is kept once, the cells holding its number.
//
// The kind follows the values exactly as a Column built by pushing the same values in the same
// order (column.h): nulls decide nothing, the first value decides, integers meeting reals give
// reals (the integers so far become reals), any other mix gives Text with every value kept as it
// stood. So to_column() equals the Column the pushes would have built.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table/column.h"
#include "core/table/column_type.h"
#include "core/value/value.h"

namespace velto {

class GrowingColumn {
 public:
  // What one cell holds.
  enum class Cell : std::uint8_t { Null, Bool, Int, Real, Text };

  GrowingColumn() = default;
  GrowingColumn(GrowingColumn&&) noexcept = default;
  GrowingColumn& operator=(GrowingColumn&&) noexcept = default;

  ColumnType type() const { return type_; }
  // True while no value has decided the kind (the kind reads Text until then).
  bool type_undecided() const { return undecided_; }
  std::size_t size() const { return size_; }

  void push_back(const Value& value);
  // The value in `count` new cells.
  void push_repeated(const Value& value, std::size_t count);
  void append_nulls(std::size_t count);
  // The cells of the column, in order, as if pushed one by one.
  void append(const Column& source);
  // Replaces one cell, widening the kind as a push would; IndexError outside the column.
  void set(std::size_t row, const Value& value);

  // Typed reads: the cell's own form (under a Float kind integers read as reals).
  Cell cell(std::size_t row) const { return static_cast<Cell>(tags_.at(row)); }
  bool is_null(std::size_t row) const { return cell(row) == Cell::Null; }
  std::int64_t int_at(std::size_t row) const { return static_cast<std::int64_t>(payload_.at(row)); }
  double real_at(std::size_t row) const;
  bool bool_at(std::size_t row) const { return payload_.at(row) != 0; }
  std::string_view text_at(std::size_t row) const { return text_of_number(payload_.at(row)); }

  // The cells in runs of kChunkRows rows: run k holds rows k·kChunkRows on, the tags as Cell
  // values and the payloads as int_at / real_at / bool_at / text_number read them.
  static constexpr std::size_t kChunkRows = std::size_t{1} << 14;
  const std::uint8_t* tag_run(std::size_t k) const { return tags_.chunk(k); }
  const std::uint64_t* payload_run(std::size_t k) const { return payload_.chunk(k); }
  // Valid until a new text is stored.
  std::string_view text_of_number(std::uint64_t number) const {
    const TextSpan& span = text_spans_[number];
    return std::string_view(text_arena_).substr(span.begin, span.size);
  }

  Value operator[](std::size_t row) const;
  Value at(std::size_t row) const;
  // The same cells in a Column.
  Column to_column() const;

 private:
  // Cells in chunks of a fixed size: appending never moves what is stored.
  template <class T>
  class Chunked {
   public:
    static constexpr std::size_t kShift = 14;  // kChunkRows
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;
    T& at(std::size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const T& at(std::size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const T* chunk(std::size_t k) const { return chunks_[k].get(); }
    // Room for `end` elements; the new ones are not set.
    void extend_to(std::size_t end);
    // `count` more elements of `value` after the first `size`.
    void fill(std::size_t size, std::size_t count, T value);

   private:
    std::vector<std::unique_ptr<T[]>> chunks_;
  };

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  void append_typed(const Column& source);
  // The source's cells under the tag `stored`, their payloads from payload_of(row); nulls as nulls.
  template <class PayloadOf>
  void append_cells(const Column& source, Cell stored, bool has_nulls, PayloadOf&& payload_of);
  void widen_for(Cell incoming);
  void put(std::size_t row, const Value& value);
  std::uint64_t text_number(std::string_view text);
  std::uint64_t looked_up_text_number(std::string_view text);

  ColumnType type_ = ColumnType::Text;
  bool undecided_ = true;
  std::size_t size_ = 0;
  Chunked<std::uint8_t> tags_;
  Chunked<std::uint64_t> payload_;  // integer, bits of a real, 0/1, or the number of a text
  std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> text_numbers_;
  // The texts by number, back to back in one arena: the stored rows of a long run repeat a few thousand
  // texts, compared and written row by row, and texts scattered over the map's nodes cost a cache miss
  // each.
  struct TextSpan {
    std::uint64_t begin = 0;
    std::size_t size = 0;
  };
  std::string text_arena_;
  std::vector<TextSpan> text_spans_;
  std::uint64_t last_text_ = 0;           // the text pushed last, tried before the look-up
  bool has_last_text_ = false;
  static constexpr std::uint64_t kNoText = ~std::uint64_t{0};
  std::vector<std::uint64_t> next_text_;  // by number: the text that followed it in the last table
  std::uint64_t first_text_ = kNoText;    // the first text of the last table
};

}  // namespace velto
