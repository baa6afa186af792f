// Replacement "hid.dll" for test prefixes: the HidD_/HidP_ functions of HID programs, for the
// interfaces of the emulator serving the session. Handles are recognised by the pipe name
// they were opened with. While any preparsed data is out, a watcher thread listens to the
// emulator so that unplugging an interface aborts the reads pending on its handles, which is
// how a read ends when a real device goes away.
#include <windows.h>
// The system headers declare these without C linkage of their own.
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control_client.h"
#include "hid_model.h"

namespace {

using mouse_emu::InterfaceInfo;
using mouse_emu::PreparsedModel;

constexpr GUID kHidInterfaceClass = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

struct Issued {
  std::unique_ptr<PreparsedModel> model;
  HANDLE handle;
  std::uint32_t iface;
  std::string pipeName;
};

std::mutex g_mutex;  // guards everything below
std::map<const void*, Issued> g_issued;
bool g_watcherRunning = false;
HANDLE g_wake = nullptr;  // manual reset: "look at g_issued again"
std::mutex g_watcherStart;

BOOLEAN Fail(DWORD error) {
  ::SetLastError(error);
  return FALSE;
}

// The name a pipe handle was opened with ("\mouse-emu#..."), or nothing for other handles.
std::optional<std::string> PipeName(HANDLE h) {
  alignas(FILE_NAME_INFO) char buffer[sizeof(FILE_NAME_INFO) + 1024 * sizeof(wchar_t)];
  if (!::GetFileInformationByHandleEx(h, FileNameInfo, buffer, sizeof buffer)) return std::nullopt;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
  const std::size_t chars = info->FileNameLength / sizeof(wchar_t);
  if (chars > 1024) return std::nullopt;
  std::string name;
  for (std::size_t i = 0; i < chars; ++i) {
    const wchar_t c = info->FileName[i];
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    name += static_cast<char>(c);
  }
  return name;
}

// The device path's form as the pipe file system names it: "\\.\pipe\x" -> "\x".
std::string PipeNameOf(const std::string& devicePath) {
  const std::string prefix = "\\\\.\\pipe";
  return devicePath.compare(0, prefix.size(), prefix) == 0 ? devicePath.substr(prefix.size())
                                                           : devicePath;
}

// The emulated interface behind a handle; sets the last error when there is none.
std::optional<InterfaceInfo> Identify(HANDLE h) {
  const auto name = PipeName(h);
  if (!name) {
    ::SetLastError(ERROR_INVALID_FUNCTION);
    return std::nullopt;
  }
  const auto list = mouse_emu::ListInterfaces();
  if (list) {
    for (const auto& info : *list) {
      if (!mouse_emu::EqualsNoCase(PipeNameOf(info.devicePath), *name)) continue;
      if (!info.plugged) break;
      return info;
    }
  }
  ::SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return std::nullopt;
}

const PreparsedModel* Model(const void* preparsed) {
  const auto it = g_issued.find(preparsed);
  return it == g_issued.end() ? nullptr : it->second.model.get();
}

DWORD WINAPI Watch(void* param) {
  HANDLE pipe = param;
  for (;;) {
    const auto message = mouse_emu::ReadMessage(pipe, INFINITE, g_wake);
    if (!message) {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (::WaitForSingleObject(g_wake, 0) == WAIT_OBJECT_0) {
        ::ResetEvent(g_wake);
        if (!g_issued.empty()) continue;
      }
      // Nothing left to watch, or the emulator is gone.
      g_watcherRunning = false;
      break;
    }
    const auto words = mouse_emu::SplitWords(*message);
    if (words.size() == 2 && words[0] == "unplug") {
      const auto iface = mouse_emu::ParseNumber(words[1], 0xFFFF);
      std::lock_guard<std::mutex> lock(g_mutex);
      for (const auto& [key, issued] : g_issued) {
        // The handle is known until its preparsed data is freed; make sure the value still
        // names the interface's pipe before aborting its reads.
        if (!iface || issued.iface != *iface) continue;
        const auto name = PipeName(issued.handle);
        if (name && *name == issued.pipeName) ::CancelIoEx(issued.handle, nullptr);
      }
    }
    mouse_emu::WriteMessage(pipe, "ack", 1000);
  }
  ::CloseHandle(pipe);
  HMODULE self = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&Watch), &self);
  // Drops the reference taken when the thread started: the library stays loaded while the
  // thread runs its code.
  ::FreeLibraryAndExitThread(self, 0);
}

// Starts the watcher unless it runs; it has registered with the emulator when this returns.
void EnsureWatcher() {
  std::lock_guard<std::mutex> start(g_watcherStart);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_watcherRunning) return;
    if (!g_wake) g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_wake) return;
    ::ResetEvent(g_wake);
  }
  HANDLE pipe = mouse_emu::ConnectControl(2000);
  if (pipe == INVALID_HANDLE_VALUE) return;
  const auto reply = mouse_emu::WriteMessage(pipe, "watch", 2000)
                         ? mouse_emu::ReadMessage(pipe, 2000)
                         : std::nullopt;
  HMODULE self = nullptr;
  if (reply != "ok" || !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                             reinterpret_cast<LPCWSTR>(&Watch), &self)) {
    ::CloseHandle(pipe);
    return;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  HANDLE thread = ::CreateThread(nullptr, 0, Watch, pipe, 0, nullptr);
  if (!thread) {
    ::CloseHandle(pipe);
    ::FreeLibrary(self);
    return;
  }
  ::CloseHandle(thread);
  g_watcherRunning = true;
}

}  // namespace

extern "C" {

// Lets tests tell the replacement from the system's library.
BOOL WINAPI MouseEmuReplacement() {
  return TRUE;
}

void NTAPI HidD_GetHidGuid(LPGUID guid) {
  if (guid) *guid = kHidInterfaceClass;
}

BOOLEAN NTAPI HidD_GetAttributes(HANDLE h, PHIDD_ATTRIBUTES attributes) {
  if (!attributes) return Fail(ERROR_INVALID_PARAMETER);
  const auto info = Identify(h);
  if (!info) return FALSE;
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = info->vendorId;
  attributes->ProductID = info->productId;
  attributes->VersionNumber = info->versionNumber;
  return TRUE;
}

BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE h, PHIDP_PREPARSED_DATA* preparsed) {
  if (!preparsed) return Fail(ERROR_INVALID_PARAMETER);
  const auto info = Identify(h);
  if (!info) return FALSE;
  try {
    auto model = std::make_unique<PreparsedModel>(mouse_emu::MakeModel(*info));
    const void* key = model.get();
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_issued.emplace(key, Issued{std::move(model), h, info->index, PipeNameOf(info->devicePath)});
    }
    EnsureWatcher();
    *preparsed = reinterpret_cast<PHIDP_PREPARSED_DATA>(const_cast<void*>(key));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) {
  std::unique_ptr<PreparsedModel> freed;
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_issued.find(preparsed);
  if (it == g_issued.end()) return Fail(ERROR_INVALID_PARAMETER);
  freed = std::move(it->second.model);
  g_issued.erase(it);
  if (g_issued.empty() && g_wake) ::SetEvent(g_wake);
  return TRUE;
}

NTSTATUS NTAPI HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, PHIDP_CAPS caps) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const PreparsedModel* m = Model(preparsed);
  if (!m || !caps) return static_cast<NTSTATUS>(mouse_emu::kHidpInvalidPreparsedData);
  static_assert(sizeof(HIDP_CAPS) == sizeof(mouse_emu::CapsRecord), "HIDP_CAPS is 64 bytes");
  const auto record = mouse_emu::Caps(*m);
  std::memcpy(caps, &record, sizeof record);
  return static_cast<NTSTATUS>(mouse_emu::kHidpSuccess);
}

ULONG NTAPI HidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE page,
                                    PHIDP_PREPARSED_DATA preparsed) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const PreparsedModel* m = Model(preparsed);
  return m ? mouse_emu::MaxUsageListLength(*m, type, page) : 0;
}

NTSTATUS NTAPI HidP_GetUsagesEx(HIDP_REPORT_TYPE type, USHORT linkCollection, PUSAGE_AND_PAGE list,
                                ULONG* length, PHIDP_PREPARSED_DATA preparsed, PCHAR report,
                                ULONG reportLength) {
  static_assert(sizeof(USAGE_AND_PAGE) == sizeof(mouse_emu::UsagePair), "usage pair layout");
  std::lock_guard<std::mutex> lock(g_mutex);
  const PreparsedModel* m = Model(preparsed);
  if (!m) return static_cast<NTSTATUS>(mouse_emu::kHidpInvalidPreparsedData);
  std::uint32_t n = length ? *length : 0;
  const auto status = mouse_emu::GetUsages(
      *m, type, linkCollection, reinterpret_cast<mouse_emu::UsagePair*>(list),
      length ? &n : nullptr, reinterpret_cast<const std::uint8_t*>(report), reportLength);
  if (length) *length = n;
  return static_cast<NTSTATUS>(status);
}

NTSTATUS NTAPI HidP_GetUsages(HIDP_REPORT_TYPE type, USAGE page, USHORT linkCollection, PUSAGE list,
                              PULONG length, PHIDP_PREPARSED_DATA preparsed, PCHAR report,
                              ULONG reportLength) {
  if (!length) return static_cast<NTSTATUS>(mouse_emu::kHidpInvalidReportLength);
  if (page != mouse_emu::kButtonPage) return static_cast<NTSTATUS>(mouse_emu::kHidpUsageNotFound);
  ULONG n = *length;
  std::vector<USAGE_AND_PAGE> pairs;
  try {
    pairs.resize(n ? n : 1);
  } catch (...) {
    return static_cast<NTSTATUS>(mouse_emu::kHidpBufferTooSmall);
  }
  const NTSTATUS status =
      HidP_GetUsagesEx(type, linkCollection, pairs.data(), &n, preparsed, report, reportLength);
  if (status == static_cast<NTSTATUS>(mouse_emu::kHidpSuccess)) {
    for (ULONG i = 0; i < n; ++i) list[i] = pairs[i].Usage;
  }
  *length = n;
  return status;
}

NTSTATUS NTAPI HidP_UsageListDifference(PUSAGE previous, PUSAGE current, PUSAGE breaks,
                                        PUSAGE makes, ULONG length) {
  if (!previous || !current || !breaks || !makes) {
    return static_cast<NTSTATUS>(mouse_emu::kHidpInvalidPreparsedData);
  }
  return static_cast<NTSTATUS>(
      mouse_emu::UsageListDifference(previous, current, breaks, makes, length));
}

// Feature reports travel over the control pipe; the device receives and answers exactly the
// interface's feature report length, as the system's driver does.
BOOLEAN NTAPI HidD_GetFeature(HANDLE h, PVOID buffer, ULONG length) {
  if (!buffer || length == 0) return Fail(ERROR_INVALID_PARAMETER);
  const auto info = Identify(h);
  if (!info) return FALSE;
  if (info->featureReportLength == 0) return Fail(ERROR_INVALID_FUNCTION);
  if (length < info->featureReportLength) return Fail(ERROR_INVALID_USER_BUFFER);
  const auto id = static_cast<const std::uint8_t*>(buffer)[0];
  const auto reply =
      mouse_emu::Transact("getfeature " + std::to_string(info->index) + " " + std::to_string(id));
  if (!reply) return Fail(ERROR_DEVICE_NOT_CONNECTED);
  const auto words = mouse_emu::SplitWords(*reply);
  if (words.size() == 2 && words[0] == "error") {
    const auto code = mouse_emu::ParseNumber(words[1], 0xFFFFFFFF);
    return Fail(code ? *code : ERROR_GEN_FAILURE);
  }
  const auto bytes =
      words.size() == 2 && words[0] == "ok" ? mouse_emu::FromHex(words[1]) : std::nullopt;
  if (!bytes || bytes->size() != info->featureReportLength) return Fail(ERROR_GEN_FAILURE);
  std::memcpy(buffer, bytes->data(), bytes->size());
  return TRUE;
}

BOOLEAN NTAPI HidD_SetFeature(HANDLE h, PVOID buffer, ULONG length) {
  if (!buffer || length == 0) return Fail(ERROR_INVALID_PARAMETER);
  const auto info = Identify(h);
  if (!info) return FALSE;
  if (info->featureReportLength == 0) return Fail(ERROR_INVALID_FUNCTION);
  if (length < info->featureReportLength) return Fail(ERROR_INVALID_USER_BUFFER);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  const mouse_emu::Bytes report(bytes, bytes + info->featureReportLength);
  const auto reply = mouse_emu::Transact("setfeature " + std::to_string(info->index) + " " +
                                         mouse_emu::ToHex(report));
  if (!reply) return Fail(ERROR_DEVICE_NOT_CONNECTED);
  if (*reply != "ok") return Fail(ERROR_GEN_FAILURE);
  return TRUE;
}

}  // extern "C"
