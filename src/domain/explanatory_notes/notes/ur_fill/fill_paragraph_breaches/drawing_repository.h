#pragma once
// The figure numbers of the run's situations by situation code, read from "Numbers_drawings" on first
// request and kept until cleared.

#include <optional>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {

class DrawingRepository {
 public:
  // Empty when the table is missing, empty or unreadable; with several rows of one code the last wins.
  const DrawingCache& get_drawing_cache();
  // The next request reads the table again.
  void clear_cache() { cache_.reset(); }

 private:
  std::optional<DrawingCache> cache_;
};

// The reading behind the repository.
DrawingCache read_drawing_numbers();

}  // namespace velto::notes
