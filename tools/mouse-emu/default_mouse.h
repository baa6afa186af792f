// The emulated mouse that the command line serves and tests start from.
#pragma once

#include <vector>

#include "protocol.h"

namespace mouse_emu {

// Vendor interface: usage page 0xFFA0, usage 0x0001, input/output/feature length 8, buttons
// 1..24 of report id 7 in bytes 1..3.
InterfaceInfo VendorInterface();
// Pointer interface: usage page 0x01, usage 0x02, input length 5 without report id, buttons
// 1..5 in byte 1, no output or feature reports.
InterfaceInfo PointerInterface();
// { VendorInterface(), PointerInterface() }
std::vector<InterfaceInfo> DefaultMouse();

}  // namespace mouse_emu
