#pragma once
// The shared record of one pool run as a process sees it. The main process owns the record; a
// child reaches it through its channel to the parent, one operation at a time, so every single
// operation (an append to `start` included) is atomic. A read followed by a write (the one-time
// question of a panel) still needs the run's lock.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/value/value.h"

namespace velto {

// One child's result, and the results of a run by model file path.
using Record = std::map<std::string, Value>;
using Results = std::map<std::string, Record>;

// The exchange record in plain form.
struct ExchangePayload {
  std::vector<std::string> start;       // children that registered their start, in that order
  std::vector<std::string> end;         // children that registered their end
  bool exit = false;                    // the run's stop flag; once set it stays set
  std::map<std::string, Value> values;  // keys of panel tasks (one-time answers, by panel name)
};

enum class ExchangeList { start, end };

class IExchange {
 public:
  virtual ~IExchange() = default;
  virtual bool exit() = 0;
  virtual void set_exit() = 0;
  virtual void append(ExchangeList list, const std::string& process_name) = 0;
  // A panel task's key; unset when absent. The keys "start", "end" and "exit" are not panel keys.
  virtual std::optional<Value> get(const std::string& key) = 0;
  virtual void set(const std::string& key, Value value) = 0;
};

class IResults {
 public:
  virtual ~IResults() = default;
  virtual void store(const std::string& path_rm, Record result) = 0;
};

// The record held in this process: the main process's side of a run, or a run without children.
// Used from one thread (the one that runs the pool).
class LocalExchange final : public IExchange {
 public:
  bool exit() override { return payload_.exit; }
  void set_exit() override;
  void append(ExchangeList list, const std::string& process_name) override;
  std::optional<Value> get(const std::string& key) override;
  void set(const std::string& key, Value value) override;

  const ExchangePayload& payload() const { return payload_; }
  // Called once when the stop flag is first set (the pool tells the children).
  void on_exit(std::function<void()> listener) { exit_listener_ = std::move(listener); }

 private:
  ExchangePayload payload_;
  std::function<void()> exit_listener_;
};

class LocalResults final : public IResults {
 public:
  void store(const std::string& path_rm, Record result) override { results_[path_rm] = std::move(result); }
  const Results& results() const { return results_; }

 private:
  Results results_;
};

}  // namespace velto
