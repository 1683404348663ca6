/*
 * Joins PDF files with qpdf. merge_pdfs drops inputs that are not regular files, picks a free
 * output name and turns a failure of the merge into a ValueError. merge_into appends the pages in
 * order, notes the first page of each input that has any, lets write_outline turn those notes into
 * bookmarks, and writes to a temporary file that is renamed into place.
 */
#include "infrastructure/office/merge_pdfs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto merge_pdfs_logger() {
  static auto log = log::get("velto.infrastructure.office.merge_pdfs");
  return log;
}

struct OutlineEntry {
  std::string title;
  // Must be a page of the merged document, not of the input, because the outline destination
  // refers to it there.
  QPDFObjectHandle page;
};

// The document outline: one top-level entry per input, each opening its first page.
void write_outline(QPDF& pdf, const std::vector<OutlineEntry>& entries) {
  // Without entries the document gets no outline, and front() and back() below need at least one
  // item.
  if (entries.empty()) return;
  QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
  std::vector<QPDFObjectHandle> items;
  for (const auto& entry : entries) {
    // Items, siblings and parent refer to each other in circles, which PDF can express only
    // through indirect objects.
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
    item.replaceKey("/Parent", outlines);
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(entry.page);
    destination.appendItem(QPDFObjectHandle::newName("/Fit"));
    item.replaceKey("/Dest", destination);
    // Links neighbours both ways: for files a, b, c, adding b sets its /Prev to a and the /Next of
    // a to b. The first item keeps no /Prev and the last no /Next.
    if (!items.empty()) {
      item.replaceKey("/Prev", items.back());
      items.back().replaceKey("/Next", item);
    }
    items.push_back(item);
  }
  outlines.replaceKey("/First", items.front());
  outlines.replaceKey("/Last", items.back());
  // A positive count means the outline is shown expanded; with top-level entries alone it equals
  // the number of items.
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
  QPDFObjectHandle root = pdf.getRoot();
  root.replaceKey("/Outlines", outlines);
  // Asks the viewer to open the file with the bookmarks panel visible.
  root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

void merge_into(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output) {
  // The inputs stay open until the result is written: their page contents are read while writing.
  std::vector<std::unique_ptr<QPDF>> sources;
  QPDF merged;
  merged.emptyPDF();
  QPDFPageDocumentHelper merged_pages(merged);
  std::vector<OutlineEntry> outline;
  std::string version = "1.4";
  for (const auto& input : inputs) {
    VLOG_INFO(merge_pdfs_logger(), "Добавление PDF в объединённый файл: {}", text::path_text(input));
    auto source = std::make_unique<QPDF>();
    source->setSuppressWarnings(true);
    source->processFile(text::path_text(input).c_str());
    // Keeps the highest version among the inputs, with 1.4 as the floor. The comparison is
    // textual, which orders single-digit versions correctly: 1.7 is above 1.4, and 2.0 above 1.7.
    if (source->getPDFVersion() > version) version = source->getPDFVersion();
    const auto pages = QPDFPageDocumentHelper(*source).getAllPages();
    // The page count before adding is the zero-based index of this input's first page: after a
    // three-page file it is 3.
    const std::size_t first_page = merged_pages.getAllPages().size();
    for (const auto& page : pages) merged_pages.addPage(page, false);
    // An input without pages gets no entry, as at(first_page) would be past the end and throw.
    if (!pages.empty())
      outline.push_back({text::path_text(input.stem()), merged_pages.getAllPages().at(first_page).getObjectHandle()});
    sources.push_back(std::move(source));
  }
  write_outline(merged, outline);

  // Written beside the target so that the rename stays on one volume, and the final name appears
  // only once the file is complete.
  const std::filesystem::path temporary = fs::temporary_path_beside(output);
  try {
    QPDFWriter writer(merged, text::path_text(temporary).c_str());
    writer.setMinimumPDFVersion(version);
    writer.write();
    std::filesystem::rename(temporary, output);
  } catch (...) {
    // A failed clean-up is ignored so that the original exception is the one passed on.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

}  // namespace

std::optional<std::filesystem::path> merge_pdfs(const std::vector<std::filesystem::path>& input_files,
                                                const std::filesystem::path& output_file) {
  std::vector<std::filesystem::path> inputs;
  // Order and repeats are kept: a path listed twice is appended twice.
  for (const auto& input : input_files)
    if (std::filesystem::is_regular_file(input)) inputs.push_back(input);
  if (inputs.empty()) {
    VLOG_WARN(merge_pdfs_logger(), "Нет входных PDF-файлов для объединения");
    return std::nullopt;
  }
  // A bare file name such as out.pdf has no parent, so there is no folder to make.
  if (output_file.has_parent_path()) fs::make_folder(output_file.parent_path());
  const std::filesystem::path output = fs::get_unique_filepath(output_file);
  try {
    merge_into(inputs, output);
  } catch (const std::exception& e) {
    rethrow_as(ValueError(std::string("Ошибка при объединении PDF: ") + e.what()));
  }
  VLOG_INFO(merge_pdfs_logger(), "Объединённый PDF успешно создан: {}", text::path_text(output));
  return output;
}

}  // namespace velto
