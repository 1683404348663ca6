/*
 * Passes an exporter's closing messages on to CalcMessagesCollector unchanged, through one
 * stateless adapter object that is created on the first request and shared by later callers.
 */
#include "domain/explanatory_notes/export/final_messages_sink.h"

#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::notes {
namespace {

class CollectorSink : public FinalMessagesSink {
 public:
  void add(const std::string& category, const std::string& source, const std::string& message) override {
    CalcMessagesCollector::add(category, source, message);
  }
};

}  // namespace

FinalMessagesSink& run_final_messages() {
  static CollectorSink sink;
  return sink;
}

}  // namespace velto::notes
