// The SetupAPI and HID functions of device access, resolved by name at run time from the system
// folder's "SetupApi.dll" and "HID.dll".
#pragma once

#include <windows.h>

#include <setupapi.h>
#include <hidsdi.h>
#include <hidpi.h>

#include "win32/library.h"

namespace hid {

// Holds the two libraries and their functions. complete() is false when a library or any function
// is missing; callers then treat every search as having found nothing.
class HidApi {
 public:
  HidApi();
  HidApi(const HidApi&) = delete;
  HidApi& operator=(const HidApi&) = delete;

  bool complete() const { return complete_; }
  bool hidLoaded() const { return hid_.loaded(); }

  decltype(&::SetupDiGetClassDevsW) GetClassDevs = nullptr;
  decltype(&::SetupDiEnumDeviceInterfaces) EnumDeviceInterfaces = nullptr;
  decltype(&::SetupDiGetDeviceInterfaceDetailW) GetDeviceInterfaceDetail = nullptr;
  decltype(&::SetupDiGetDeviceRegistryPropertyW) GetDeviceRegistryProperty = nullptr;
  decltype(&::SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;

  decltype(&::HidD_GetHidGuid) GetHidGuid = nullptr;
  decltype(&::HidD_GetAttributes) GetAttributes = nullptr;
  decltype(&::HidD_GetPreparsedData) GetPreparsedData = nullptr;
  decltype(&::HidD_FreePreparsedData) FreePreparsedData = nullptr;
  decltype(&::HidD_GetFeature) GetFeature = nullptr;
  decltype(&::HidD_SetFeature) SetFeature = nullptr;
  decltype(&::HidP_GetCaps) GetCaps = nullptr;
  decltype(&::HidP_MaxUsageListLength) MaxUsageListLength = nullptr;
  decltype(&::HidP_GetUsagesEx) GetUsagesEx = nullptr;

 private:
  win32::Library setupApi_;
  win32::Library hid_;
  bool complete_ = false;
};

// Owns a parsed report descriptor and frees it through the library that made it.
class PreparsedData {
 public:
  PreparsedData() = default;
  PreparsedData(const HidApi& api, HANDLE device);
  PreparsedData(const PreparsedData&) = delete;
  PreparsedData& operator=(const PreparsedData&) = delete;
  PreparsedData(PreparsedData&& o) noexcept;
  PreparsedData& operator=(PreparsedData&& o) noexcept;
  ~PreparsedData() { reset(); }

  PHIDP_PREPARSED_DATA get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }
  void reset();

  // The capability record, or false when it cannot be read.
  bool Caps(HIDP_CAPS& caps) const;

 private:
  const HidApi* api_ = nullptr;
  PHIDP_PREPARSED_DATA data_ = nullptr;
};

}  // namespace hid
