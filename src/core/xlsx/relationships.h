#pragma once
// The relationships of one part (its ".rels" part): which parts it refers to, by id.

#include <string>
#include <string_view>
#include <vector>

namespace velto::xlsx {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;      // as written: relative to the source part's folder, or a URL when external
  bool external = false;   // TargetMode="External"
};

class Relationships {
 public:
  static Relationships parse(std::string_view xml);
  std::string to_xml() const;

  const std::vector<Relationship>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  const Relationship* find(std::string_view id) const;
  // Relationships whose type ends with "/" + kind ("worksheet", "drawing", ...), in order.
  std::vector<const Relationship*> of_kind(std::string_view kind) const;
  // Adds a relationship under a fresh id ("rId" + number) and returns the id.
  std::string add(std::string type, std::string target, bool external = false);
  void remove(std::string_view id);

 private:
  std::vector<Relationship> items_;
};

}  // namespace velto::xlsx
