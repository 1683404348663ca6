/*
 * Follows a note from configuration to export, along with the sections, tables and configurations
 * it is made of. Sections and tables collect their content and turn into Node maps with a fixed
 * key order. A note has to be initialized, which opens its data source, then generated, and it
 * must pass validation before its tree goes to an exporter. The small classes defined here stand
 * in for a real note kind, exporter and data source and record what reaches them. Errors are
 * checked by text and by the exception kinds that can catch them.
 */
#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/error/error.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/core/data_source_base.h"
#include "domain/explanatory_notes/core/exceptions.h"

namespace velto::notes {
namespace {

// Returns the keys in the order the map keeps them, so the comparisons below check order as well
// as presence.
std::vector<std::string> keys_of(const Node& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map.as_map()) keys.push_back(key);
  return keys;
}

TEST(SectionBase, ParagraphItemsFromTextsMappingsAndLists) {
  SectionBase section("Раздел");
  // Each list element becomes a paragraph of its own. The bold argument is only a default: the
  // mapping's own false wins. Unknown keys are dropped, and so is list_number when false, while
  // caption_style is kept because it is true.
  section.add_paragraph(Node::list({"обычный", Node::map({{"text", "свой"}, {"bold", false}, {"unknown", 1},
                                                           {"list_number", false}, {"caption_style", true}})}),
                        /*bold=*/true);
  // A number as text is converted to "5", and a heading_level that is present but null is carried
  // over as null.
  section.add_paragraph(Node::map({{"text", 5}, {"heading_level", nullptr}}));
  section.add_paragraph(Node::map({{"italic", true}}));
  section.add_paragraph(Node(2.5));
  const Node built = section.build();
  const Node::List& items = built.list_at("paragraphs");
  // The list gives two items and the three single calls one each.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], Node::map({{"text", "обычный"}, {"bold", true}, {"italic", false}}));
  EXPECT_EQ(items[1], Node::map({{"text", "свой"}, {"bold", false}, {"italic", false}, {"caption_style", true}}));
  EXPECT_EQ(items[2], Node::map({{"text", "5"}, {"bold", false}, {"italic", false}, {"heading_level", nullptr}}));
  EXPECT_EQ(items[3], Node::map({{"text", ""}, {"bold", false}, {"italic", true}}));
  EXPECT_EQ(items[4].text_at("text"), "2.5");
}

TEST(SectionBase, HeadingsAndAppendedText) {
  SectionBase section;
  // With no paragraph to append to, the call starts a new plain one.
  section.append_to_last_paragraph("начало");
  EXPECT_EQ(section.paragraphs.back(), Node::map({{"text", "начало"}, {"bold", false}, {"italic", false}}));
  section.add_heading("ноль", 0);
  // Levels are forced into 1 to 5 without an error: 0 above became 1 and 7 becomes 5.
  section.add_heading("семь", 7, /*numbering=*/false, /*indent_like_paragraph=*/true);
  // The last paragraph is a heading; its text grows and its heading keys stay as they are.
  section.append_to_last_paragraph(" и дальше");
  EXPECT_EQ(section.paragraphs[1].get("heading_level"), Node(1));
  EXPECT_EQ(section.paragraphs[2], Node::map({{"text", "семь и дальше"}, {"bold", false}, {"italic", false},
                                              {"heading_level", 5}, {"heading_no_numbering", true},
                                              {"heading_indent_like_paragraph", true}}));
}

TEST(SectionBase, HeadingLevelLimitsAndEntryKeys) {
  SectionBase section("Итоги", 5);
  EXPECT_EQ(section.heading_level, 5) << "the constructor does not limit the level";
  try {
    section.set_heading_level(4);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Уровень заголовка должен быть 1, 2 или 3, получено: 4");
  }
  // The refused value has not touched the level set by the constructor.
  EXPECT_EQ(section.heading_level, 5);
  section.set_heading_level(3);
  EXPECT_EQ(section.to_string(), "Раздел: Итоги");
  // With default options only these six keys appear; the page and heading options are written when
  // they differ from the defaults, as the full section below shows.
  EXPECT_EQ(keys_of(section.build()),
            (std::vector<std::string>{"title", "heading_level", "paragraphs", "tables", "images", "subsections"}));

  // The options in braces are page break, orientation, orientation after, no numbering, alignment
  // and number value, the order in which their keys are written.
  SectionBase full("", 5, {true, "landscape", "portrait", true, "center", 4});
  auto table = std::make_shared<TableBase>("Т");
  table->add_header({"a"});
  full.add_table(table);
  // A ready map is accepted beside a table object and goes into the result with its own caption.
  full.add_table(Node::map({{"caption", "готовая"}}));
  full.add_subsection(std::make_shared<SectionBase>("вложенный", 3));
  const Node built = full.build();
  EXPECT_EQ(keys_of(built),
            (std::vector<std::string>{"title", "heading_level", "paragraphs", "tables", "images", "subsections",
                                      "page_break_before", "orientation", "orientation_after", "heading_no_numbering",
                                      "heading_alignment", "heading_number_value"}));
  EXPECT_EQ(built.list_at("tables")[0].text_at("caption"), "Т");
  EXPECT_EQ(built.list_at("tables")[1].text_at("caption"), "готовая");
  EXPECT_EQ(built.list_at("subsections")[0].text_at("title"), "вложенный");
}

TEST(TableBase, RowsMustMatchTheHeaders) {
  TableBase table("Подпись");
  table.add_row({1, 2, 3});  // before any header: any length
  table.add_header({"A", "B"});
  try {
    table.add_row({1, 2, 3});
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Длина строки 3 не соответствует количеству заголовков 2");
  }
  // An empty cell counts towards the length, so two values fit the two headers.
  table.add_row({"x", nullptr});
  // The row added before the header stays, although it has three cells; the refused one was not
  // stored.
  EXPECT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(keys_of(table.to_dict()), (std::vector<std::string>{"caption", "headers", "rows", "style"}));
}

TEST(ExplanatoryNoteBase, AddPunctuation) {
  EXPECT_TRUE(ExplanatoryNoteBase::add_punctuation({}).empty());
  // Closing marks and blanks are stripped first, then each item gets a semicolon and the last one
  // a full stop. A leading blank is left alone, as in " третий".
  EXPECT_EQ(ExplanatoryNoteBase::add_punctuation({"первый.", "второй;  ", " третий"}),
            (std::vector<std::string>{"первый;", "второй;", " третий."}));
  // Mixed closing marks are stripped together, so " . ;" vanishes as a whole. A single item is
  // also the last and gets the full stop.
  EXPECT_EQ(ExplanatoryNoteBase::add_punctuation({"один . ;"}), (std::vector<std::string>{"один."}));
}

// A note kind whose generate adds the sections it was given.
class SampleNote : public ExplanatoryNoteBase {
 public:
  // An override has to set _is_generated itself, since export_ refuses a note without it, and
  // should check _is_initialized first.
  void generate() override {
    if (!_is_initialized) throw NoteNotInitializedError("Записка должна быть инициализирована до генерации");
    add_section(std::make_shared<SectionBase>("Раздел", 1));
    _is_generated = true;
  }
};

struct RecordingExporter : IExporter {
  std::filesystem::path export_(const Node& tree, const std::filesystem::path& output_path) override {
    content = tree;
    // The path returned differs from the one requested, which shows that the note passes on the
    // exporter's answer and not its own argument.
    return output_path.parent_path() / "written.docx";
  }
  void set_template(const std::optional<std::filesystem::path>&) override {}
  Node content;
};

// The counter belongs to the test and is reached through a pointer, because it is read after the
// note and its source are gone.
struct CountingSource : DataSourceBase {
  CountingSource(std::string path, int* disconnects) : DataSourceBase(std::move(path)), disconnects(disconnects) {}
  void disconnect() override { ++*disconnects; }
  int* disconnects;
};

TEST(ExplanatoryNoteBase, LifeCycle) {
  int disconnects = 0;
  {
    // The note lives in an inner block, so that its destruction happens before the final count is
    // compared.
    SampleNote note;
    std::string built_on;
    // initialize calls this factory with the data source of the configuration. It has to be set
    // beforehand, and it takes the place of opening a real database.
    note.class_data_source = [&](const std::string& path) {
      built_on = path;
      return std::make_unique<CountingSource>(path, &disconnects);
    };
    EXPECT_THROW(note.add_section(std::make_shared<SectionBase>()), NoteNotInitializedError);
    RecordingExporter exporter;
    try {
      // The note has been neither initialized nor generated here; the message names the missing
      // generation.
      note.export_(exporter, "out.docx");
      FAIL();
    } catch (const NoteNotInitializedError& e) {
      EXPECT_STREQ(e.what(), "Записка должна быть сгенерирована до экспорта");
    }

    auto config = std::make_shared<SteadyStateNoteConfig>("/run/Данные.db", "/run/note.docx");
    config->project = "Проект";
    config->region = "Регион";
    note.initialize(config);
    EXPECT_EQ(built_on, "/run/Данные.db");
    EXPECT_EQ(static_cast<DataSourceBase&>(*note.data_source).path_db(), text::to_path("/run/Данные.db"));
    // The title is the default of this configuration kind, while project and region come from the
    // fields set above.
    EXPECT_EQ(note.metadata, Node::map({{"title", "Пояснительная записка"}, {"project", "Проект"}, {"region", "Регион"}}));
    EXPECT_FALSE(note.validate()) << "no sections yet";
    note.generate();
    EXPECT_TRUE(note.validate());
    EXPECT_EQ(note.export_(exporter, "/run/note.docx"), "/run/written.docx");
    EXPECT_EQ(exporter.content.list_at("sections").size(), 1u);
    EXPECT_EQ(exporter.content.get("metadata"), note.metadata);
    // The key is left out when a note has no appendices, so an exporter cannot count on it.
    EXPECT_FALSE(exporter.content.contains("appendices"));

    // A second initialize replaces the configuration and metadata and keeps the sections.
    auto short_circuit = std::make_shared<ShortCircuitNoteConfig>("/run/other.db", "/run/tkz.docx");
    // The title changes with the configuration kind, while the one section from the first run
    // remains.
    note.initialize(short_circuit);
    EXPECT_EQ(note.metadata.text_at("title"), "Расчёт токов короткого замыкания");
    EXPECT_EQ(note.sections.size(), 1u);
    EXPECT_EQ(disconnects, 0);
  }
  EXPECT_EQ(disconnects, 1) << "the second data source is released with the note";
}

TEST(ExplanatoryNoteBase, ValidationAndDataSourceErrors) {
  SampleNote note;
  auto untitled = std::make_shared<ShortCircuitNoteConfig>("db", "out.docx");
  // An empty title alone makes validation fail; the section added by generate is there.
  untitled->title = "";
  note.initialize(untitled);
  note.generate();
  EXPECT_FALSE(note.validate());
  RecordingExporter exporter;
  try {
    note.export_(exporter, "out.docx");
    FAIL();
  } catch (const velto::ValidationError& e) {
    EXPECT_STREQ(e.what(), "Записка не прошла валидацию");
    // The exception belongs to two families, the general validation errors and the errors of
    // notes, so handlers for either catch it.
    EXPECT_NE(dynamic_cast<const ExplanatoryNoteError*>(&e), nullptr);
  }

  SampleNote empty;
  try {
    // An empty data source is refused during initialize, and the note stays uninitialized.
    empty.initialize(std::make_shared<BaseNoteConfig>("", "out.docx"));
    FAIL();
  } catch (const ExplanatoryNoteError& e) {
    EXPECT_STREQ(e.what(), "Источник данных отсутствует в конфигурации");
    EXPECT_NE(dynamic_cast<const velto::DataSourceError*>(&e), nullptr);
    EXPECT_NE(dynamic_cast<const DataSourceError*>(&e), nullptr);
  }
  EXPECT_FALSE(empty.is_initialized());

  // Caught by the general kinds and by VeltoError as well; an empty message gives the general default.
  EXPECT_THROW(throw DataSourceError(), velto::DataSourceError);
  // Inside this namespace the short name means the note's own kind, and VeltoError must still
  // catch it.
  EXPECT_THROW(throw ValidationError("x"), VeltoError);
  EXPECT_EQ(DataSourceError().user_message(), "Ошибка чтения или записи данных.");
  EXPECT_EQ(ValidationError().user_message(), "Некорректные данные задания.");
  EXPECT_EQ(NoteNotInitializedError().user_message(), "Произошла ошибка.");
  EXPECT_STREQ(ExportError().kind(), "ExportError");
}

TEST(NoteConfigs, FieldsByNameBaseFieldsFirst) {
  SteadyStateNoteConfig config("db", "out.docx");
  // The list is split at commas; blanks around entries and empty entries are dropped, which leaves
  // two.
  config.breach_types = " HIGH_I ,LOW_U,, ";
  const Node fields = config.to_dict();
  const auto keys = keys_of(fields);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
            (std::vector<std::string>{"data_source", "output_path", "section_title", "detail_level", "project"}));
  // Four fields come from the base configuration and 18 from this kind, 22 in all.
  EXPECT_EQ(keys.size(), 4u + 18u);
  // A field without a value is still listed, as null, so the key count does not depend on what was
  // filled in.
  EXPECT_EQ(fields.get("bm_rm_region_name"), Node());
  EXPECT_EQ(fields.get("merge_equivalent_srs"), Node(true));
  EXPECT_EQ(config.breach_type_list(), (std::vector<std::string>{"HIGH_I", "LOW_U"}));
  EXPECT_EQ(config.combination_list(), (std::vector<std::string>{"НР", "О", "Р", "РО", "РР", "РРО"}));
  EXPECT_EQ(ReactivePowerBalanceNoteConfig("db", "o").to_dict().text_at("title"),
            "Регулирование напряжения и компенсация реактивной мощности");
  EXPECT_EQ(StaticStabilityNoteConfig("db", "o").to_dict().get("calculation_year"), Node(0));
}

}  // namespace
}  // namespace velto::notes
