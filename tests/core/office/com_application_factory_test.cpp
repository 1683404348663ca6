// Creation of automation objects: refused off Windows, early binding with late fall-backs over a
// COM bridge, and the Office context that hides the application and tears it down.

#include <gtest/gtest.h>

#include <map>

#include "core/office/com/com_application_factory.h"
#include "core/office/com/com_dispatcher.h"

namespace velto {
namespace {

// An application or document as the context sees it; records what is done to it.
class FakeObject : public AutomationObject {
 public:
  // Reading a name that was never set throws std::out_of_range, so a test must fill in what the
  // code under test will read.
  std::map<std::string, AutomationValue> properties;
  std::vector<std::shared_ptr<FakeObject>> items;
  // Not owned: it points at the journal of the bridge, so that calls on all objects form one
  // sequence. It must be set before put or call, which use it unchecked, and the bridge must
  // outlive that use.
  std::vector<std::string>* journal = nullptr;
  std::string label;
  bool fail_close = false;

  // Quit is a method and has no entry in the map, so it is answered by name. A Word fake denies
  // having Workbooks, because only its own collection was stored.
  bool has_member(std::string_view name) override { return properties.count(std::string(name)) || name == "Quit"; }
  AutomationValue get(std::string_view property) override {
    // Computed from the items, so it cannot disagree with them.
    if (property == "Count") return static_cast<std::int64_t>(items.size());
    return properties.at(std::string(property));
  }
  void put(std::string_view property, const AutomationValue& value) override {
    properties[std::string(property)] = value;
    // Only booleans can be recorded; std::get throws for another type, after the value has already
    // been stored.
    journal->push_back(label + "." + std::string(property) + "=" + (std::get<bool>(value) ? "1" : "0"));
  }
  AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments) override {
    // Automation collections count from 1, the vector from 0: Item(2) returns items[1].
    if (method == "Item") return std::shared_ptr<AutomationObject>(items.at(static_cast<std::size_t>(std::get<std::int64_t>(arguments.at(0)) - 1)));
    if (method == "Close") {
      // Thrown before the journal entry, so a failed close leaves no trace in the expected
      // sequence.
      if (fail_close) throw std::runtime_error("close failed");
      journal->push_back(label + ".Close(" + (std::get<bool>(arguments.at(0)) ? "save" : "no save") + ")");
    } else {
      journal->push_back(label + "." + std::string(method));
    }
    return {};
  }
};

class FakeBridge : public ComBridge {
 public:
  std::vector<std::string> journal;
  std::map<std::string, std::shared_ptr<FakeObject>> registered;
  // While set, every early creation fails with this kind, registered or not; late creation is
  // unaffected.
  std::optional<EarlyBindingError::Kind> early_failure;
  bool broken_cache = false;

  void initialize_thread() override { journal.push_back("CoInitialize"); }
  void release_thread() override { journal.push_back("CoUninitialize"); }
  std::shared_ptr<AutomationObject> create_early(std::string_view id) override {
    // Recorded before anything can throw, so failed attempts show in the journal too.
    journal.push_back("early " + std::string(id));
    if (early_failure) throw EarlyBindingError(*early_failure, "early failed");
    // An identifier nobody registered is a COM error, as CoCreateInstance reports it.
    if (!registered.count(std::string(id))) throw EarlyBindingError(EarlyBindingError::Kind::type_or_com, "class");
    return find(id);
  }
  std::shared_ptr<AutomationObject> create_late(std::string_view id) override {
    journal.push_back("late " + std::string(id));
    return find(id);
  }
  bool type_cache_broken() override { return broken_cache; }
  void discard_type_cache() override { journal.push_back("discard cache"); }

  // An application with open workbooks ("Excel") or documents ("Word").
  std::shared_ptr<FakeObject> add_application(const std::string& id, const char* collection, int open) {
    auto app = std::make_shared<FakeObject>();
    app->journal = &journal;
    app->label = id;
    // The switches start as true, so a later false shows that the context really changed them.
    for (const char* p : {"Visible", "DisplayAlerts", "ScreenUpdating"}) app->properties[p] = true;
    auto list = std::make_shared<FakeObject>();
    list->journal = &journal;
    for (int i = 1; i <= open; ++i) {
      auto doc = std::make_shared<FakeObject>();
      doc->journal = &journal;
      // Labels count from 1 like the Item index, so Workbooks2 is the last of two.
      doc->label = std::string(collection) + std::to_string(i);
      list->items.push_back(doc);
    }
    app->properties[collection] = std::shared_ptr<AutomationObject>(list);
    registered[id] = app;
    return app;
  }

 private:
  // Returns the same object on each request, which lets a test inspect what it registered. An
  // unknown identifier gives a plain std::runtime_error, unlike the EarlyBindingError of early
  // creation.
  std::shared_ptr<AutomationObject> find(std::string_view id) {
    const auto it = registered.find(std::string(id));
    if (it == registered.end()) throw std::runtime_error("Invalid class string");
    return it->second;
  }
};

// Only the project's RuntimeError is turned into text; other exceptions pass through and fail the
// test. An empty result means that nothing was thrown.
std::string runtime_error_text(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.what();
  }
  return {};
}

#ifndef _WIN32
TEST(ComApplicationFactory, RefusesOffWindows) {
  EXPECT_EQ(runtime_error_text([] { ComApplicationFactory::dispatch("Excel.Application"); }),
            "COM-автоматизация ('Excel.Application') доступна только на Windows. На текущей платформе функция недоступна.");
  EXPECT_EQ(runtime_error_text([] { ComApplicationFactory::context("Word.Application"); }),
            "COM-автоматизация ('Word.Application') доступна только на Windows. На текущей платформе функция недоступна.");
  ComApplicationFactory::_clear_all_cache();
  EXPECT_TRUE(ComApplicationFactory::late_binding_only());
}
#endif

TEST(ComDispatcher, FallsBackToLateBindingAndKeepsToItOnceTheCacheIsBroken) {
  FakeBridge bridge;
  ComDispatcher dispatcher(bridge);
  // Early creation fails with type_or_com, late creation is tried and fails as well, and only then
  // does the caller get the message.
  EXPECT_EQ(runtime_error_text([&] { dispatcher.dispatch("Нет.Такого"); }), "COM объект Нет.Такого не найден");
  EXPECT_EQ(bridge.journal, (std::vector<std::string>{"CoInitialize", "early Нет.Такого", "late Нет.Такого"}));

  bridge.add_application("Excel.Application", "Workbooks", 0);
  bridge.journal.clear();
  // This kind leads to late binding for the one request; the dispatcher stays willing to try early
  // binding next time.
  bridge.early_failure = EarlyBindingError::Kind::type_or_com;
  EXPECT_TRUE(dispatcher.dispatch("Excel.Application"));
  EXPECT_FALSE(dispatcher.late_binding_only());
  // With any other kind there is no fall-back: the object is registered, so a late attempt would
  // have found it.
  bridge.early_failure = EarlyBindingError::Kind::other;
  EXPECT_EQ(runtime_error_text([&] { dispatcher.dispatch("Excel.Application"); }), "COM объект Excel.Application не найден");
  bridge.early_failure = EarlyBindingError::Kind::broken_class_tables;
  bridge.journal.clear();
  EXPECT_TRUE(dispatcher.dispatch("Excel.Application"));
  EXPECT_TRUE(dispatcher.late_binding_only());
  // Early creation would succeed again, yet the journal below shows only the late call: the
  // dispatcher remembers the broken tables.
  bridge.early_failure.reset();
  bridge.journal.clear();
  dispatcher.dispatch("Excel.Application");
  EXPECT_EQ(bridge.journal, (std::vector<std::string>{"CoInitialize", "late Excel.Application"}));

  // A cache found broken by the first request's check: late binding for every later request.
  FakeBridge second;
  // The first request discards the cache and still binds early; late binding begins with the
  // request after it.
  second.broken_cache = true;
  second.add_application("Word.Application", "Documents", 0);
  ComDispatcher other(second);
  other.dispatch("Word.Application");
  EXPECT_TRUE(other.late_binding_only());
  EXPECT_EQ(second.journal,
            (std::vector<std::string>{"CoInitialize", "discard cache", "early Word.Application"}));
}

TEST(ComApplicationContext, HidesTheApplicationAndClosesEverythingUnsaved) {
  FakeBridge bridge;
  ComDispatcher dispatcher(bridge);
  auto excel = bridge.add_application("Excel.Application", "Workbooks", 2);
  try {
    ComApplicationContext context(dispatcher, "Excel.Application");
    // Creation and hiding happen in enter. Of the two CoInitialize entries expected below, one
    // comes from the dispatcher, which makes one per request, and the other from the context.
    auto& app = context.enter();
    EXPECT_EQ(std::get<bool>(app.get("Visible")), false);
    // Unwinding destroys the context before the handler runs, so the closing is complete when the
    // journal is compared, and the original exception must still arrive unchanged.
    throw std::logic_error("work failed");
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "work failed");
  }
  // Workbooks are closed from the last to the first: in a collection that shrinks with each close,
  // the lower indexes stay valid.
  EXPECT_EQ(bridge.journal,
            (std::vector<std::string>{"CoInitialize", "CoInitialize", "early Excel.Application",
                                      "Excel.Application.Visible=0", "Excel.Application.DisplayAlerts=0",
                                      "Excel.Application.ScreenUpdating=0", "Workbooks2.Close(no save)",
                                      "Workbooks1.Close(no save)", "Excel.Application.Quit", "CoUninitialize"}));

  // Word has no workbooks: only its documents are closed; a failing close ends the closing quietly.
  bridge.journal.clear();
  // Closing starts at the last document, the one made to fail here. The error stops the closing,
  // so Documents1 gets no Close entry either, but Quit and the thread release still follow.
  auto word = bridge.add_application("Word.Application", "Documents", 2);
  std::dynamic_pointer_cast<FakeObject>(std::get<std::shared_ptr<AutomationObject>>(word->properties["Documents"]))
      ->items[1]->fail_close = true;
  {
    // The third argument keeps the application visible, while alerts and screen updating are still
    // switched off. The inner block ends the context before the journal is read.
    ComApplicationContext context(dispatcher, "Word.Application", true);
    context.enter();
  }
  EXPECT_EQ(bridge.journal, (std::vector<std::string>{"CoInitialize", "CoInitialize", "early Word.Application",
                                                      "Word.Application.Visible=1", "Word.Application.DisplayAlerts=0",
                                                      "Word.Application.ScreenUpdating=0", "Word.Application.Quit",
                                                      "CoUninitialize"}));
}

}  // namespace
}  // namespace velto
