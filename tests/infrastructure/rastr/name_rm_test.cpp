/*
 * Checks how a model path is split into folder, file name, stem and extension, and that an empty
 * path is refused with a message.
 */
#include "infrastructure/rastr/name_rm.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

TEST(NameRM, PartsOfTheFileName) {
  NameRM nm(text::to_path("/модели/Зимний максимум 2025 (tср).rg2"));
  EXPECT_EQ(nm.dir, text::to_path("/модели"));
  EXPECT_EQ(nm.basename, "Зимний максимум 2025 (tср).rg2");
  EXPECT_EQ(nm.name, "Зимний максимум 2025 (tср)");
  EXPECT_EQ(nm.extension, "rg2");
  EXPECT_EQ(nm.to_string(), nm.basename);
  EXPECT_EQ(nm.get_basename(false), "Зимний максимум 2025 (tср)");
  // A replacement name wins over the original in get_basename, and its own extension is the one
  // cut off by false.
  nm.new_basename = "Зимний максимум 2025 (tср; R Л-1).rg2";
  EXPECT_EQ(nm.get_basename(), "Зимний максимум 2025 (tср; R Л-1).rg2");
  EXPECT_EQ(nm.get_basename(false), "Зимний максимум 2025 (tср; R Л-1)");

  // With no dot in the name the extension is empty and the stem is the whole name.
  const NameRM bare(text::to_path("/a/модель"));
  EXPECT_EQ(bare.extension, "");
  EXPECT_EQ(bare.get_basename(false), "модель");
  try {
    NameRM(std::filesystem::path());
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Не указан путь к файлу РМ.");
  }
}

}  // namespace
}  // namespace velto
