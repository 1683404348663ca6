#pragma once
// Lengths in the units of WordprocessingML. One Length holds English Metric Units (914400 per inch),
// from which twentieths of a point (page sizes, margins, indents, heights) and EMU (drawings) are read.

#include <cmath>
#include <cstdint>

namespace velto::docx {

class Length {
 public:
  static constexpr std::int64_t kEmuPerInch = 914400;
  static constexpr std::int64_t kEmuPerCm = 360000;
  static constexpr std::int64_t kEmuPerPoint = 12700;
  static constexpr std::int64_t kEmuPerTwip = 635;

  constexpr Length() = default;
  static constexpr Length emu(std::int64_t value) { return Length(value); }
  static Length inches(double value) { return Length(std::llround(value * kEmuPerInch)); }
  static Length cm(double value) { return Length(std::llround(value * kEmuPerCm)); }
  static Length mm(double value) { return cm(value / 10.0); }
  static Length pt(double value) { return Length(std::llround(value * kEmuPerPoint)); }
  static constexpr Length twips(std::int64_t value) { return Length(value * kEmuPerTwip); }

  constexpr std::int64_t emu() const { return emu_; }
  // Twentieths of a point, rounded to the nearest whole.
  std::int64_t twips() const { return std::llround(static_cast<double>(emu_) / kEmuPerTwip); }
  double points() const { return static_cast<double>(emu_) / kEmuPerPoint; }
  double centimetres() const { return static_cast<double>(emu_) / kEmuPerCm; }

  friend constexpr Length operator+(Length a, Length b) { return Length(a.emu_ + b.emu_); }
  friend constexpr Length operator-(Length a, Length b) { return Length(a.emu_ - b.emu_); }
  friend constexpr bool operator==(Length a, Length b) = default;

 private:
  constexpr explicit Length(std::int64_t emu) : emu_(emu) {}
  std::int64_t emu_ = 0;
};

}  // namespace velto::docx
