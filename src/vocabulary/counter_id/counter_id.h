#pragma once
// Per-process counters of a model process: the situation ids (rm_id, comb_id, action_id) while
// the outage engine walks through combinations and actions, and the running model number of a
// run without child processes.

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

class CounterID {
 public:
  CounterID() = delete;

  static constexpr std::int64_t DEFAULT_VALUE = 1;

  // Sets each key, in rank order, to 1.
  static void init(const std::vector<std::string>& keys);
  // Fails with a KeyError for a key not given to init.
  static std::int64_t get_id(const std::string& key);
  static void set_id(const std::string& key, std::int64_t value);
  // Adds 1 to the key, resets every key ranked after it to 1 and answers the new value.
  static std::int64_t up_id(const std::string& key);
  // The values in key order.
  static std::vector<std::int64_t> get_list();
  // The values in key order joined by `div` ("1.2.3"; drawings use "_").
  static std::string get_all_id_in_str(const std::string& div = ".");
};

class CounterNum {
 public:
  CounterNum() = delete;
  // Raises the counter by one and answers it: 1, 2, 3, ...; never reset.
  static std::int64_t get();
};

}  // namespace velto
