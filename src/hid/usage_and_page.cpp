#include "hid/usage_and_page.h"

namespace hid {

USAGE_AND_PAGE DeviceUsageAndPage{0, 0};

}  // namespace hid
