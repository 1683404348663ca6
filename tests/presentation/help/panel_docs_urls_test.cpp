/*
 * Pins the documentation address behind each panel's help, from the most specific match down to
 * the main page, and the address each module mark leads to by itself.
 */
#include "presentation/wx/help/panel_docs_urls.h"

#include <gtest/gtest.h>

namespace velto::gui {
namespace {

std::string site(const std::string& path) { return std::string(DOCS_BASE) + "/" + path; }

TEST(PanelDocsUrls, SectionByNameAndMarkThenNameThenModulePage) {
  struct Case {
    const char* panel;
    const char* mark;
    std::string url;
  };
  // The import panel has its own section under calc and edit. The graph panel under "other" has
  // none and gets the address docs_url_for_mark gives for that mark. " TKZ " shows that marks are
  // trimmed and compared without case. An unknown panel under "static" ends at the main page,
  // since that mark has no module page.
  const Case cases[] = {
      {"Импорт из РМ", "calc", site("4-steady-state/4.4-import")},
      {"Импорт из РМ", "edit", site("3-change-analysis/3.5-import")},
      {"Импорт из РМ", "tkz", site("6-short-circuit/#ткз")},
      {"Распознать граф РМ", "other", site("7-other/7.1-pdf/#создать-pdf")},
      {"Распознать граф РМ", " TKZ ", site("6-short-circuit/6.2-recognize-graph")},
      {"Расчёт ТКЗ (таблицы)", "tkz", site("6-short-circuit/6.4-excel-tables")},
      {"Параметры расчета", "static", site("5-static-stability")},
      {"Неизвестная панель", "static", std::string(DOCS_URL_MAIN)},
      {"", "edit", site("3-change-analysis/#изменение-анализ-рм")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " / " + c.mark);
    EXPECT_EQ(docs_url_for_panel(c.panel, c.mark), c.url);
  }
}

TEST(PanelDocsUrls, ModulePagesAndTheMainPage) {
  EXPECT_EQ(docs_url_for_mark("calc"), site("4-steady-state/#установившиеся-режимы"));
  EXPECT_EQ(docs_url_for_mark(" Other"), site("7-other/7.1-pdf/#создать-pdf"));
  EXPECT_EQ(docs_url_for_mark("static"), std::string(DOCS_URL_MAIN));
  EXPECT_EQ(docs_url_for_mark(""), std::string(DOCS_URL_MAIN));
}

}  // namespace
}  // namespace velto::gui
