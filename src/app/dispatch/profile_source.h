// The profile manager as the report dispatch's ProfileSource.
#pragma once

#include "app/dispatch/ports.h"

namespace profile {
class TDM;
}

namespace app {

class TdmProfileSource final : public ProfileSource {
 public:
  // `dm` must outlive this object.
  explicit TdmProfileSource(profile::TDM& dm) : dm_(dm) {}

  // FunctionCode of ButtonFuncInfo[button] of FCurrentProfileInfo; a button outside the
  // profile's entries throws std::out_of_range.
  std::uint16_t FunctionCodeOf(std::size_t button) const override;
  void LoadProfileGroupSettingInfoFromRegistry() override;
  void LoadAllProfileInfoFromRegistry() override;
  void LoadCurrentProfileInfoFromRegistry() override;
  std::u16string ProfileRegFolder() const override;

 private:
  profile::TDM& dm_;
};

// Stands in when the profile manager could not be created: no button has a host function,
// reloads do nothing, and there is no settings key to record a profile id in.
class NoProfileSource final : public ProfileSource {
 public:
  std::uint16_t FunctionCodeOf(std::size_t /*button*/) const override { return 0; }
  void LoadProfileGroupSettingInfoFromRegistry() override {}
  void LoadAllProfileInfoFromRegistry() override {}
  void LoadCurrentProfileInfoFromRegistry() override {}
  std::u16string ProfileRegFolder() const override { return {}; }
};

}  // namespace app
