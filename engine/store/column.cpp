/*
 * Keeps a column's cells in whichever of three vectors its storage selects, so nearly every method
 * is a switch over that storage. Real values may be pending as a deferred fill: settle() runs it
 * before cells are read or changed, while get and number first try to compute the one cell alone.
 * Writers call touch() to take a fresh stamp, by which others notice the change. Methods that take
 * another column index the same vector in both, so the two storages must match.
 */
#include "engine/store/column.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/store/cell_convert.h"

namespace velto::engine {
namespace {

// Compacts in one pass, moving kept cells down in order: flags 0, 1, 0 over a, b, c leave a, c.
// `erase` needs an entry for each cell.
template <class T>
void erase_flags(std::vector<T>& values, const std::vector<char>& erase) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!erase[i]) {
      // Skips the move while nothing has been erased yet, since moving a string onto itself may
      // lose its text.
      if (out != i) values[out] = std::move(values[i]);
      ++out;
    }
  values.resize(out);
}

// `from` is the position before the insertion. The cell is copied out first because the insertion
// shifts the cells from `at` on and may reallocate the vector.
template <class T>
void insert_copy_of(std::vector<T>& values, std::size_t from, std::size_t at) {
  T copy = values[from];
  values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
}

std::atomic<std::uint64_t> last_stamp{0};

}  // namespace

// Stamps are handed to each thread in blocks, so that a write costs no atomic operation.
std::uint64_t Column::new_stamp() {
  constexpr std::uint64_t kBlock = 4096;
  thread_local std::uint64_t next = 0;
  thread_local std::uint64_t end = 0;
  if (next == end) {
    // The first block is 1 to 4096, the next 4097 to 8192, so 0 is never given. Relaxed order is
    // enough because stamps need only be distinct; across threads they do not tell which write
    // came first.
    next = last_stamp.fetch_add(kBlock, std::memory_order_relaxed) + 1;
    end = next + kBlock;
  }
  return next++;
}

Column::Column(std::uint64_t id, ColumnDef def, std::size_t rows)
    : id_(id), def_(std::move(def)), storage_(storage_of(def_.type)) {
  resize(rows);
}

std::size_t Column::size() const {
  switch (storage_) {
    case Storage::Int: return ints_.size();
    case Storage::Real: return reals_.size();
    case Storage::Text: return texts_.size();
  }
  return 0;
}

Value Column::get(std::size_t row) const {
  // Must come before settle(), which would run the whole fill and leave no cell to compute alone.
  if (const auto cell = deferred_cell(row)) return *cell;
  settle();
  switch (storage_) {
    case Storage::Int: return ints_[row];
    case Storage::Real: return reals_[row];
    case Storage::Text: return texts_[row];
  }
  return {};
}

double Column::number(std::size_t row) const {
  if (const auto cell = deferred_cell(row)) return *cell;
  settle();
  switch (storage_) {
    case Storage::Int: return static_cast<double>(ints_[row]);
    case Storage::Real: return reals_[row];
    case Storage::Text: return parse_number_text(texts_[row]).value_or(0.0);
  }
  return 0;
}

// The pending fill runs before the write, since running later it would overwrite the new cell. A
// value that fails to convert leaves the cell as it was, though the stamp has already changed.
void Column::set(std::size_t row, const Value& value) {
  settle();
  touch();
  switch (storage_) {
    case Storage::Int: ints_[row] = to_int_cell(value, default_int()); return;
    case Storage::Real: reals_[row] = to_real_cell(value, default_real()); return;
    case Storage::Text: texts_[row] = to_text_cell(value, default_text()); return;
  }
}

void Column::set_rows(std::span<const std::uint32_t> rows, const Value& value) {
  if (rows.empty()) return;
  settle();
  touch();
  // The cell is converted before the loop starts, so a value that does not fit throws with no row
  // written.
  const auto fill = [&](auto& cells, const auto& cell) {
    for (const std::uint32_t r : rows) cells[r] = cell;
  };
  switch (storage_) {
    case Storage::Int: fill(ints_, to_int_cell(value, default_int())); return;
    case Storage::Real: fill(reals_, to_real_cell(value, default_real())); return;
    case Storage::Text: fill(texts_, to_text_cell(value, default_text())); return;
  }
}

// A default text that is no number counts as 0; otherwise resize, and with it the constructor,
// would throw for such a definition.
std::int64_t Column::default_int() const {
  try {
    return to_int_cell(def_.default_value, 0);
  } catch (const CellConversionError&) {
    return 0;
  }
}

double Column::default_real() const {
  try {
    return to_real_cell(def_.default_value, 0.0);
  } catch (const CellConversionError&) {
    return 0.0;
  }
}

std::string Column::default_text() const { return to_text_cell(def_.default_value, std::string()); }

// New rows take the column's default, and shrinking drops the last rows. A pending fill runs at
// the old size, the one it was deferred for.
void Column::resize(std::size_t rows) {
  settle();
  touch();
  switch (storage_) {
    case Storage::Int: ints_.resize(rows, default_int()); return;
    case Storage::Real: reals_.resize(rows, default_real()); return;
    case Storage::Text: texts_.resize(rows, default_text()); return;
  }
}

void Column::erase_flagged(const std::vector<char>& erase) {
  settle();
  touch();
  switch (storage_) {
    case Storage::Int: erase_flags(ints_, erase); return;
    case Storage::Real: erase_flags(reals_, erase); return;
    case Storage::Text: erase_flags(texts_, erase); return;
  }
}

void Column::insert_copy(std::size_t from, std::size_t at) {
  settle();
  touch();
  switch (storage_) {
    case Storage::Int: insert_copy_of(ints_, from, at); return;
    case Storage::Real: insert_copy_of(reals_, from, at); return;
    case Storage::Text: insert_copy_of(texts_, from, at); return;
  }
}

void Column::copy_cell_from(const Column& other, std::size_t from, std::size_t to) {
  settle();
  touch();
  other.settle();
  switch (storage_) {
    case Storage::Int: ints_[to] = other.ints_[from]; return;
    case Storage::Real: reals_[to] = other.reals_[from]; return;
    case Storage::Text: texts_[to] = other.texts_[from]; return;
  }
}

bool Column::same_cell(std::size_t row, const Column& other, std::size_t from) const {
  settle();
  other.settle();
  switch (storage_) {
    case Storage::Int: return ints_[row] == other.ints_[from];
    // Comparing bytes makes a NaN equal to the same NaN and tells 0.0 from -0.0; == would do the
    // opposite in both cases.
    case Storage::Real: return std::memcmp(&reals_[row], &other.reals_[from], sizeof(double)) == 0;
    case Storage::Text: return texts_[row] == other.texts_[from];
  }
  return false;
}

namespace {

// Whether any cell was written.
template <class T, class Same>
bool copy_differing(std::vector<T>& mine, const std::vector<T>& theirs, std::size_t rows, Same same) {
  bool written = false;
  for (std::size_t r = 0; r < rows; ++r)
    if (!same(mine[r], theirs[r])) {
      mine[r] = theirs[r];
      written = true;
    }
  return written;
}

}  // namespace

// Both columns need at least `rows` cells, as the loop checks no bounds. Keeping the stamp when
// nothing differs lets results that depend on this column stay valid.
void Column::copy_differing_cells(const Column& other, std::size_t rows) {
  settle();
  other.settle();
  const auto equal = [](const auto& a, const auto& b) { return a == b; };
  bool written = false;
  switch (storage_) {
    case Storage::Int: written = copy_differing(ints_, other.ints_, rows, equal); break;
    case Storage::Real:
      written = copy_differing(reals_, other.reals_, rows,
                               [](double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; });
      break;
    case Storage::Text: written = copy_differing(texts_, other.texts_, rows, equal); break;
  }
  if (written) touch();
}

void Column::change_type(ColumnType type) {
  settle();
  touch();
  redefine();
  const Storage target = storage_of(type);
  // Types sharing a storage need no conversion: the cells stay and only the definition changes.
  if (target == storage_) {
    def_.type = type;
    return;
  }
  // Cells are converted into a separate column that replaces this one at the end, so a throw from
  // set leaves the old cells and type in place. The stamps have changed by then all the same.
  Column converted(id_, def_, 0);
  converted.def_.type = type;
  converted.storage_ = target;
  const std::size_t n = size();
  converted.resize(n);
  for (std::size_t i = 0; i < n; ++i) converted.set(i, get(i));
  *this = std::move(converted);
}

// The other column's pending fill runs first, so its finished values are moved, while this
// column's own is dropped because its result would be replaced anyway. The id and definition stay.
void Column::take_values(Column&& other) {
  other.settle();
  touch();
  drop_deferred();
  ints_ = std::move(other.ints_);
  reals_ = std::move(other.reals_);
  texts_ = std::move(other.texts_);
}

// Has no effect on a column of another storage. The vector keeps its size, and the stamp changes
// now, not when the fill runs.
void Column::defer_reals(DeferredReals fill, DeferredCell cell) {
  if (storage_ != Storage::Real) return;
  touch();
  deferred_ = std::move(fill);
  deferred_cell_ = std::move(cell);
  cells_computed_ = 0;
}

void Column::run_deferred() const {
  // The fill is moved out and both members cleared before it runs, so settle() finds nothing
  // pending and cannot start it again.
  const DeferredReals fill = std::move(deferred_);
  deferred_ = nullptr;
  deferred_cell_ = nullptr;
  fill(reals_);
}

// With 1600 rows the limit is 1600 / 16 + 8 = 108: that many reads are computed alone, and the
// next returns nothing, which makes the caller settle the column. Repeated reads of one row count
// each time.
std::optional<double> Column::deferred_cell(std::size_t row) const {
  if (!deferred_cell_) return std::nullopt;
  // A reader going over many rows is served faster by the fill, which computes them together.
  if (++cells_computed_ > reals_.size() / 16 + 8) return std::nullopt;
  return deferred_cell_(row);
}

}  // namespace velto::engine
