// The emulated interfaces' report descriptor model behind the replacement HID library's
// HidP_* functions: one bitmap of button usages in the input report, nothing else.
#pragma once

#include <cstdint>

#include "protocol.h"

namespace mouse_emu {

// HIDP_STATUS_* values of the Windows HID parser.
inline constexpr std::uint32_t kHidpSuccess = 0x00110000;
inline constexpr std::uint32_t kHidpInvalidPreparsedData = 0xC0110001;
inline constexpr std::uint32_t kHidpInvalidReportType = 0xC0110002;
inline constexpr std::uint32_t kHidpInvalidReportLength = 0xC0110003;
inline constexpr std::uint32_t kHidpUsageNotFound = 0xC0110004;
inline constexpr std::uint32_t kHidpBufferTooSmall = 0xC0110007;
inline constexpr std::uint32_t kHidpIncompatibleReportId = 0xC011000A;

inline constexpr std::uint16_t kButtonPage = 0x09;

enum ReportType : int { kInput = 0, kOutput = 1, kFeature = 2 };

// What the replacement library hands out as "preparsed data": a copy of the interface's
// report model, recognised by its tag.
struct PreparsedModel {
  char tag[8];
  std::uint32_t iface;
  std::uint16_t usagePage;
  std::uint16_t usage;
  std::uint16_t inputReportLength;
  std::uint16_t outputReportLength;
  std::uint16_t featureReportLength;
  std::uint8_t buttonReportId;
  std::uint16_t buttonByteOffset;
  std::uint16_t buttonCount;
};

PreparsedModel MakeModel(const InterfaceInfo& info);
bool HasTag(const PreparsedModel& model);

// HIDP_CAPS as 32 16-bit fields (64 bytes), in the record's order.
struct CapsRecord {
  std::uint16_t field[32];
};
CapsRecord Caps(const PreparsedModel& model);

struct UsagePair {  // USAGE_AND_PAGE
  std::uint16_t usage;
  std::uint16_t usagePage;
};

// HidP_MaxUsageListLength: the button count for input reports on page 0 (all) or 9, else 0.
std::uint32_t MaxUsageListLength(const PreparsedModel& model, int type, std::uint16_t page);

// HidP_GetUsagesEx: the pressed buttons of `report` (whose length must be the input report
// length), lowest usage first. `*length` is the list's capacity on entry and the usage count
// on return; a list too small gives kHidpBufferTooSmall with the needed count in `*length`.
std::uint32_t GetUsages(const PreparsedModel& model, int type, std::uint16_t linkCollection,
                        UsagePair* list, std::uint32_t* length, const std::uint8_t* report,
                        std::uint32_t reportLength);

// HidP_UsageListDifference: usages in `previous` but not `current` go to `breaks`, usages in
// `current` but not `previous` to `makes`; each list ends at its first 0 or after `length`
// entries, and the outputs are zero-filled behind their last usage.
std::uint32_t UsageListDifference(const std::uint16_t* previous, const std::uint16_t* current,
                                  std::uint16_t* breaks, std::uint16_t* makes,
                                  std::uint32_t length);

}  // namespace mouse_emu
