// Which button a low-level mouse message is about, as the hook mode and the mouse macro
// recorder both read it.
#pragma once

#include <cstdint>

#include "hook/records.h"

namespace hook {

struct MouseButtonEvent {
  TMouseButtons button = TMouseButtons::BUTTON_NONE;  // BUTTON_NONE: no button of the table
  // X-button number or signed wheel delta (high word of mouseData); 0 for other messages.
  std::int16_t extra = 0;
};

inline MouseButtonEvent MouseButtonOf(std::uint32_t message, std::uint32_t mouseData) {
  const auto high = static_cast<std::int16_t>(static_cast<std::uint16_t>(mouseData >> 16));
  switch (message) {
    case kLButtonDown:
    case kLButtonUp:
      return {TMouseButtons::LCLICK};
    case kRButtonDown:
    case kRButtonUp:
      return {TMouseButtons::RCLICK};
    case kMButtonDown:
    case kMButtonUp:
      return {TMouseButtons::MCLICK};
    case kXButtonDown:
    case kXButtonUp:
      if (high == 1) return {TMouseButtons::XCLICK4, high};
      if (high == 2) return {TMouseButtons::XCLICK5, high};
      return {TMouseButtons::BUTTON_NONE, high};
    case kMouseWheel:
      if (high > 0) return {TMouseButtons::WHEELUP, high};
      if (high < 0) return {TMouseButtons::WHEELDOWN, high};
      return {TMouseButtons::BUTTON_NONE, high};
    default:
      return {};
  }
}

// The mouse messages after which the button is up.
inline bool IsMouseRelease(std::uint32_t message) {
  return message == kLButtonUp || message == kRButtonUp || message == kMButtonUp ||
         message == kXButtonUp;
}

}  // namespace hook
