/*
 * Gathers run messages in one process-wide buffer and moves them to the table in a single append.
 * Repeats are filtered against what is still buffered, so a message already flushed can be
 * buffered again. begin_session belongs before the work of a run, since it discards what is
 * buffered, and flush or flush_after belongs at the end. The records and the saving flag live in
 * the shared CollectorBuffer instance.
 */
#include "infrastructure/table_DB/calc_messages_collector.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/text/local_time.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/collector_buffer.h"

namespace velto {
namespace {

struct Message {
  std::string category;
  std::string source;
  std::string message;
  std::string created_at;
};

const std::shared_ptr<spdlog::logger>& calc_messages_collector_logger() {
  static const auto instance = log::get("velto.infrastructure.table_DB.calc_messages_collector");
  return instance;
}

CollectorBuffer<Message>& calc_messages_buffer() {
  static CollectorBuffer<Message> instance("CalcMessagesCollector", std::string(CalcMessagesDB::name), calc_messages_collector_logger());
  return instance;
}

std::vector<ColumnKey> message_columns() {
  std::vector<ColumnKey> columns;
  for (const std::string_view title : CalcMessagesDB::key.values()) columns.push_back(column_key(title));
  return columns;
}

DataTable messages_table(const std::vector<Message>& messages) {
  Rows rows;
  rows.reserve(messages.size());
  // The values follow the order of the key titles, and the four column types below must match
  // their number.
  for (const Message& m : messages) rows.push_back({m.category, m.source, m.message, m.created_at});
  return DataTable::from_rows(message_columns(), std::vector<ColumnType>(4, ColumnType::Text), rows);
}

}  // namespace

void CalcMessagesDB::clear_table() { save_df(messages_table({})); }

std::string utc_iso_time_now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // floor leaves a remainder from 0 to 999999 microseconds: 250 of them give .000250, while
  // exactly zero drops the fraction.
  const auto seconds = floor<std::chrono::seconds>(now);
  const auto micro = duration_cast<microseconds>(now - seconds).count();
  const std::time_t time = system_clock::to_time_t(seconds);
  const std::tm utc = text::utc_time(time);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", utc.tm_year + 1900, utc.tm_mon + 1,
                                 utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  if (micro != 0) text += fmt::format(".{:06}", micro);
  return text + "+00:00";
}

void CalcMessagesCollector::add(std::string_view category, std::string_view source, std::string_view message) {
  calc_messages_buffer().add([&](std::vector<Message>& records) {
    // Check and append run under one hold of the buffer's lock, so two threads cannot both add the
    // same message. The time is not compared.
    const bool repeated = std::any_of(records.begin(), records.end(), [&](const Message& m) {
      return m.category == category && m.source == source && m.message == message;
    });
    if (!repeated)
      records.push_back({std::string(category), std::string(source), std::string(message), utc_iso_time_now()});
  });
}

void CalcMessagesCollector::begin_session() {
  clear();
  CalcMessagesDB::clear_table();
}

void CalcMessagesCollector::flush() {
  // The write runs under the buffer's lock, which is not recursive, so nothing in it may call the
  // collector.
  calc_messages_buffer().flush([](const std::vector<Message>& records) { CalcMessagesDB::add_df(messages_table(records)); });
}

void CalcMessagesCollector::flush_after(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    try {
      flush();
    } catch (const std::exception& e) {
      VLOG_ERROR(calc_messages_collector_logger(), "Не удалось сохранить сообщения расчета: {}", e.what());
    }
    // Rethrows the work's error: the inner handler has already ended, so a flush error is no
    // longer the current one.
    throw;
  }
  flush();
}

void CalcMessagesCollector::clear() { calc_messages_buffer().clear(); }

std::size_t CalcMessagesCollector::count() { return calc_messages_buffer().count(); }

void CalcMessagesCollector::enable_saving(bool enabled) { calc_messages_buffer().enable_saving(enabled); }

bool CalcMessagesCollector::is_enabled() { return calc_messages_buffer().is_enabled(); }

}  // namespace velto
