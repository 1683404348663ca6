/*
 * Formats an option for display and rejects, as an option is constructed, kwargs records that lack
 * a required pointer.
 */
#include "application/options/option_common.h"

#include <fmt/format.h>

namespace velto {

std::string OptionCommon::to_string() const {
  return fmt::format("{}: {}", name(), data_panel_ ? data_panel_->to_string() : std::string("None"));
}

// The base copies data_panel before the move empties kwargs, because bases are initialized before
// members.
OptionCommonChildProcess::OptionCommonChildProcess(ChildProcessOptionKwargs kwargs)
    : OptionCommon(kwargs.data_panel), kwargs_(std::move(kwargs)) {
  kwargs_.validate();
}

OptionCommonEndMainProcess::OptionCommonEndMainProcess(EndMainProcessOptionKwargs kwargs)
    : OptionCommon(kwargs.data_panel), kwargs_(std::move(kwargs)) {
  kwargs_.validate();
}

}  // namespace velto
