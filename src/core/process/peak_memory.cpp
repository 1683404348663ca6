#include "core/process/peak_memory.h"

#ifdef _WIN32
// The kernel32 form of the call, without psapi.dll.
#ifndef PSAPI_VERSION
#define PSAPI_VERSION 2
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <fstream>
#include <string>
#endif

namespace velto::process {

std::optional<std::uint64_t> peak_resident_bytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return std::nullopt;
  return static_cast<std::uint64_t>(counters.PeakWorkingSetSize);
#else
  // VmHWM, not getrusage: a child started by exec would report its parent's peak there.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return std::nullopt;
#endif
}

}  // namespace velto::process
