/*
 * Exercises saving a note when the target or the temporary file refuses to be written. Failures
 * are injected through the `write` and `move` callbacks of SaveOperations, so no real file lock is
 * needed. The first tests go through the exporters, which take these callbacks and a message sink
 * before `export_` is called; the later ones call `save_document_safely` directly and check its
 * result or its exception. The tests also list the folder afterwards, where a leftover temporary
 * file would show up as an extra name.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/export/word/word_exporter.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/temp_dir.h"
#include "written_docx.h"

namespace velto::notes {
namespace {

// Joins the three parts with "|" so that one string comparison checks category, source and text
// together.
struct RecordedMessages : FinalMessagesSink {
  void add(const std::string& category, const std::string& source, const std::string& message) override {
    messages.push_back(category + "|" + source + "|" + message);
  }
  std::vector<std::string> messages;
};

// Sorts because directory_iterator gives no fixed order. Subfolders are listed too, so anything
// left behind changes the result.
std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(velto::text::path_text(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

Node note_with(const std::string& title) {
  return Node::map({{"sections", Node::list({Node::map({{"title", title}, {"heading_level", 1}})})}});
}

// The default move, refusing moves onto `locked` as Word's lock does on Windows.
SaveOperations locking(const std::filesystem::path& locked) {
  SaveOperations operations;
  // `locked` is captured by copy: the callback outlives this function, and a caller may pass a
  // temporary path that is gone by the time the export runs.
  operations.move = [locked](const std::filesystem::path& from, const std::filesystem::path& to) {
    // Only this one destination is refused; a move to any other name is a real rename.
    if (to == locked) throw PermissionError("Отказано в доступе: " + velto::text::path_text(to));
    std::filesystem::rename(from, to);
  };
  return operations;
}

// Written as a template so that both exporters must give the same file names, contents and
// warning.
template <class Exporter>
void expect_locked_target_goes_to_a_fallback_name() {
  velto::test::TempDir dir;
  const auto target = dir / "Записка.docx";
  velto::test::write_file(target, "прежняя записка");
  // With "(1)" already taken, the search for a free name has to go on to "(2)".
  velto::test::write_file(dir / "Записка(1).docx", "занято");

  Exporter exporter;
  RecordedMessages messages;
  exporter.set_final_messages(&messages);
  exporter.set_save_operations(locking(target));
  const auto used = exporter.export_(note_with("Новая"), target);

  EXPECT_EQ(used, dir / "Записка(2).docx");
  EXPECT_EQ(velto::test::read_file(target), "прежняя записка") << "the previous note is untouched";
  // "(" sorts before ".", so the numbered names come ahead of the plain one.
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"Записка(1).docx", "Записка(2).docx", "Записка.docx"}))
      << "no temporary file remains";
  EXPECT_EQ(test::WrittenDocx(used).outline().back(), "p:Новая");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], "Предупреждение|Пояснительная записка|Файл занят, сохранено в: " +
                                      velto::text::path_text(used) +
                                      ". Закройте документ в Word и повторите расчёт для перезаписи.");
}

TEST(SafeSave, LockedTargetGoesToTheNextFreeName) {
  expect_locked_target_goes_to_a_fallback_name<WordExporter>();
  expect_locked_target_goes_to_a_fallback_name<WordExporterWithAppendices>();
}

TEST(SafeSave, FallbackNameReachesTheRunsFinalMessagesByDefault) {
  velto::test::TempDir dir;
  // The collector is shared static state. It is cleared first so that the count covers this export
  // alone, and again at the end so that later tests don't see the message.
  CalcMessagesCollector::clear();
  WordExporterWithAppendices exporter;
  exporter.set_save_operations(locking(dir / "Записка.docx"));
  velto::test::write_file(dir / "Записка.docx", "занят");
  exporter.export_(note_with("Новая"), dir / "Записка.docx");
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  CalcMessagesCollector::clear();
}

// The two nested folders don't exist before the first export, so the save must create them. The
// second export finds a file in place and must replace it under the same name, without a numbered
// copy.
TEST(SafeSave, ReplacesAnUnlockedTargetAndCreatesItsFolder) {
  velto::test::TempDir dir;
  const auto target = dir / "результаты/итог/Записка.docx";
  WordExporterWithAppendices exporter;
  EXPECT_EQ(exporter.export_(note_with("Первая"), target), target);
  EXPECT_EQ(exporter.export_(note_with("Вторая"), target), target);
  EXPECT_EQ(test::WrittenDocx(target).outline().back(), "p:Вторая");
  EXPECT_EQ(folder_names(target.parent_path()), (std::vector<std::string>{"Записка.docx"}));
}

TEST(SafeSave, RefusedTemporaryFileIsWrittenUnderAFallbackName) {
  velto::test::TempDir dir;
  const auto target = dir / "Записка.docx";
  SaveOperations operations;
  int writes = 0;
  // Refuses the first write before anything reaches the disk and lets the later ones through. The
  // counter is captured by reference, which is fine as the test outlives the call.
  operations.write = [&](const docx::Document& document, const std::filesystem::path& path) {
    if (++writes == 1) throw PermissionError("нет доступа");
    document.write_to(path);
  };
  const SaveResult result = save_document_safely(docx::Document{}, target, operations);
  EXPECT_EQ(result.path, target) << "nothing existed there, so the fall-back name is the target itself";
  ASSERT_TRUE(result.warning);
  EXPECT_EQ(*result.warning, "Не удалось записать в " + velto::text::path_text(target) + ": нет доступа. Сохранено в: " +
                                 velto::text::path_text(target));
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"Записка.docx"}));
}

// Closes both ways out: the temporary file can be written but not moved, and the direct write to
// "(1)" is refused. The error must then name both paths and both reasons, "занято" from the move
// and "запрещено" from the write.
TEST(SafeSave, NeitherTargetNorFallbackWritableRaisesAPermissionError) {
  velto::test::TempDir dir;
  const auto target = dir / "Записка.docx";
  velto::test::write_file(target, "прежняя");
  SaveOperations operations = locking(target);
  operations.move = [](const std::filesystem::path&, const std::filesystem::path&) { throw PermissionError("занято"); };
  operations.write = [](const docx::Document& document, const std::filesystem::path& path) {
    if (path.filename() == velto::text::to_path("Записка(1).docx")) throw PermissionError("запрещено");
    document.write_to(path);
  };
  try {
    save_document_safely(docx::Document{}, target, operations);
    // FAIL returns from the test at once, so the folder checks below run only after the expected
    // exception was caught.
    FAIL() << "expected a PermissionError";
  } catch (const PermissionError& e) {
    const std::string fallback = velto::text::path_text(dir / "Записка(1).docx");
    EXPECT_EQ(std::string(e.what()),
              "Не удалось сохранить документ ни в " + velto::text::path_text(target) + ", ни в " + fallback +
                  ": Не удалось сохранить документ: целевой файл занят, запись в " + fallback +
                  " тоже не удалась: занято; резервная запись: запрещено");
    EXPECT_TRUE(e.cause());
  }
  // The temporary file was really written this time, so its absence shows that the failure path
  // removes it.
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"Записка.docx"}));
  EXPECT_EQ(velto::test::read_file(target), "прежняя");
}

// An error other than a refused permission must not lead to a fall-back name or a warning; it
// reaches the caller as it is.
TEST(SafeSave, OtherFailuresGoToTheCallerAndLeaveNoTemporaryFile) {
  velto::test::TempDir dir;
  SaveOperations operations;
  operations.write = [](const docx::Document&, const std::filesystem::path&) { throw OSError("диск полон"); };
  EXPECT_THROW(save_document_safely(docx::Document{}, dir / "Записка.docx", operations), OSError);
  EXPECT_TRUE(folder_names(dir.path()).empty());
}

}  // namespace
}  // namespace velto::notes
