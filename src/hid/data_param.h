// The parameter record of the output and feature report transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hid/usage_and_page.h"

namespace hid {

// One report: ReportID and DATAReally form one contiguous 65536-byte buffer that is handed to the
// system from ReportID on. Whether DATASIZE counts the ReportID byte depends on the operation.
struct THidReallyData {
  std::uint8_t ReportID;
  std::uint8_t DATAReally[65535];
  std::uint32_t DATASIZE;
};
static_assert(offsetof(THidReallyData, DATAReally) == 1, "payload follows the report ID");
static_assert(offsetof(THidReallyData, DATASIZE) == 65536, "buffer of 65536 bytes");

// 64 KiB: keep it on the heap or in a long-lived object rather than on a small stack.
struct THIDDataParam {
  USAGE_AND_PAGE UsageAndPage{0, 0};
  // Hardware ID the interface must have; empty or "*" lets the configured list decide.
  std::wstring DeviceID;
  THidReallyData Data{};
  // Set by HidFindAndSetFeatureReport to the handle value it used (closed on return).
  std::uint32_t DeviceHandle = 0;
};

}  // namespace hid
