// Status codes of the runtime's operations (console kernel style: at or above 0x40000000 fails).
#pragma once

#include <cstdint>

namespace rex {

using X_STATUS = uint32_t;
constexpr X_STATUS X_STATUS_SUCCESS = 0x00000000;
constexpr X_STATUS X_STATUS_UNSUCCESSFUL = 0xC0000001;
constexpr X_STATUS X_STATUS_INVALID_PARAMETER = 0xC000000D;
constexpr X_STATUS X_STATUS_NO_MEMORY = 0xC0000017;
constexpr X_STATUS X_STATUS_INVALID_IMAGE_FORMAT = 0xC000007B;
constexpr X_STATUS X_STATUS_NOT_FOUND = 0xC0000225;
constexpr X_STATUS X_STATUS_OBJECT_NAME_NOT_FOUND = 0xC0000034;
constexpr X_STATUS X_STATUS_DLL_NOT_FOUND = 0xC0000135;

constexpr bool XFAILED(X_STATUS s) { return s >= 0x40000000u; }
constexpr bool XSUCCEEDED(X_STATUS s) { return !XFAILED(s); }

}  // namespace rex
