/*
 * Turns a command name into a documentation link by looking it up in a fixed table and joining the
 * page address with the anchor found. Several names may share one anchor, and a name outside the
 * table gives no link.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_docs.h"

#include <array>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "presentation/wx/help/panel_docs_urls.h"

namespace velto::gui {
namespace {

struct CommandAnchor {
  std::string_view command;
  std::string_view anchor;
};

// Keys must be in lower case, because the lookup lowers the name but not the table. Keep the size
// equal to the number of rows: too small does not compile, too large leaves blank entries that an
// empty command would match.
constexpr std::array<CommandAnchor, 30> ANCHORS{{
    {"изменить", "#изменить"},
    {"изменить ключ", "#изменить-ключ"},
    {"дублировать", "#дублировать"},
    {"добавить", "#добавить"},
    {"добавить выключатели", "#добавить-выключатели"},
    {"удалить", "#удалить"},
    {"импорт", "#импорт"},
    {"снять отметку", "#снять-отметку"},
    {"текст", "#текст"},
    {"схн", "#схн"},
    {"сечение", "#сечение"},
    {"дтн", "#дтн"},
    {"расчёт", "#расчёт"},
    {"расчет", "#расчёт"},
    {"print", "#print"},
    {"проверка схемы", "#проверка-исправление-схемы"},
    {"исправление схемы", "#проверка-исправление-схемы"},
    {"задать допустимые напряжения", "#допустимые-напряжения"},
    {"проверка напряжений", "#проверка-напряжений"},
    {"исправление напряжений", "#проверка-напряжений"},
    {"проверка ветвей", "#проверка-ветвей"},
    {"проверка генераторов", "#проверка-генераторов"},
    {"исправление генераторов", "#проверка-генераторов"},
    {"добавить тег", "#теги"},
    {"удалить тег", "#теги"},
    {"скрм", "#скрм"},
    {"анализ", "#анализ"},
    {"выход", "#выход"},
    {"настройки", "#настройки"},
    {"преобразовать узел в шину", "#узел-в-шину"},
}};

}  // namespace

std::string cmd_docs_base() { return std::string(DOCS_BASE) + "/3-change-analysis/3.6-text-change/"; }

std::optional<std::string> CMD_DOCS_URL(std::string_view command) {
  // " Импорт " becomes "импорт" and gives the page address followed by "#импорт". Only the whole
  // name matches, so parameters must be cut off beforehand.
  const std::string name = text::to_lower(text::strip(command));
  for (const CommandAnchor& entry : ANCHORS)
    if (entry.command == name) return cmd_docs_base() + std::string(entry.anchor);
  return std::nullopt;
}

}  // namespace velto::gui
