/*
 * Keeps a run's exchange record in memory: the start and end lists, the stop flag and the panel
 * values. The names of the first three are refused as panel keys, for reading and writing alike.
 */
#include "infrastructure/concurrency/exchange.h"

#include "core/error/error.h"

namespace velto {
namespace {

void check_panel_key(const std::string& key) {
  if (key == "start" || key == "end" || key == "exit")
    throw KeyError("Ключ " + key + " обмена между процессами не принадлежит заданию");
}

}  // namespace

void LocalExchange::set_exit() {
  // The flag is set before the listener runs, so a listener that calls set_exit again returns here
  // instead of recursing.
  if (payload_.exit) return;
  payload_.exit = true;
  if (exit_listener_) exit_listener_();
}

void LocalExchange::append(ExchangeList list, const std::string& process_name) {
  (list == ExchangeList::start ? payload_.start : payload_.end).push_back(process_name);
}

std::optional<Value> LocalExchange::get(const std::string& key) {
  check_panel_key(key);
  const auto found = payload_.values.find(key);
  if (found == payload_.values.end()) return std::nullopt;
  return found->second;
}

void LocalExchange::set(const std::string& key, Value value) {
  check_panel_key(key);
  payload_.values[key] = std::move(value);
}

}  // namespace velto
