#pragma once
// OSM tags as the extracts write them: "[ power == line ][ circuits == 2 ]".

#include <map>
#include <string>
#include <string_view>

namespace velto::grid {

class OsmTags {
 public:
  OsmTags() = delete;
  // Key → value; a piece without exactly one "==" fails with a ValueError.
  static std::map<std::string, std::string> in_dict(std::string_view text);
};

}  // namespace velto::grid
