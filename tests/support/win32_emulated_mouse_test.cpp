// The emulated mouse as a program sees it through the replacement SetupAPI and HID libraries
// (this test program is one of those that wine_env_install_mouse sets up).
#include <windows.h>
#include <dbt.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>
#include <shlobj.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}
#define _SETUPAPI_
#include <setupapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"
#include "win32/handle.h"
#include "win32/library.h"

namespace {

using mouse_emu::Bytes;

// The library functions, resolved by name from the system folder as the monitor does.
struct Api {
  // Members initialize in declaration order, so both libraries are loaded before the Proc lookups
  // below use them. Each lookup takes the type of the SDK declaration.
  win32::Library setupapi = win32::Library::LoadFromSystemFolder(L"SetupApi.dll");
  win32::Library hid = win32::Library::LoadFromSystemFolder(L"HID.dll");
  decltype(&::HidD_GetHidGuid) GetHidGuid = hid.Proc<decltype(GetHidGuid)>("HidD_GetHidGuid");
  decltype(&::SetupDiGetClassDevsW) GetClassDevs =
      setupapi.Proc<decltype(GetClassDevs)>("SetupDiGetClassDevsW");
  decltype(&::SetupDiEnumDeviceInterfaces) EnumInterfaces =
      setupapi.Proc<decltype(EnumInterfaces)>("SetupDiEnumDeviceInterfaces");
  decltype(&::SetupDiGetDeviceInterfaceDetailW) GetDetail =
      setupapi.Proc<decltype(GetDetail)>("SetupDiGetDeviceInterfaceDetailW");
  decltype(&::SetupDiGetDeviceRegistryPropertyW) GetProperty =
      setupapi.Proc<decltype(GetProperty)>("SetupDiGetDeviceRegistryPropertyW");
  decltype(&::SetupDiDestroyDeviceInfoList) DestroyList =
      setupapi.Proc<decltype(DestroyList)>("SetupDiDestroyDeviceInfoList");
  decltype(&::HidD_GetAttributes) GetAttributes =
      hid.Proc<decltype(GetAttributes)>("HidD_GetAttributes");
  decltype(&::HidD_GetPreparsedData) GetPreparsed =
      hid.Proc<decltype(GetPreparsed)>("HidD_GetPreparsedData");
  decltype(&::HidD_FreePreparsedData) FreePreparsed =
      hid.Proc<decltype(FreePreparsed)>("HidD_FreePreparsedData");
  decltype(&::HidP_GetCaps) GetCaps = hid.Proc<decltype(GetCaps)>("HidP_GetCaps");
  decltype(&::HidD_GetFeature) GetFeature = hid.Proc<decltype(GetFeature)>("HidD_GetFeature");
  decltype(&::HidD_SetFeature) SetFeature = hid.Proc<decltype(SetFeature)>("HidD_SetFeature");
  decltype(&::HidP_MaxUsageListLength) MaxUsageListLength =
      hid.Proc<decltype(MaxUsageListLength)>("HidP_MaxUsageListLength");
  decltype(&::HidP_GetUsagesEx) GetUsagesEx = hid.Proc<decltype(GetUsagesEx)>("HidP_GetUsagesEx");
};

class EmulatedMouseTest : public ::testing::Test {
 protected:
  // An assertion failing in SetUp skips the test body.
  void SetUp() override {
    ASSERT_TRUE(test_support::ReplacementLibrariesActive())
        << "the replacement libraries are not installed for this program: "
           "run wine_env_install_mouse (scripts/wine-env.sh)";
  }

  struct Found {
    std::wstring path;
    std::vector<std::string> hardwareIds;  // printable ASCII, as the emulator takes them
  };
  // Enumerates the present HID interfaces the way the monitor's search does.
  std::vector<Found> Enumerate() {
    std::vector<Found> found;
    GUID guid;
    api.GetHidGuid(&guid);
    // DIGCF_PRESENT leaves out interfaces whose plugged flag is false, which the first enumeration
    // test relies on.
    HDEVINFO set = api.GetClassDevs(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    if (set == INVALID_HANDLE_VALUE) return found;
    for (DWORD index = 0;; ++index) {
      SP_DEVICE_INTERFACE_DATA data{};
      data.cbSize = sizeof data;
      // The walk ends when the call fails with ERROR_NO_MORE_ITEMS; any other error is reported
      // but also ends it.
      if (!api.EnumInterfaces(set, nullptr, &guid, index, &data)) {
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
        break;
      }
      SP_DEVINFO_DATA info{};
      info.cbSize = sizeof info;
      DWORD needed = 0;
      // Without a buffer the call only measures. It must fail with ERROR_INSUFFICIENT_BUFFER yet
      // still fill needed and the device record.
      EXPECT_FALSE(api.GetDetail(set, &data, nullptr, 0, &needed, &info));
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_NE(info.DevInst, 0u);

      std::vector<BYTE> buffer(needed, 0);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
      detail->cbSize = 8;  // wrong on 32-bit Windows, where the record is 6 bytes
      // The replacement refuses cbSize 8 with ERROR_INVALID_USER_BUFFER, and with cbSize 6 a
      // buffer 2 bytes short still fails.
      EXPECT_FALSE(api.GetDetail(set, &data, detail, needed, nullptr, nullptr));
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
      detail->cbSize = 6;
      EXPECT_FALSE(api.GetDetail(set, &data, detail, needed - 2, nullptr, nullptr));
      EXPECT_TRUE(api.GetDetail(set, &data, detail, needed, nullptr, nullptr));
      Found f;
      f.path = detail->DevicePath;
      // The detail is a 4-byte cbSize followed by the path and its terminator, so a 40-character
      // path needs 4 + 41 * 2 = 86 bytes.
      EXPECT_EQ(needed, 4 + (f.path.size() + 1) * sizeof(wchar_t));

      // SPDRP_HARDWAREID is a multi-string: each id ends in a 0 and the list ends in an empty one.
      // The zero-filled buffer supplies terminators for the walk below.
      std::vector<wchar_t> ids(16384, L'\0');
      EXPECT_TRUE(api.GetProperty(set, &info, SPDRP_HARDWAREID, nullptr,
                                  reinterpret_cast<BYTE*>(ids.data()),
                                  static_cast<DWORD>(ids.size() * sizeof(wchar_t)), nullptr));
      for (const wchar_t* p = ids.data(); *p; p += wcslen(p) + 1) {
        std::string id;
        // Each wide character is narrowed as is, which holds because the ids are printable ASCII.
        for (const wchar_t* c = p; *c; ++c) id += static_cast<char>(*c);
        f.hardwareIds.push_back(id);
      }
      found.push_back(f);
    }
    EXPECT_TRUE(api.DestroyList(set));
    EXPECT_FALSE(api.DestroyList(set));  // a set is released once
    return found;
  }

  // Read and write sharing lets several handles to one interface coexist. Pass
  // FILE_FLAG_OVERLAPPED for handles used with ReadFileEx.
  win32::UniqueHandle Open(const std::wstring& path, DWORD flags = 0) {
    return win32::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, flags, nullptr));
  }

  Api api;
};

TEST_F(EmulatedMouseTest, EnumeratesPresentInterfacesWithPathsAndHardwareIds) {
  {
    const auto none = Enumerate();  // no emulator: a machine without HID devices
    EXPECT_TRUE(none.empty());
  }
  mouse_emu::InterfaceInfo absent = mouse_emu::VendorInterface();
  // A third interface with its own id and plugged false must not be listed.
  absent.hardwareIds = {"HID\\VID_1D57&PID_FA61&MI_01&COL02"};
  absent.plugged = false;
  mouse_emu::Server mouse({mouse_emu::VendorInterface(), mouse_emu::PointerInterface(), absent});
  ASSERT_TRUE(mouse.running());
  EXPECT_FALSE(mouse_emu::Server(std::vector<mouse_emu::InterfaceInfo>{})
                   .running());  // one emulator per session

  const auto found = Enumerate();
  ASSERT_EQ(found.size(), 2u);
  // Enumeration keeps the server's order, so index i matches DevicePath(i).
  EXPECT_EQ(found[0].path, mouse.DevicePath(0));
  EXPECT_EQ(found[1].path, mouse.DevicePath(1));
  EXPECT_EQ(found[0].hardwareIds, mouse_emu::VendorInterface().hardwareIds);
  EXPECT_EQ(found[1].hardwareIds, mouse_emu::PointerInterface().hardwareIds);
  EXPECT_EQ(found[0].hardwareIds[1], "HID\\VID_1D57&PID_FA60&MI_01&COL02");
}

TEST_F(EmulatedMouseTest, EnumeratesEveryInterfaceOfALargeSet) {
  // Their descriptions take several pipe buffers' worth of control text.
  std::vector<mouse_emu::InterfaceInfo> many;
  // Each copy gets a distinct first id, so both completeness and order can be checked by index.
  for (int i = 0; i < 40; ++i) {
    mouse_emu::InterfaceInfo e = mouse_emu::VendorInterface();
    e.hardwareIds.insert(e.hardwareIds.begin(),
                         "HID\\VID_1D57&PID_FA60&REV_0100&MI_01&COL02&SERIAL_" + std::to_string(i));
    many.push_back(e);
  }
  mouse_emu::Server mouse(many);
  ASSERT_TRUE(mouse.running());
  const auto found = Enumerate();
  ASSERT_EQ(found.size(), many.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].path, mouse.DevicePath(i));
    EXPECT_EQ(found[i].hardwareIds, many[i].hardwareIds);
  }
}

TEST_F(EmulatedMouseTest, HandlesGiveAttributesCapsAndButtonUsages) {
  mouse_emu::Server mouse;
  ASSERT_TRUE(mouse.running());
  auto h = Open(mouse.DevicePath(0));
  ASSERT_TRUE(h);
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  ASSERT_TRUE(api.GetAttributes(h.get(), &attributes));
  EXPECT_EQ(attributes.VendorID, 0x1D57);
  EXPECT_EQ(attributes.ProductID, 0xFA60);

  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(api.GetPreparsed(h.get(), &preparsed));
  HIDP_CAPS caps{};
  ASSERT_EQ(api.GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(caps.UsagePage, 0xFFA0);
  EXPECT_EQ(caps.Usage, 0x0001);
  EXPECT_EQ(caps.InputReportByteLength, 8);
  EXPECT_EQ(caps.OutputReportByteLength, 8);
  EXPECT_EQ(caps.FeatureReportByteLength, 8);

  // The 24 button usages are input-only, so output gives 0 and the 24-entry array below is just
  // large enough.
  EXPECT_EQ(api.MaxUsageListLength(HidP_Input, 0, preparsed), 24u);
  EXPECT_EQ(api.MaxUsageListLength(HidP_Output, 0, preparsed), 0u);
  USAGE_AND_PAGE usages[24] = {};
  // count is in-out: capacity on entry, usages written on return, so it is reset before each call.
  ULONG count = 24;
  Bytes report = mouse_emu::ButtonReport(2);
  ASSERT_EQ(api.GetUsagesEx(HidP_Input, 0, usages, &count, preparsed,
                            reinterpret_cast<PCHAR>(report.data()), 8),
            HIDP_STATUS_SUCCESS);
  ASSERT_EQ(count, 1u);
  // ButtonReport(2) sets bit 2 of byte 1, which reads back as usage 3 on page 9, the button page.
  EXPECT_EQ(usages[0].Usage, 3);
  EXPECT_EQ(usages[0].UsagePage, 9);
  count = 24;
  report = mouse_emu::ProfileReport(1);  // another report id carries no buttons
  EXPECT_EQ(api.GetUsagesEx(HidP_Input, 0, usages, &count, preparsed,
                            reinterpret_cast<PCHAR>(report.data()), 8),
            HIDP_STATUS_INCOMPATIBLE_REPORT_ID);

  // A second free fails and GetCaps refuses the freed data, so freed data is no longer recognized.
  EXPECT_TRUE(api.FreePreparsed(preparsed));
  EXPECT_FALSE(api.FreePreparsed(preparsed));
  EXPECT_NE(api.GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);

  // A handle that is no HID interface.
  win32::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(api.GetAttributes(event.get(), &attributes));
  EXPECT_FALSE(api.GetPreparsed(event.get(), &preparsed));
}

struct Completion {
  // 0xFFFFFFFF marks a completion routine that has not run yet; real results overwrite it.
  DWORD error = 0xFFFFFFFF;
  DWORD bytes = 0;
};
// Runs on the issuing thread during an alertable wait and copies the outcome into the Completion.
void CALLBACK ReadDone(DWORD error, DWORD bytes, OVERLAPPED* ov) {
  auto* c = static_cast<Completion*>(ov->hEvent);  // hEvent is free for ReadFileEx's caller
  c->error = error;
  c->bytes = bytes;
}

// One overlapped read as the monitor's reader issues it.
struct PendingRead {
  // The system keeps pointers to buffer and ov until completion, so the object must stay alive and
  // in place until ReadDone has run.
  explicit PendingRead(HANDLE h, std::size_t length) : buffer(length, 0) {
    ov.hEvent = &done;
    issued = ::ReadFileEx(h, buffer.data(), static_cast<DWORD>(length), &ov, ReadDone);
  }
  // True when any completion routine of this thread ran, not necessarily the one for this read.
  bool Complete(DWORD timeoutMs) { return ::SleepEx(timeoutMs, TRUE) == WAIT_IO_COMPLETION; }
  Bytes buffer;
  OVERLAPPED ov{};
  Completion done;
  // FALSE when ReadFileEx failed; ReadDone then never runs for this read.
  BOOL issued;
};

TEST_F(EmulatedMouseTest, InputReportsCompleteReadsAsWholeReports) {
  mouse_emu::Server mouse;
  ASSERT_TRUE(mouse.running());
  auto h = Open(mouse.DevicePath(0), FILE_FLAG_OVERLAPPED);
  ASSERT_TRUE(h);
  // Waiting until the server counts the open handle makes sure the first report has a receiver.
  ASSERT_TRUE(mouse.WaitForOpenHandles(0, 1, 2000));

  const struct {
    Bytes sent;
    Bytes read;
  } cases[] = {
      {mouse_emu::ButtonReport(5), {7, 0x20, 0, 0, 0, 0, 0, 0}},
      {mouse_emu::ButtonReport(23), {7, 0, 0, 0x80, 0, 0, 0, 0}},
      {{8, 1, 3}, {8, 1, 3, 0, 0, 0, 0, 0}},  // short: padded to the input length
      {{8, 2, 7, 0, 0, 0, 0, 0, 0xAA}, {8, 2, 7, 0, 0, 0, 0, 0}},  // long: cut
  };
  // Each read is issued before its report is sent, so the report finds a pending read.
  // SendInputReport returns the number of handles it reached.
  for (const auto& c : cases) {
    PendingRead read(h.get(), 8);
    ASSERT_TRUE(read.issued);
    EXPECT_EQ(mouse.SendInputReport(0, c.sent), 1u);
    ASSERT_TRUE(read.Complete(2000));
    EXPECT_EQ(read.done.error, 0u);
    EXPECT_EQ(read.done.bytes, 8u);
    EXPECT_EQ(read.buffer, c.read);
  }
  EXPECT_EQ(mouse.SendInputReport(1, mouse_emu::ButtonReport(0)), 0u);  // nobody reads there
  // Closing the only handle must bring the server's count for interface 0 back to 0.
  h.reset();
  EXPECT_TRUE(mouse.WaitForOpenHandles(0, 0, 2000));
}

TEST_F(EmulatedMouseTest, OutputAndFeatureReportsReachTheDevice) {
  mouse_emu::Server mouse;
  ASSERT_TRUE(mouse.running());
  auto h = Open(mouse.DevicePath(0));
  ASSERT_TRUE(h);
  // Without FILE_FLAG_OVERLAPPED this write completes before returning; the server's record is
  // still waited for.
  BYTE out[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(h.get(), out, sizeof out, &written, nullptr));
  EXPECT_EQ(written, 8u);
  ASSERT_TRUE(mouse.WaitForOutputReports(0, 1, 2000));
  EXPECT_EQ(mouse.OutputReports(0), (std::vector<Bytes>{{0, 1, 2, 3, 4, 5, 6, 7}}));

  BYTE set[8] = {5, 9, 8, 7, 6, 5, 4, 3};
  ASSERT_TRUE(api.SetFeature(h.get(), set, sizeof set));
  // Checked without waiting, so the test expects SetFeature to return only once the server has
  // recorded the report.
  EXPECT_EQ(mouse.FeatureReportsSet(0), (std::vector<Bytes>{{5, 9, 8, 7, 6, 5, 4, 3}}));

  // The first byte of the buffer picks the report id. The stored 3-byte answer comes back padded
  // with zeros to the 8-byte feature length.
  mouse.SetFeatureReport(0, {5, 0x11, 0x22});
  BYTE get[64] = {5};
  ASSERT_TRUE(api.GetFeature(h.get(), get, sizeof get));
  EXPECT_EQ(Bytes(get, get + 8), (Bytes{5, 0x11, 0x22, 0, 0, 0, 0, 0}));

  const struct {
    BYTE id;
    ULONG length;
    DWORD error;
  } failures[] = {
      {6, 8, ERROR_GEN_FAILURE},          // no answer for that report id: the device stalls
      {5, 7, ERROR_INVALID_USER_BUFFER},  // shorter than the feature report
  };
  for (const auto& f : failures) {
    BYTE buffer[8] = {f.id};
    EXPECT_FALSE(api.GetFeature(h.get(), buffer, f.length));
    EXPECT_EQ(::GetLastError(), f.error) << int{f.id} << " " << f.length;
  }
  auto pointer = Open(mouse.DevicePath(1));
  BYTE buffer[8] = {0};
  EXPECT_FALSE(api.SetFeature(pointer.get(), buffer, sizeof buffer));  // it has no features
  // The refused call leaves nothing recorded for interface 1.
  EXPECT_EQ(mouse.FeatureReportsSet(1).size(), 0u);
}

TEST_F(EmulatedMouseTest, UnplugAbortsReadsLikeARemovedDeviceAndPlugRestoresIt) {
  mouse_emu::Server mouse;
  ASSERT_TRUE(mouse.running());
  // A reader's handle: its preparsed data is held while it reads.
  auto reader = Open(mouse.DevicePath(0), FILE_FLAG_OVERLAPPED);
  ASSERT_TRUE(reader);
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(api.GetPreparsed(reader.get(), &preparsed));
  // A handle whose preparsed data was already freed is forgotten: its read just breaks.
  auto other = Open(mouse.DevicePath(0), FILE_FLAG_OVERLAPPED);
  PHIDP_PREPARSED_DATA released = nullptr;
  ASSERT_TRUE(api.GetPreparsed(other.get(), &released));
  ASSERT_TRUE(api.FreePreparsed(released));
  // The pointer interface stays.
  auto pointer = Open(mouse.DevicePath(1), FILE_FLAG_OVERLAPPED);
  PHIDP_PREPARSED_DATA pointerData = nullptr;
  ASSERT_TRUE(api.GetPreparsed(pointer.get(), &pointerData));

  PendingRead read(reader.get(), 8), otherRead(other.get(), 8), pointerRead(pointer.get(), 5);
  ASSERT_TRUE(read.issued && otherRead.issued && pointerRead.issued);
  // The second Unplug fails because interface 0 is already gone.
  ASSERT_TRUE(mouse.Unplug(0));
  EXPECT_FALSE(mouse.Unplug(0));
  // Each Complete returns after any one completion routine, so this loops until both interface-0
  // reads have finished.
  while (read.done.error == 0xFFFFFFFF || otherRead.done.error == 0xFFFFFFFF) {
    ASSERT_TRUE(read.Complete(2000));
  }
  EXPECT_EQ(read.done.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(otherRead.done.error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(pointerRead.done.error, 0xFFFFFFFF);  // still pending

  HIDD_ATTRIBUTES attributes{};
  // While unplugged, the old handle no longer answers, the path cannot be opened, and enumeration
  // lists only the pointer interface.
  EXPECT_FALSE(api.GetAttributes(reader.get(), &attributes));
  EXPECT_FALSE(Open(mouse.DevicePath(0)));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Enumerate().size(), 1u);

  ASSERT_TRUE(mouse.Plug(0));
  EXPECT_TRUE(Open(mouse.DevicePath(0)));
  EXPECT_EQ(Enumerate().size(), 2u);
  // Preparsed data taken before the unplug is still freed successfully after Plug.
  EXPECT_TRUE(api.FreePreparsed(preparsed));

  ::CancelIoEx(pointer.get(), nullptr);
  ::SleepEx(2000, TRUE);
  // The cancel and alertable wait above let the pointer read's routine run while pointerRead still
  // exists, since the routine writes into it. Only then is its preparsed data freed.
  EXPECT_TRUE(api.FreePreparsed(pointerData));
}

// A program's hidden notification window, as the arrival component makes it.
struct NotificationWindow {
  // One WM_DEVICECHANGE: event is the wParam, and type, class and name are filled only for
  // interface arrivals and removals.
  struct Notice {
    WPARAM event;
    DWORD deviceType;
    GUID classGuid;
    std::wstring name;
  };
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The pointer is set after CreateWindowExW returns, so messages during creation see null and
    // go to DefWindowProcW.
    auto* self = reinterpret_cast<NotificationWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_DEVICECHANGE && self) {
      Notice n{wp, 0, {}, {}};
      // DBT_DEVNODES_CHANGED carries no header, so it is recorded with its event only.
      if (lp && (wp == DBT_DEVICEARRIVAL || wp == DBT_DEVICEREMOVECOMPLETE)) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lp);
        n.deviceType = header->dbch_devicetype;
        if (n.deviceType == DBT_DEVTYP_DEVICEINTERFACE) {
          const auto* di = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lp);
          n.classGuid = di->dbcc_classguid;
          n.name = di->dbcc_name;
        }
      }
      self->notices.push_back(n);
      return TRUE;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }
  NotificationWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EmulatedMouseTestNotices";
    ::RegisterClassW(&wc);
    hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // Only broadcasts for this interface class reach the window; the test later expects every
    // notice to carry this GUID.
    filter.dbcc_classguid = {
        0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
    // Null when registration fails, in which case the destructor does not unregister.
    registration = ::RegisterDeviceNotificationW(hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  }
  ~NotificationWindow() {
    if (registration) ::UnregisterDeviceNotification(registration);
    ::DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  HDEVNOTIFY registration = nullptr;
  // Filled on the thread that dispatches this window's messages, such as the loop in RunMouseEmu.
  std::vector<Notice> notices;
};

std::wstring MouseEmuExe() {
  // Forward slashes in MOUSE_EMU_EXE are turned into backslashes.
  std::wstring path = MOUSE_EMU_EXE;
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Runs mouse-emu.exe with `args`, handling this thread's messages meanwhile (the emulator
// waits for every window to take its notices). Gives the exit code, or -1.
int RunMouseEmu(const std::wstring& args, DWORD timeoutMs = 10000) {
  // Quoting the executable keeps a path with blanks as one argument.
  std::wstring command = L"\"" + MouseEmuExe() + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's writable buffer.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
    return -1;
  }
  win32::UniqueHandle process(pi.hProcess), thread(pi.hThread);
  // Unsigned subtraction keeps elapsed correct across a GetTickCount wrap.
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) return -1;
    // Wakes on the child's exit or on any queued input. PeekMessageW also delivers sent messages,
    // such as the emulator's device broadcasts, so the child is not left waiting.
    const DWORD w =
        ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    if (w == WAIT_OBJECT_0) break;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  // 0 means success; the tests expect 2 for a refused command.
  return static_cast<int>(code);
}

// Collects the input reports of one interface on a thread of its own.
class ReportCollector {
 public:
  // handle_ is declared before thread_, and thread_ last, so every member exists before Run
  // starts. An open failure leaves the handle invalid, and Run returns at once.
  explicit ReportCollector(const std::wstring& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr)),
        thread_([this] { Run(); }) {}
  // CancelIoEx ends the pending read with an error, and its routine wakes SleepEx in Run. The loop
  // then sees stop_ and exits before join.
  ~ReportCollector() {
    stop_ = true;
    ::CancelIoEx(handle_.get(), nullptr);
    thread_.join();
  }
  bool open() const { return handle_.valid(); }
  // The reports so far once `count` have arrived (at most 5 s later).
  std::vector<Bytes> WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mu_);
    arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return reports_.size() >= count; });
    return reports_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    reports_.clear();
  }

 private:
  // Runs on the collector thread during SleepEx. Any error, such as a cancel, ends the loop
  // instead of issuing another read.
  static void CALLBACK Done(DWORD error, DWORD bytes, OVERLAPPED* ov) {
    auto* self = static_cast<ReportCollector*>(ov->hEvent);
    if (error != 0) {
      self->stop_ = true;
      return;
    }
    std::lock_guard<std::mutex> lock(self->mu_);
    self->reports_.emplace_back(self->buffer_, self->buffer_ + bytes);
    self->arrived_.notify_all();
  }
  // One read at a time: buffer_ and ov_ are reused only after the previous read's routine has run.
  void Run() {
    while (!stop_ && handle_) {
      ov_ = OVERLAPPED{};
      ov_.hEvent = this;
      if (!::ReadFileEx(handle_.get(), buffer_, sizeof buffer_, &ov_, Done)) break;
      ::SleepEx(INFINITE, TRUE);
    }
  }
  win32::UniqueHandle handle_;
  std::atomic<bool> stop_{false};
  std::uint8_t buffer_[8] = {};  // the input report length, as readers use
  OVERLAPPED ov_{};
  std::mutex mu_;
  std::condition_variable arrived_;
  std::vector<Bytes> reports_;
  std::thread thread_;
};

TEST(EmulatorProcessTest, CommandLineSendsReportsAndNotifiesOtherProcesses) {
  // Fails to listen when another collector already holds the buffer.
  test_support::DebugOutputListener traces;
  ASSERT_TRUE(traces.listening());
  // The window must exist before the commands run so that it receives their broadcasts.
  NotificationWindow window;
  ASSERT_NE(window.hwnd, nullptr);

  // The emulator as a person starts it: its own process, serving the default mouse.
  const std::wstring command = L"\"" + MouseEmuExe() + L"\" serve";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring line = command;
  ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &si, &pi));
  win32::UniqueHandle server(pi.hProcess), serverThread(pi.hThread);
  // A failed check must not leave the emulator running for the tests after this one.
  struct EndServer {
    HANDLE process;
    ~EndServer() {
      // A zero timeout only polls; a process still running on any exit from the test is ended.
      if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ::TerminateProcess(process, 1);
    }
  } endServer{pi.hProcess};
  int status = -1;
  // Polls up to 50 times, 100 ms apart, while the server starts; 0 means it answered.
  for (int attempt = 0; attempt < 50 && status != 0; ++attempt) {
    status = RunMouseEmu(L"status");
    if (status != 0) ::Sleep(100);
  }
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(traces.WaitFor(L"mouse-emu: status", 2000));
  for (const auto& l : traces.Lines()) {
    if (l.text == L"mouse-emu: status") {
      // The status text came from another process, showing the listener collects traces across
      // processes.
      EXPECT_NE(l.pid, ::GetCurrentProcessId());
    }
  }

  EXPECT_EQ(RunMouseEmu(L"unplug"), 0);  // every interface
  EXPECT_EQ(RunMouseEmu(L"plug 0"), 0);
  EXPECT_NE(RunMouseEmu(L"plug 0"), 0);  // already there

  // Unplugging both interfaces gives two removals, each followed by DBT_DEVNODES_CHANGED, and plug
  // 0 then gives one arrival. The refused second plug adds nothing.
  std::vector<WPARAM> events;
  std::vector<std::wstring> names;
  for (const auto& n : window.notices) {
    events.push_back(n.event);
    if (n.event == DBT_DEVNODES_CHANGED) continue;
    EXPECT_EQ(n.deviceType, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    EXPECT_EQ(n.classGuid,
              (GUID{0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}}));
    names.push_back(n.name);
  }
  EXPECT_EQ(events, (std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE, DBT_DEVNODES_CHANGED,
                                         DBT_DEVICEREMOVECOMPLETE, DBT_DEVNODES_CHANGED,
                                         DBT_DEVICEARRIVAL, DBT_DEVNODES_CHANGED}));
  ASSERT_EQ(names.size(), 3u);
  // rfind at position 0 tests for a prefix.
  EXPECT_EQ(
      names[0].rfind(L"\\\\.\\pipe\\mouse-emu#hid#vid_1d57&pid_fa60&rev_0100&mi_01&col02#0#", 0),
      0u);
  // The arrival of interface 0 carries the same name as its removal; the other removal is
  // interface 1.
  EXPECT_EQ(names[2], names[0]);
  EXPECT_NE(names[1], names[0]);

  // What a person sends from the command line reaches a reader of the vendor interface.
  {
    // The notified name is the device path, so the reader can open it directly.
    ReportCollector reader(names[0]);
    ASSERT_TRUE(reader.open());
    const struct {
      const wchar_t* args;
      std::vector<Bytes> reports;
    } commands[] = {
        {L"press 5", {{7, 0x20, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0}}},
        {L"press 17 0", {{7, 0, 0, 0x02, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0}}},
        {L"profile 3", {{8, 1, 3, 0, 0, 0, 0, 0}}},
        {L"event 7", {{8, 2, 7, 0, 0, 0, 0, 0}}},
        {L"send 08:01", {}},  // not hex: refused, nothing sent
        {L"send 080104", {{8, 1, 4, 0, 0, 0, 0, 0}}},
    };
    for (const auto& c : commands) {
      reader.Clear();
      // A refused command exits with 2 and sends nothing. "press 17 0" sets bit 17 % 8 = 1 of byte
      // 1 + 17 / 8 = 3, giving 0x02, then sends a release.
      EXPECT_EQ(RunMouseEmu(c.args), c.reports.empty() ? 2 : 0) << c.args;
      EXPECT_EQ(reader.WaitFor(c.reports.size()), c.reports) << c.args;
    }
    reader.Clear();
    // Only the count of three reports and their first byte 9 are checked.
    EXPECT_EQ(RunMouseEmu(L"stream 3 1000 0 9"), 0);
    const auto stamped = reader.WaitFor(3);
    ASSERT_EQ(stamped.size(), 3u);
    for (const auto& r : stamped) EXPECT_EQ(r[0], 9);
  }

  // After stop the process must exit within 5 s; EndServer then finds it ended and does nothing.
  EXPECT_EQ(RunMouseEmu(L"stop"), 0);
  EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
}

// With the replacements loaded, the program must still reach the default capture endpoint's volume
// and the documents folder through COM and the shell.
TEST(ReplacementLibrariesTest, ProgramStillGetsCoreAudioAndTheShell) {
  ASSERT_TRUE(test_support::ReplacementLibrariesActive());
  // The inner block below releases every ComPtr before CoUninitialize runs.
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                 __uuidof(IMMDeviceEnumerator),
                                 reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf())),
              S_OK);
    Microsoft::WRL::ComPtr<IMMDevice> microphone;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole,
                                                  microphone.ReleaseAndGetAddressOf()),
              S_OK);
    Microsoft::WRL::ComPtr<IAudioEndpointVolume> volume;
    ASSERT_EQ(microphone->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(volume.ReleaseAndGetAddressOf())),
              S_OK);
    BOOL muted = FALSE;
    EXPECT_EQ(volume->GetMute(&muted), S_OK);

    LPITEMIDLIST documents = nullptr;
    // SHGetSpecialFolderLocation allocates the item list, which is freed with CoTaskMemFree after
    // the path is read.
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &documents), S_OK);
    wchar_t path[MAX_PATH] = {};
    EXPECT_TRUE(::SHGetPathFromIDListW(documents, path));
    ::CoTaskMemFree(documents);
  }
  ::CoUninitialize();
}

}  // namespace
