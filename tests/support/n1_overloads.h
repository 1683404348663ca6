#pragma once
// The branches above their permissible current in each stored situation of a calc run, as a CSV:
// the normal scheme, then every outage in combination order with its key and name; the loading is
// the one of the situation's level (i_zag for the normal scheme and repairs, i_zag_av for outages),
// and an outage stored as not modelled gets a line of its own.

#include <cstdint>
#include <filesystem>

namespace velto::test {

struct N1Summary {
  std::int64_t situations = 0;
  std::size_t overloads = 0;
  std::size_t not_modelled = 0;
};

N1Summary write_n1_overloads(const std::filesystem::path& db, const std::filesystem::path& csv);

}  // namespace velto::test
