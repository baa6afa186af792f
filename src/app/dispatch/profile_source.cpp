/*
 * Adapts the profile manager to ProfileSource by reading button function codes from the current
 * profile's button entries. Reloads and the settings folder pass straight through to the manager.
 */
#include "app/dispatch/profile_source.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "profile/data_module.h"

namespace app {

std::uint16_t TdmProfileSource::FunctionCodeOf(std::size_t button) const {
  const auto& entries = dm_.FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo;
  // Checked against the array's own length, so a button past the last entry throws instead of
  // reading beyond the profile.
  if (button >= std::size(entries)) {
    throw std::out_of_range("Button " + std::to_string(button) + " is out of range");
  }
  return entries[button].FunctionCode;
}

void TdmProfileSource::LoadProfileGroupSettingInfoFromRegistry() {
  dm_.LoadProfileGroupSettingInfoFromRegistry();
}

void TdmProfileSource::LoadAllProfileInfoFromRegistry() {
  dm_.LoadAllProfileInfoFromRegistry();
}

void TdmProfileSource::LoadCurrentProfileInfoFromRegistry() {
  dm_.LoadCurrentProfileInfoFromRegistry();
}

std::u16string TdmProfileSource::ProfileRegFolder() const {
  return dm_.FOptionsFromConfigFile.ProfileRegFolder;
}

}  // namespace app
