#pragma once
// The check that every registered panel type declares its marks and categories.

#include <vector>

namespace velto::gui {

struct PanelType;

class PanelUtilities {
 public:
  inline static constexpr const char* CONFIG_ERROR_CAPTION = "Ошибка конфигурации панелей";

  // Shows "Ошибка конфигурации панелей" listing the faulty types and raises RuntimeError
  // "Панели без обязательных полей: …" when any type lacks marks or categories.
  static void validate_all_panels(const std::vector<const PanelType*>& types);
};

}  // namespace velto::gui
