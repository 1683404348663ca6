/*
 * Renders a query result as one short line, leaving out the answer's text.
 */
#include "infrastructure/ai_proxy/models.h"

namespace velto {

std::string AIProxyResult::to_string() const {
  if (success) return "AIProxyResult(ok, model=" + model + ", tokens_out=" + std::to_string(tokens_out) + ")";
  return "AIProxyResult(error=" + error + ")";
}

}  // namespace velto
