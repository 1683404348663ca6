#pragma once
// The largest resident memory this process has held so far.

#include <cstdint>
#include <optional>

namespace velto::process {

// Bytes; none where the system does not tell.
std::optional<std::uint64_t> peak_resident_bytes();

}  // namespace velto::process
