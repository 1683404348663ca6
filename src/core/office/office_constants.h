#pragma once
// Numbers and texts shared by the Office code: sheet limits, the program's page-format and
// orientation codes with their page sizes, Word format texts, Excel codes and pivot values.

#include <optional>
#include <string_view>

#include "core/data/excel_limits.h"

namespace velto {

struct PageSizeCm {
  double width = 0;
  double height = 0;
};

struct OfficeConstants {
  ExcelLimits excel;

  struct Format {
    int format_a3 = 3;
    int format_a4 = 4;
    int orientation_album = 1;  // landscape, equal to Word's code
    int orientation_book = 0;   // portrait, equal to Word's code
    double coefficient_mm_in_word = 28.35;  // points per centimetre
    // Portrait page size of a format code (3: A3, 4: A4), or nothing for other codes.
    std::optional<PageSizeCm> format_size(int format_code) const {
      if (format_code == format_a3) return PageSizeCm{29.7, 42.0};
      if (format_code == format_a4) return PageSizeCm{21.0, 29.7};
      return std::nullopt;
    }
  } format;

  struct Word {
    std::string_view format_a3 = "A3";
    std::string_view format_a4 = "A4";
    std::string_view orientation_vertical = "Книжная";
    std::string_view orientation_horizontal = "Альбомная";
  } word;

  struct Alignment {
    int left = -4131;
    int center = -4108;
    int right = -4152;
    int top = -4160;
    int bottom = -4107;
    int center_across_selection = 7;
  } alignment;

  struct Functions {
    int max = -4136;
    int sum = -4157;
  } functions;

  struct Other {
    std::string_view font_name_default = "Times New Roman";
    std::string_view office_msg_error =
        "Проверьте в диспетчере задач, что все процессы Excel и Word закрыты, и попробуйте снова.";
  } other;

  struct Pivot {
    int xlDatabase = 1;
    int xlConditionValueNumber = 0;
    int xlConditionValueHighestValue = 2;
    int xlDataFieldScope = 2;
    int xlThemeColorDark1 = 1;
    int xlRowField = 1;
    int xlColumnField = 2;
    int xlContinuous = 1;
    int xlThin = 2;
    int xlTableLayout = 1;
    int subtotals_count = 12;
    double color_scale_tint = -0.249977111117893;
    int xlSrcRange = 1;
    int xlManual = 2;
    int xlOrientationHorizontal = 0;
  } pivot;
};

inline constexpr OfficeConstants OFFICE_CONSTANTS{};

}  // namespace velto
