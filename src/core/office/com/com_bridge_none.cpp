// Systems without COM: there is no bridge, and the factory refuses every request.
#ifndef _WIN32

#include "core/office/com/com_bridge.h"

namespace velto {

ComBridge* platform_com_bridge() { return nullptr; }

}  // namespace velto

#endif
