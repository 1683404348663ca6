#pragma once
// The numbers and texts the Office code shares: Excel sheet limits, the program's page codes with the
// page sizes, Word format texts, Excel alignment and function codes, the default font, the Office hint
// message and the values given to Excel when pivot tables are built.

#include <array>
#include <string_view>
#include <utility>

namespace velto {

struct OfficeConstants {
  struct Excel {
    int row_max = 1048576;
    int row_max_recommended = 100000;
    int max_len_sheet_name = 31;
    std::string_view expansion = ".xlsx";
  };
  struct PageSize {
    double width_cm;
    double height_cm;
  };
  struct Format {
    int format_a3 = 3;
    int format_a4 = 4;
    int orientation_album = 1;
    int orientation_book = 0;
    double coefficient_mm_in_word = 28.35;
    // Page width × height in centimetres by format code.
    std::array<std::pair<int, PageSize>, 2> format_size{{{3, {29.7, 42.0}}, {4, {21.0, 29.7}}}};
    // The size of a format code; nullptr for an unknown code.
    constexpr const PageSize* size_of(int format) const {
      for (const auto& [code, size] : format_size)
        if (code == format) return &size;
      return nullptr;
    }
  };
  struct Word {
    std::string_view format_a3 = "A3";
    std::string_view format_a4 = "A4";
    std::string_view orientation_vertical = "Книжная";
    std::string_view orientation_horizontal = "Альбомная";
  };
  struct Alignment {
    int left = -4131;
    int center = -4108;
    int right = -4152;
    int top = -4160;
    int bottom = -4107;
    int center_across_selection = 7;
  };
  struct Functions {
    int max = -4136;
    int sum = -4157;
  };
  struct Other {
    std::string_view font_name_default = "Times New Roman";
    std::string_view office_msg_error =
        "Проверьте в диспетчере задач, что все процессы Excel и Word закрыты, и попробуйте снова.";
  };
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
  };

  Excel excel;
  Format format;
  Word word;
  Alignment alignment;
  Functions functions;
  Other other;
  Pivot pivot;
};

inline constexpr OfficeConstants OFFICE_CONSTANTS{};

}  // namespace velto
