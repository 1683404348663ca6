#pragma once
// PDF files joined into one, each whole and in order, with one outline entry per file named after it.

#include <filesystem>
#include <optional>
#include <vector>

namespace velto {

// Appends the inputs that exist, in order, into `output_file`, or into the first free name beside it
// (stem(1).pdf, stem(2).pdf, ...) when that file exists: an existing file is never overwritten. Returns
// the path written, or nothing (with a warning) when no input exists. A failure to read or write is a
// ValueError "Ошибка при объединении PDF: {exc}".
std::optional<std::filesystem::path> merge_pdfs(const std::vector<std::filesystem::path>& input_files,
                                                const std::filesystem::path& output_file);

}  // namespace velto
