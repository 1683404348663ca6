#pragma once
// A dxflib writer that keeps the DXF text in memory, to be saved in one write. The library's own
// writer flushes its file after every number, which made writing a large drawing a system call per
// line. The text is the same byte for byte: numbers as "%.16f" without trailing zeros (one decimal
// kept), hexadecimal handles in capitals, group codes right-aligned in three columns.

#include <dxflib/dl_writer_ascii.h>

#include <string>

namespace velto::engine {

class DxfTextWriter : public DL_WriterA {
 public:
  // The base writer's file is never opened: every group goes through the overrides below.
  explicit DxfTextWriter(DL_Codes::version version);

  const std::string& text() const { return text_; }

  void dxfReal(int gc, double value) const override;
  void dxfInt(int gc, int value) const override;
  void dxfHex(int gc, int value) const override;
  void dxfString(int gc, const char* value) const override;
  void dxfString(int gc, const std::string& value) const override;

 private:
  void group_code(int gc) const;
  void value_line(std::string_view value) const;

  mutable std::string text_;
};

}  // namespace velto::engine
