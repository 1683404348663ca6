/*
 * Builds one Word document from a list of SVG drawings. convert() picks a free file name, splits
 * the rows into pictures that exist and warnings for the rest, checks the disk space, has the SVGs
 * turned into EMF files and hands these one by one to WordDocumentBuilder before a single save.
 * The lists of present rows, SVG paths and EMF paths run in parallel: one index means the same
 * figure in all three. The EMF files are only intermediate and are deleted whether the save
 * succeeds or something throws.
 */
#include "domain/drawings/word/image_to_word_converter.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "core/docx/document.h"
#include "core/docx/image_info.h"
#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/free_space.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "domain/drawings/word/image_converter.h"
#include "domain/drawings/word/word_document_builder.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/concurrency/stop_requested.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::drawings {
namespace {

const auto& image_to_word_converter_logger() {
  static const auto log = log::get("velto.domain.drawings.word");
  return log;
}

constexpr std::string_view kMessagesSource = "Рисунки";

// A converted picture that is there but cannot be read: most often the disk filled up while Inkscape
// wrote it, which the message says when the disk has little room left.
std::string unreadable_picture(const std::filesystem::path& emf, const std::filesystem::path& svg, std::size_t size) {
  std::string text = "Рисунок " + text::path_text(emf) + " (из " + text::path_text(svg.filename()) +
                     ") записан не полностью или повреждён (" + std::to_string(size) + " байт)";
  std::error_code ec;
  // The error_code form keeps a failed disk query from throwing over the picture error; the
  // message then just goes without the disk note.
  const auto space = std::filesystem::space(emf.parent_path(), ec);
  // 16u << 20 is 16777216 bytes (16 MiB). The shift by 10 in the message turns bytes into
  // kibibytes: 5242880 free bytes are reported as 5120.
  constexpr std::uintmax_t kLittleRoom = 16u << 20;
  if (!ec && space.available < kLittleRoom)
    text += ": на диске нет свободного места (свободно " + std::to_string(space.available >> 10) + " КБ)";
  return text;
}
// The renderer draws SVG pixels at this resolution; Inkscape writes them at 96 per inch.
constexpr double kRenderDpi = 300;

// The blank put before the name keeps width from matching inside stroke-width. Only double-quoted
// values are found, and a px suffix is cut off before parsing, so width="800px" gives 800.
std::optional<double> attribute_number(std::string_view head, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = head.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + key.size();
  const std::size_t end = head.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = head.substr(start, end - start);
  if (value.ends_with("px")) value.remove_suffix(2);
  return text::try_parse_double(value);
}

// Half the hardware threads, held between 1 and 4: 6 threads give 3, 16 give 4.
// hardware_concurrency() may return 0 when the count is unknown, and the lower bound turns that
// into 1.
unsigned parallel_conversions() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u); }

}  // namespace

std::optional<std::pair<double, double>> svg_pixel_size(const std::filesystem::path& svg_path) {
  std::ifstream in(svg_path, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to what was really read. A file that did not open leaves it empty, so the
  // search below finds no root and the result is nullopt instead of an exception.
  head.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t root = head.find("<svg");
  if (root == std::string::npos) return std::nullopt;
  // If the tag does not close within the 4096 bytes, find gives npos; npos - root is still larger
  // than what remains, so substr simply runs to the end of the buffer.
  const std::string_view element = std::string_view(head).substr(root, head.find('>', root) - root);
  const auto width = attribute_number(element, "width"), height = attribute_number(element, "height");
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return std::pair{*width, *height};
}

ImageToWordConverter::ImageToWordConverter(std::vector<ImageRecord> rows) : rows_(std::move(rows)) {
  if (rows_.empty()) throw ValueError("Нет данных для создания документа рисунков: пустой список рисунков");
}

std::filesystem::path ImageToWordConverter::free_versioned_path(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return path;
  const std::string stem = text::path_text(path.stem()), extension = text::path_text(path.extension());
  // Numbers are tried upwards from 1, so with a.docx and a (v1).docx present the result is a
  // (v2).docx; gaps in the numbering are filled first.
  for (int n = 1;; ++n) {
    auto candidate = path.parent_path() / text::to_path(stem + " (v" + std::to_string(n) + ")" + extension);
    if (!std::filesystem::exists(candidate)) return candidate;
  }
}

std::filesystem::path ImageToWordConverter::convert(const std::filesystem::path& path,
                                                    const notes::AppendixBase& appendix,
                                                    const notes::StyleSettings& style) const {
  // Chosen before the rows are walked because the warnings and the disk space message name the
  // file that will really be written.
  const std::filesystem::path target = free_versioned_path(path);
  std::vector<const ImageRecord*> present;
  std::vector<std::filesystem::path> svg_paths;
  for (const ImageRecord& row : rows_) {
    const auto svg = row.svg_path();
    if (std::filesystem::is_regular_file(svg)) {
      // Both lists grow together and only here; the figure loop relies on equal indexes to pair a
      // caption with its picture.
      present.push_back(&row);
      svg_paths.push_back(svg);
      continue;
    }
    // A drawing whose picture was not made stays out rather than failing the whole document.
    const std::string message = "Рисунок не включён в документ " + text::path_text(target.filename()) +
                                ": не найден файл " + text::path_text(svg) + " (" + row.caption + ")";
    VLOG_WARN(image_to_word_converter_logger(), "{}", message);
    CalcMessagesCollector::add(CATEGORY_WARNING, kMessagesSource, message);
  }

  const ImageConverter converter(USER.general.inkscape_path);
  // Declared outside the try block so that the cleanup, which captures it by reference, sees the
  // paths once convert_all has returned them. Until then it is empty and the cleanup does nothing.
  std::vector<std::filesystem::path> emf_paths;
  const auto remove_emf = [&] {
    // With an error code, remove does not throw, so a file that cannot be deleted neither hides
    // the original exception nor fails a document already saved.
    std::error_code ignored;
    for (const auto& emf : emf_paths)
      if (!emf.empty()) std::filesystem::remove(emf, ignored);
  };
  // The EMF pictures and the document take about what the SVG pictures do, twice over.
  std::uintmax_t needed = 0;
  for (const auto& svg : svg_paths) {
    std::error_code size_error;
    const auto size = std::filesystem::file_size(svg, size_error);
    // SVGs of 3 MB and 5 MB ask for 16 MB. A file whose size cannot be read adds nothing to the
    // estimate.
    if (!size_error) needed += 2 * size;
  }
  if (const auto lack = fs::lack_of_space(target.parent_path(), needed, "рисунков документа " +
                                                                            text::path_text(target.filename())))
    throw OSError(*lack);
  // A stop of the run ends the document between its figures; nothing of it is written.
  throw_if_stop_requested();
  try {
    // The loop below reads emf_paths[i] as the picture of svg_paths[i], so the result must have
    // the same order and length as the input.
    emf_paths = converter.convert_all(svg_paths, parallel_conversions());
    docx::Document document;
    WordDocumentBuilder builder(document, style);
    builder.add_title(appendix);
    builder.setup_page();
    for (std::size_t i = 0; i < present.size(); ++i) {
      throw_if_stop_requested();
      // The break goes before each figure except the first, which shares its page with the title,
      // and no empty page follows the last one.
      if (i > 0) builder.insert_page_break();
      const auto bytes = fs::read_file_bytes(emf_paths[i]);
      const auto info = docx::read_image_info(bytes);
      if (!info) throw ValueError(unreadable_picture(emf_paths[i], svg_paths[i], bytes.size()));
      docx::Length width = info->native_width(), height = info->native_height();
      // The size named by the SVG takes precedence over the EMF's native one: 1200 pixels become
      // 1200 / 300 = 4 inches. add_image rescales the picture to the text area, so it is the
      // proportion of the two lengths that decides the result.
      if (const auto pixels = svg_pixel_size(svg_paths[i])) {
        width = docx::Length::inches(pixels->first / kRenderDpi);
        height = docx::Length::inches(pixels->second / kRenderDpi);
      }
      builder.add_image(emf_paths[i], present[i]->caption, width, height);
    }
    // Last chance to stop: after this check the document is written to its end.
    throw_if_stop_requested();
    document.save(target);
  } catch (...) {
    remove_emf();
    throw;
  }
  remove_emf();
  VLOG_INFO(image_to_word_converter_logger(), "Рисунки сохранены в файле: {}", text::path_text(target));
  return target;
}

}  // namespace velto::drawings
