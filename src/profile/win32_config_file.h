// Reading the options file "config.ini" with the platform's private-profile functions.
#pragma once

#include <string>

#include "profile/records.h"

namespace profile {

// "config.ini" in the program's folder.
std::wstring ConfigFilePath();

// The four keys of section "options"; a missing file or key gives the default. Texts longer
// than kMaxOptionLength (options.h) are cut to that length.
void ReadOptionsFromConfigFile(const std::wstring& iniPath, TOptionsFromConfigFile& options);

// "NoLogo" and "OfficialWebsite" of section "OtherConfig", and every key of "HelpFiles" as a
// name=value entry (keys with empty values left out).
void ReadOtherConfig(const std::wstring& iniPath, TOtherConfig& other);

}  // namespace profile
