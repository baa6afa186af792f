#include "hid/win32_interface_search.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "hid/multi_string.h"
#include "win32/handle.h"

namespace hid {

namespace {

constexpr DWORD kPropertyBufferBytes = 32768;
// Anything larger is not a device path or ID list but a broken answer.
constexpr DWORD kMaxAnswerBytes = 1u << 20;

// The size field that SetupAPI expects in a detail record: the fixed part plus one character.
constexpr DWORD kDetailCbSize =
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + sizeof(WCHAR);
static_assert(sizeof(void*) != 4 || kDetailCbSize == 6, "32-bit detail record size");

class DeviceInfoSet {
 public:
  DeviceInfoSet(const HidApi& api, HDEVINFO set) : api_(api), set_(set) {}
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  ~DeviceInfoSet() { api_.DestroyDeviceInfoList(set_); }

 private:
  const HidApi& api_;
  HDEVINFO set_;
};

// The device path of an interface, or empty when the detail cannot be read. `needed` is the size
// that the system asked for; the path is taken within those bytes only.
std::wstring ReadDevicePath(const HidApi& api, HDEVINFO set, SP_DEVICE_INTERFACE_DATA& iface,
                            DWORD needed) {
  if (needed < kDetailCbSize || needed > kMaxAnswerBytes) return {};
  // DWORD elements keep the record aligned.
  std::vector<DWORD> buffer((needed + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
  detail->cbSize = kDetailCbSize;
  if (!api.GetDeviceInterfaceDetail(set, &iface, detail, needed, nullptr, nullptr)) return {};
  const std::size_t maxChars =
      (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
  return std::wstring(detail->DevicePath, ::wcsnlen(detail->DevicePath, maxChars));
}

}  // namespace

IdList ReadHardwareIds(const HidApi& api, HDEVINFO set, SP_DEVINFO_DATA& devInfo) {
  std::vector<std::uint8_t> buffer(kPropertyBufferBytes);
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD type = 0;
    DWORD required = 0;
    if (api.GetDeviceRegistryProperty(set, &devInfo, SPDRP_HARDWAREID, &type, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &required)) {
      // On success `required` is the size of the data stored; never trust it past the buffer.
      const std::size_t size =
          (required == 0 || required > buffer.size()) ? buffer.size() : required;
      return ParseMultiString(buffer.data(), size);
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || required <= buffer.size() ||
        required > kMaxAnswerBytes) {
      break;
    }
    buffer.assign(required, 0);
  }
  return {};
}

int SearchInterfaces(const HidApi& api, const GUID& interfaceClass, const SearchRequest& request,
                     const std::function<void(const FoundInterface&)>& action) {
  if (!api.complete()) return 0;
  HDEVINFO set =
      api.GetClassDevs(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return 0;
  DeviceInfoSet release(api, set);

  int wanted = 0;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    if (!api.EnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &iface)) break;

    SP_DEVINFO_DATA devInfo{};
    devInfo.cbSize = sizeof devInfo;
    DWORD needed = 0;
    ::SetLastError(0);
    // The size query fails by design; only its "buffer too small" answer gives a usable size.
    api.GetDeviceInterfaceDetail(set, &iface, nullptr, 0, &needed, &devInfo);
    if (needed == 0 || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) continue;

    const IdList ids = ReadHardwareIds(api, set, devInfo);
    if (request.idRule && !request.idRule(ids)) continue;

    const std::wstring path = ReadDevicePath(api, set, iface, needed);
    if (path.empty()) continue;

    win32::UniqueHandle device(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, request.openFlags, nullptr));
    if (!device) continue;

    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!api.GetAttributes(device.get(), &attributes)) continue;
    const PreparsedData preparsed(api, device.get());
    HIDP_CAPS caps;
    if (!preparsed.Caps(caps)) continue;

    if (caps.UsagePage != request.wanted.UsagePage || caps.Usage != request.wanted.Usage) continue;
    if (request.extraTest && !request.extraTest(caps)) continue;
    ++wanted;
    action(FoundInterface{device.get(), path, ids, caps});
  }
  return wanted;
}

}  // namespace hid
