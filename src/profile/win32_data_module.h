// Creating the profile manager with the Windows backends.
#pragma once

#include <memory>

#include "profile/data_module.h"

namespace profile {

// A profile manager on the Windows backends, options from "config.ini" beside the program.
// Nothing is loaded yet: call DataModuleCreate() (it may throw).
std::unique_ptr<TDM> NewDataModule();

// NewDataModule() followed by the start-up load. An error of the load goes to the application's
// general error report; the manager is returned in any case, holding what was loaded.
std::unique_ptr<TDM> CreateDataModule();

}  // namespace profile
