/*
 * Builds the program's description from its compiled-in defaults, then lets four environment
 * variables each replace one service address.
 */
#include "infrastructure/config/app_info.h"

#include "core/process/environment.h"

namespace velto {
namespace {

void override_from(const char* variable, std::string& address) {
  // The value is taken as it stands, with no check of its scheme here.
  if (auto value = process::environment_variable(variable); value && !value->empty()) address = std::move(*value);
}

}  // namespace

AppInfo app_info_from_environment() {
  AppInfo info;
  override_from(NETWORK_DATA_URL_ENV, info.network_data_url);
  override_from(CIM_SO_URL_ENV, info.cim_so_url);
  override_from(DESIGN_DATA_URL_ENV, info.design_data_download_base);
  override_from(AI_PROXY_URL_ENV, info.ai_proxy_url);
  return info;
}

}  // namespace velto
