// The emulated USB mouse for Windows tests: tests run the emulator of tools/mouse-emu in their
// own process (mouse_emu::Server, with mouse_emu::DefaultMouse() or interfaces of their own) and
// drive it through its API. The interfaces it serves are seen by any program whose "setupapi"
// and "hid" libraries are the replacements built there (installed into the test prefix by
// wine_env_install_mouse in scripts/wine-env.sh): enumeration lists them, CreateFileW opens
// them, ReadFileEx receives the input reports sent, WriteFile and HidD_SetFeature land in the
// server, and unplugging ends pending reads with ERROR_OPERATION_ABORTED.
//
// One emulator serves a Wine session at a time (the replacement libraries find it by a fixed
// pipe name); tests that use it run one after another.
#pragma once

#include "default_mouse.h"
#include "protocol.h"
#include "server.h"

namespace test_support {

// True when this process loaded the replacement libraries (its "setupapi"/"hid" overrides are
// installed); without them the program under test cannot see the emulated device.
bool ReplacementLibrariesActive();

}  // namespace test_support
