#pragma once
// Saving a note document without ever destroying the previous one: the document is written to a
// temporary file beside the target and moved onto it. When the target cannot be replaced (open in
// Word), the document goes to the next free name "stem(1).docx", ... instead.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/docx/document.h"

namespace velto::notes {

// The two file operations of a save; tests replace them to simulate a locked target.
struct SaveOperations {
  // Writes the document at a path (default: Document::write_to).
  std::function<void(const docx::Document&, const std::filesystem::path&)> write;
  // Moves a file onto a path, replacing it (default: rename). A refusal is a PermissionError.
  std::function<void(const std::filesystem::path&, const std::filesystem::path&)> move;
};

struct SaveResult {
  std::filesystem::path path;          // where the document is now
  std::optional<std::string> warning;  // set when that is a fall-back name
};

// Failures other than refusals go to the caller unchanged; when neither the target nor a fall-back
// name can be written, a PermissionError naming both. The temporary file never remains.
SaveResult save_document_safely(const docx::Document& document, const std::filesystem::path& target,
                                const SaveOperations& operations = {});

}  // namespace velto::notes
