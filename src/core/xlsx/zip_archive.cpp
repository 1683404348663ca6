/*
 * Reads and writes ZIP packages in memory through libzip. The reader holds the whole archive,
 * lists its entry names on opening and unpacks parts by index under the size limits. The writer
 * only registers entries as they are added; they are compressed when finish() closes the archive
 * into a memory buffer and returns its bytes. Whatever an entry draws its data from must therefore
 * stay alive until finish(), which is called once, after the last addition.
 */
#include "core/xlsx/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/text/path_text.h"
#include "core/xlsx/xlsx_error.h"

namespace velto::xlsx {
namespace {

// Folds ASCII letters only and ignores the locale; bytes of other characters pass unchanged.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Large sheets: the first lazy-matching level of deflate, about a sixth smaller than the fastest level
// for a quarter more time on sheet XML; small parts as well as usual.
constexpr zip_uint32_t kLargePartLevel = 4;
constexpr zip_uint32_t kSmallPartLevel = 6;

std::string too_large(std::string_view what) {
  return "Размер " + std::string(what) + " превышает допустимый предел чтения";
}

}  // namespace

ZipReader ZipReader::open_file(const std::filesystem::path& path, const ReadLimits& limits) {
  std::error_code ec;
  // With the error code overload a failed lookup does not throw: a directory, or a path that
  // cannot be examined, is reported as not found too.
  if (!std::filesystem::is_regular_file(path, ec)) throw FileNotFoundError("Файл не найден: " + text::path_text(path));
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw OSError("Не удалось прочитать файл " + text::path_text(path) + ": " + error_code_text(ec));
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > limits.max_total_bytes) throw SizeLimitError(too_large("файла " + text::path_text(path)));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw OSError("Не удалось открыть файл " + text::path_text(path));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives a short read, which is treated as an error
  // rather than passed on with zero bytes at the end.
  if (static_cast<std::uint64_t>(in.gcount()) != size) throw OSError("Не удалось прочитать файл " + text::path_text(path));
  return open_bytes(std::move(bytes), limits);
}

ZipReader ZipReader::open_bytes(std::string bytes, const ReadLimits& limits) {
  ZipReader reader;
  reader.limits_ = limits;
  reader.open(std::move(bytes));
  return reader;
}

void ZipReader::open(std::string bytes) {
  // libzip keeps a pointer to these bytes without copying them. Holding the string on the heap
  // keeps that address fixed when the reader is moved, which a short string stored inside the
  // reader itself would not.
  bytes_ = std::make_unique<std::string>(std::move(bytes));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    throw FormatError("Файл не является ZIP-архивом");
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive_) {
    // The archive takes over the source only when opening succeeds, so on failure it has to be
    // freed here.
    zip_source_free(source);
    // Copy the message before zip_error_fini(), which releases the memory it may point to.
    const std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw FormatError("Файл не является книгой Excel (ZIP): " + message);
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits_.max_entries)
    throw SizeLimitError("Слишком много частей в архиве книги");
  names_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    // An entry without a name still gets a slot, because positions in names_ double as libzip
    // entry indexes.
    names_.emplace_back(name ? name : "");
  }
}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      archive_(std::exchange(other.archive_, nullptr)),
      names_(std::move(other.names_)),
      limits_(other.limits_),
      read_total_(other.read_total_) {}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    // The old archive must go before bytes_ is replaced, since it still refers to the old buffer.
    // Taking the other reader's handle by exchange leaves null behind, so the handle is discarded
    // once.
    if (archive_) zip_discard(archive_);
    bytes_ = std::move(other.bytes_);
    archive_ = std::exchange(other.archive_, nullptr);
    names_ = std::move(other.names_);
    limits_ = other.limits_;
    read_total_ = other.read_total_;
  }
  return *this;
}

ZipReader::~ZipReader() {
  // Runs before the members are destroyed, so the bytes under the archive are still there. A
  // reader that was moved from holds null and skips this.
  if (archive_) zip_discard(archive_);
}

// An exact match wins even if a name differing only in case comes earlier; the second pass then
// compares without regard to ASCII case. Among equal candidates the lowest index is returned.
std::optional<std::size_t> ZipReader::find(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return i;
  const auto wanted = lower_ascii(name);
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (lower_ascii(names_[i]) == wanted) return i;
  return std::nullopt;
}

// Unpacks one part completely and charges its size against the budget shared by all reads of this
// reader. An index outside names_ throws std::out_of_range from at().
std::string ZipReader::read(std::size_t index) {
  const std::string& name = names_.at(index);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) throw FormatError("Не удалось прочитать часть " + name);
  // The tighter of the two limits applies: with 100 bytes allowed in total, 70 already read and 50
  // allowed per part, the cap is 30. No part is returned above its cap, so read_total_ stays
  // within the total and the subtraction cannot wrap.
  const std::uint64_t part_cap = std::min(limits_.max_part_bytes, limits_.max_total_bytes - read_total_);
  if ((st.valid & ZIP_STAT_SIZE) && st.size > part_cap) throw SizeLimitError(too_large("части " + name));
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) throw FormatError("Не удалось открыть часть " + name + ": " + zip_strerror(archive_));
  std::string out;
  // Closes the entry before throwing, as the file handle has no owner that would do it. The size
  // limit branch further down closes it by hand because it throws another type.
  auto fail = [&](const std::string& message) {
    zip_fclose(file);
    throw FormatError("Не удалось распаковать часть " + name + ": " + message);
  };
  // The declared size is read straight into place; anything past it (a lying header) is refused
  // against the limit as it arrives.
  if (st.valid & ZIP_STAT_SIZE) {
    out.resize(static_cast<std::size_t>(st.size));
    std::size_t filled = 0;
    while (filled < out.size()) {
      const zip_int64_t n = zip_fread(file, out.data() + filled, out.size() - filled);
      if (n < 0) fail(zip_error_strerror(zip_file_get_error(file)));
      // The entry ended before its declared size; the resize below trims the unused tail.
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    out.resize(filled);
  }
  // Reads whatever lies beyond the declared size, or the whole entry when the archive gives no
  // size.
  char chunk[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) fail(zip_error_strerror(zip_file_get_error(file)));
    if (n == 0) break;
    // Tested before the append, so out never grows past the cap.
    if (out.size() + static_cast<std::uint64_t>(n) > part_cap) {
      zip_fclose(file);
      throw SizeLimitError(too_large("части " + name));
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  zip_fclose(file);
  read_total_ += out.size();
  return out;
}

ZipWriter::ZipWriter() {
  zip_error_t error;
  zip_error_init(&error);
  buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer_) {
    // The archive takes over one reference to the buffer and drops it when closed or discarded.
    // This extra one belongs to the writer and lets finish() read the result afterwards.
    zip_source_keep(buffer_);
    archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
  }
  const std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!archive_) {
    if (buffer_) zip_source_free(buffer_);
    throw RuntimeError("Не удалось создать ZIP-архив: " + message);
  }
}

// The state libzip reads a produced entry from.
struct ZipWriter::Stream {
  // Fills the empty string it is given with the next piece and returns false when there is no
  // more. A piece delivered together with false is still written. An empty piece with true just
  // leads to another call, so the producer must return false eventually.
  std::function<bool(std::string&)> next_chunk;
  std::string chunk;
  std::size_t offset = 0;
  bool finished = false;
  std::string error;
  zip_error_t zip_error{};

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& s = *static_cast<Stream*>(state);
    switch (command) {
      // Resets the position in the chunk but does not rewind the producer, so its output serves
      // one pass.
      case ZIP_SOURCE_OPEN:
        s.chunk.clear();
        s.offset = 0;
        s.finished = false;
        return 0;
      case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t written = 0;
        try {
          while (written < length) {
            if (s.offset == s.chunk.size()) {
              // Looked at only once the current chunk is used up, which is what lets the last
              // piece out.
              if (s.finished) break;
              s.chunk.clear();
              s.offset = 0;
              if (!s.next_chunk(s.chunk)) s.finished = true;
              continue;
            }
            // Copies what fits in both: with 10 bytes of room left and 25 in the chunk, 10 go now
            // and offset keeps the other 15 for the next pass or call.
            const auto n = std::min<zip_uint64_t>(length - written, s.chunk.size() - s.offset);
            std::memcpy(out + written, s.chunk.data() + s.offset, static_cast<std::size_t>(n));
            written += n;
            s.offset += static_cast<std::size_t>(n);
          }
        } catch (const std::exception& e) {
          // An exception must not travel through libzip's C frames. It becomes an error return,
          // and its text is kept for finish() to report.
          s.error = e.what();
          zip_error_set(&s.zip_error, ZIP_ER_INTERNAL, 0);
          return -1;
        }
        // A return of zero tells libzip that the data has ended.
        return static_cast<zip_int64_t>(written);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Only the time is marked valid; the size is unknown until the producer has run.
        st->mtime = time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&s.zip_error, data, length);
      // Nothing to release: the Stream belongs to the writer's streams_, not to libzip.
      case ZIP_SOURCE_FREE: return 0;
      case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so libzip has to take the data in order. The -1 ends the
        // argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&s.zip_error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

ZipWriter::~ZipWriter() {
  // Null after a successful finish(); otherwise pending entries are dropped unwritten. Discarding
  // may still call the stream callbacks, and streams_ is alive until this body ends.
  if (archive_) zip_discard(archive_);
  if (buffer_) zip_source_free(buffer_);
}

void ZipWriter::check(bool ok, const char* what) {
  if (!ok) throw RuntimeError(std::string("Ошибка записи ZIP-архива (") + what + "): " + zip_strerror(archive_));
}

// The bytes are not copied: the caller must keep them unchanged until finish() has returned. A
// name already in the archive is refused by libzip and raises an error.
void ZipWriter::add(const std::string& name, std::string_view bytes) {
  zip_source_t* source = zip_source_buffer(archive_, bytes.data(), bytes.size(), 0);
  check(source != nullptr, "источник");
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // A source passes to the archive only when the addition succeeds, so free it before check()
  // throws.
  if (index < 0) zip_source_free(source);
  check(index >= 0, name.c_str());
  // The threshold is 4 << 20 = 4194304 bytes; a part of exactly that size still gets the small
  // part level.
  const zip_uint32_t level = bytes.size() > (4u << 20) ? kLargePartLevel : kSmallPartLevel;
  check(zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, level) == 0,
        name.c_str());
}

// The producer is stored, not run: its calls come from zip_close() inside finish(), so whatever it
// captures by reference must last until then.
void ZipWriter::add_stream(const std::string& name, std::function<bool(std::string&)> next_chunk) {
  auto stream = std::make_unique<Stream>();
  stream->next_chunk = std::move(next_chunk);
  zip_error_init(&stream->zip_error);
  zip_source_t* source = zip_source_function(archive_, &Stream::callback, stream.get());
  check(source != nullptr, name.c_str());
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) zip_source_free(source);
  check(index >= 0, name.c_str());
  // Produced entries are the large sheets.
  check(zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kLargePartLevel) == 0,
        name.c_str());
  // Moving the pointer leaves the Stream at the same address, which libzip holds as the callback
  // state.
  streams_.push_back(std::move(stream));
}

// Transfers the entry's compressed data as it is, without unpacking it, which is why no
// compression level is set. The data is fetched during finish(), so the source reader must remain
// open until then.
void ZipWriter::add_copy(const std::string& name, const ZipReader& source_archive, std::size_t index) {
  zip_source_t* source = zip_source_zip(archive_, source_archive.handle(), index, ZIP_FL_COMPRESSED, 0, -1);
  check(source != nullptr, name.c_str());
  const zip_int64_t added = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (added < 0) zip_source_free(source);
  check(added >= 0, name.c_str());
}

std::string ZipWriter::finish() {
  // All the deferred work happens here: sources are read, compressed and written to buffer_. On
  // failure the archive stays open, so its error can still be read and the destructor discards it.
  const int closed = zip_close(archive_);
  if (closed != 0) {
    std::string message = zip_strerror(archive_);
    // A producer's own message says more than libzip's generic internal error and replaces it.
    for (const auto& s : streams_)
      if (!s->error.empty()) message = s->error;
    throw RuntimeError("Ошибка записи ZIP-архива: " + message);
  }
  // zip_close() has freed the handle; clearing it keeps the destructor from discarding it again.
  archive_ = nullptr;
  std::string out;
  if (zip_source_open(buffer_) != 0) throw RuntimeError("Ошибка чтения собранного ZIP-архива");
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(buffer_, &st);
  out.resize(static_cast<std::size_t>(st.size));
  const zip_int64_t n = zip_source_read(buffer_, out.data(), st.size);
  zip_source_close(buffer_);
  // A short read would return a truncated archive, so it counts as a failure as well.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) throw RuntimeError("Ошибка чтения собранного ZIP-архива");
  return out;
}

}  // namespace velto::xlsx
