#include "core/collection/class_registry.h"

#include <boost/core/demangle.hpp>

namespace velto {

std::string demangled_class_name(const std::type_info& type) {
  std::string name = boost::core::demangle(type.name());
  // Drop namespaces and enclosing classes, but not inside template arguments.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name.compare(i, 2, "::") == 0) start = i + 2;
  }
  return name.substr(start);
}

}  // namespace velto
