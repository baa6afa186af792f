/*
 * Resolves the SetupAPI and HID functions by name from the two system-folder libraries and wraps
 * the parsed descriptor that HID.dll returns. HidApi's constructor stops at the first library that
 * fails to load, leaving complete_ false. PreparsedData takes data only when complete() is true
 * and frees it through the HidApi pointer it keeps, so that HidApi must outlive it.
 */
#include "hid/win32_api.h"

#include <utility>

namespace hid {

namespace {

// Stores the looked-up address whatever it is, so a missing export leaves that member null; the
// result only says whether it was found.
template <class F>
bool Resolve(const win32::Library& lib, const char* name, F& out) {
  out = lib.Proc<F>(name);
  return out != nullptr;
}

}  // namespace

HidApi::HidApi() {
  setupApi_ = win32::Library::LoadFromSystemFolder(L"SetupApi.dll");
  if (!setupApi_.loaded()) return;
  hid_ = win32::Library::LoadFromSystemFolder(L"HID.dll");
  if (!hid_.loaded()) return;
  // &= does not short-circuit, so every lookup runs even after one fails, and complete_ is true
  // only when all fourteen were found.
  bool ok = true;
  ok &= Resolve(setupApi_, "SetupDiGetClassDevsW", GetClassDevs);
  ok &= Resolve(setupApi_, "SetupDiEnumDeviceInterfaces", EnumDeviceInterfaces);
  ok &= Resolve(setupApi_, "SetupDiGetDeviceInterfaceDetailW", GetDeviceInterfaceDetail);
  ok &= Resolve(setupApi_, "SetupDiGetDeviceRegistryPropertyW", GetDeviceRegistryProperty);
  ok &= Resolve(setupApi_, "SetupDiDestroyDeviceInfoList", DestroyDeviceInfoList);
  ok &= Resolve(hid_, "HidD_GetHidGuid", GetHidGuid);
  ok &= Resolve(hid_, "HidD_GetAttributes", GetAttributes);
  ok &= Resolve(hid_, "HidD_GetPreparsedData", GetPreparsedData);
  ok &= Resolve(hid_, "HidD_FreePreparsedData", FreePreparsedData);
  ok &= Resolve(hid_, "HidD_GetFeature", GetFeature);
  ok &= Resolve(hid_, "HidD_SetFeature", SetFeature);
  ok &= Resolve(hid_, "HidP_GetCaps", GetCaps);
  ok &= Resolve(hid_, "HidP_MaxUsageListLength", MaxUsageListLength);
  ok &= Resolve(hid_, "HidP_GetUsagesEx", GetUsagesEx);
  complete_ = ok;
}

PreparsedData::PreparsedData(const HidApi& api, HANDLE device) {
  if (!api.complete()) return;
  PHIDP_PREPARSED_DATA data = nullptr;
  if (api.GetPreparsedData(device, &data) && data != nullptr) {
    api_ = &api;
    data_ = data;
  }
}

PreparsedData::PreparsedData(PreparsedData&& o) noexcept
    : api_(std::exchange(o.api_, nullptr)), data_(std::exchange(o.data_, nullptr)) {}

PreparsedData& PreparsedData::operator=(PreparsedData&& o) noexcept {
  if (this != &o) {
    reset();
    api_ = std::exchange(o.api_, nullptr);
    data_ = std::exchange(o.data_, nullptr);
  }
  return *this;
}

void PreparsedData::reset() {
  // api_ is set only together with data_, so non-null data always has a library to free it
  // through.
  if (data_ != nullptr) api_->FreePreparsedData(std::exchange(data_, nullptr));
  api_ = nullptr;
}

bool PreparsedData::Caps(HIDP_CAPS& caps) const {
  caps = HIDP_CAPS{};
  return data_ != nullptr && api_->GetCaps(data_, &caps) == HIDP_STATUS_SUCCESS;
}

}  // namespace hid
