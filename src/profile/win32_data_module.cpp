/*
 * Pairs the profile manager with a Win32Platform that reads config.ini from the program's folder,
 * and can run the start-up load under the error guard.
 */
#include "profile/win32_data_module.h"

#include "profile/win32_config_file.h"
#include "profile/win32_platform.h"
#include "win32/error_report.h"

namespace profile {

std::unique_ptr<TDM> NewDataModule() {
  return std::make_unique<TDM>(std::make_unique<Win32Platform>(ConfigFilePath()));
}

std::unique_ptr<TDM> CreateDataModule() {
  auto dm = NewDataModule();
  win32::Guarded([&] { dm->DataModuleCreate(); });
  return dm;
}

}  // namespace profile
