#pragma once
// One fuzz input for the DXF reader: any bytes end in a drawing (extents, filtered and rendered into
// an SVG tree) or in the program's own error; no crash, no hang, no other exception. Used by the
// random-input test of the infrastructure and by the libFuzzer target (clang builds).

#include <string_view>

#include "core/error/error.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/dxf/entity_filter.h"
#include "infrastructure/dxf/renderer.h"

namespace velto::fuzz {

inline void fuzz_dxf(std::string_view bytes) {
  try {
    const auto document = dxf::DXFReader::read_bytes(bytes, "cp1251", "fuzz.dxf");
    const dxf::Bounds extents = dxf::DXFReader::calculate_bounds(*document);
    dxf::EntityFilter filter(extents);
    const auto entities = filter.filter_entities(dxf::DXFReader::get_all_entities(document));
    dxf::SVGRenderer renderer("fuzz.svg", extents, 50);
    renderer.render_entities(entities);
  } catch (const velto::Error&) {
  }
}

}  // namespace velto::fuzz
