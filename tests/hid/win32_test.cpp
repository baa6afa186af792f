// Device access against the emulated mouse: selection, reading, stopping, transfers, arrivals.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hid/win32_data.h"
#include "hid/win32_event.h"
#include "win32_test_util.h"
#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"
#include "win32/wide.h"

namespace hid {
namespace {

using hid_test::ConfigFile;
using hid_test::PumpFor;
using hid_test::PumpUntil;
using mouse_emu::Bytes;

// Runs the TuiHIDData and TuiHIDEvent components against an emulated mouse server and checks what
// the emulator saw. Each HidWithMouse test starts a mouse_emu::Server with chosen interfaces and
// writes an options file through ConfigFile. It then calls the component's find, read, write and
// feature methods and compares open handle counts, delivered reports, output reports and debug
// traces. Reports reach a Recorder through the component's handlers. Unless FastOnData is set,
// they arrive only while the test thread pumps messages, so tests wait with PumpUntil and check
// for late duplicates with PumpFor. kPointerPair is the usage pair that, with the default mouse,
// opens interface 1 only.
constexpr USAGE_AND_PAGE kPointerPair{0x0002, 0x0001};
// Appears on interface 0 in several tests and, spelled exactly or in lower case, as a configured
// list entry.
const std::wstring kVendorA = L"HID\\VID_1D57&PID_FA60&MI_01&COL02";
// Hardware ID of the second vendor interface; used as an explicit device ID to pick that interface
// alone.
const std::wstring kVendorB = L"HID\\VID_ABCD&PID_0001&COL01";

// Hardware IDs as the emulator takes them (printable ASCII).
std::vector<std::string> Ascii(const std::vector<std::wstring>& ids) {
  std::vector<std::string> out;
  // The range constructor turns each wchar_t into a char, so only IDs within ASCII come through
  // unchanged.
  for (const auto& id : ids) out.emplace_back(id.begin(), id.end());
  return out;
}

// Keeps every field VendorInterface sets and replaces only its hardware ID list.
mouse_emu::InterfaceInfo Vendor(const std::vector<std::wstring>& ids) {
  mouse_emu::InterfaceInfo i = mouse_emu::VendorInterface();
  i.hardwareIds = Ascii(ids);
  return i;
}

class HidWithMouse : public ::testing::Test {
 protected:
  // An ASSERT failing here returns from StartMouse only, so the calling test goes on with whatever
  // mouse_ now holds.
  void StartMouse(std::vector<mouse_emu::InterfaceInfo> interfaces = mouse_emu::DefaultMouse()) {
    mouse_ = std::make_unique<mouse_emu::Server>(std::move(interfaces));
    ASSERT_TRUE(mouse_->running());
    ASSERT_TRUE(test_support::ReplacementLibrariesActive())
        << "the emulated mouse's libraries are not installed for this test program";
  }
  // Dereferences mouse_, so it is valid only after StartMouse.
  mouse_emu::Server& mouse() { return *mouse_; }
  // The emulator learns of closed handles a moment later, so counts are awaited.
  ::testing::AssertionResult Handles(std::size_t iface, std::size_t count) {
    // Waits up to 2000 ms for the count, then reports the count actually seen, so a late close is
    // not taken for a leak.
    if (mouse_->WaitForOpenHandles(iface, count, 2000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "interface " << iface << ": " << mouse_->OpenHandles(iface) << " open handles, "
           << count << " expected";
  }

  // Null until StartMouse; it owns the emulator for the rest of the test.
  std::unique_ptr<mouse_emu::Server> mouse_;
};

// One delivered report, or one disconnection with reportId 0 and empty data; thread records which
// thread ran the handler.
struct Report {
  std::wstring deviceId, devicePath;
  std::uint8_t reportId;
  Bytes data;
  DWORD thread;
};

// Records what the component raises; safe for handlers on reader threads.
struct Recorder {
  // Replaces the three handlers on data and captures this, so the Recorder must stay alive while
  // data can raise events.
  explicit Recorder(TuiHIDData& data) {
    data.OnData = [this](const std::wstring& id, const std::wstring& path, std::uint8_t reportId,
                         const std::uint8_t* bytes, std::uint16_t size) {
      // Locks because with FastOnData, and for disconnections, these handlers run on reader
      // threads.
      std::lock_guard<std::mutex> lock(mutex);
      // Copies size bytes starting at bytes; a size of 0 gives empty data.
      reports.push_back({id, path, reportId, Bytes(bytes, bytes + size), ::GetCurrentThreadId()});
    };
    data.OnParsedData = [this](const std::wstring&, const std::wstring&, std::uint8_t,
                               std::uint32_t buttons) {
      std::lock_guard<std::mutex> lock(mutex);
      // Only the button mask is kept, in arrival order.
      parsed.push_back(buttons);
    };
    data.OnDeviceNotConnected = [this](const std::wstring& id, const std::wstring& path) {
      std::lock_guard<std::mutex> lock(mutex);
      gone.push_back({id, path, 0, {}, ::GetCurrentThreadId()});
    };
  }
  std::size_t Reports() {
    std::lock_guard<std::mutex> lock(mutex);
    return reports.size();
  }
  std::size_t Gone() {
    std::lock_guard<std::mutex> lock(mutex);
    return gone.size();
  }

  std::mutex mutex;
  std::vector<Report> reports;
  std::vector<std::uint32_t> parsed;
  std::vector<Report> gone;
};

// Which interfaces each ID rule takes: readers hold one handle per taken interface (the search's
// own probes are closed again), and IsDeviceExist applies the transfer rule to the same ID.
TEST_F(HidWithMouse, IdRulesSelectInterfaces) {
  // The pointer interface also lists kVendorA, yet its expected handle count is 0 in every case,
  // so an ID match alone does not open it.
  mouse_emu::InterfaceInfo pointer = mouse_emu::PointerInterface();
  pointer.hardwareIds = Ascii({L"HID\\VID_1D57&PID_FA60&MI_00", kVendorA});
  // Interfaces: 0 is vendor with kVendorA, 1 is vendor with kVendorB, 2 is the pointer.
  StartMouse({Vendor({kVendorA, L"HID\\VID_1D57&PID_FA60&MI_01"}), Vendor({kVendorB}), pointer});
  struct Case {
    const char* name;
    std::vector<std::string> configured;
    std::wstring id;
    std::vector<std::size_t> readers;  // open handles per interface after the find
    bool exists;
  };
  // With an empty list and "*", both vendor interfaces are read. A lower-case entry still matches
  // interface 0. A bare prefix matches nothing. A list with an empty ID opens no reader, yet
  // IsDeviceExist is true. An explicit ID opens only its own interface. An empty id2 ends the list
  // before id3, and id1 matches nothing. With an empty list the find reads both vendor interfaces
  // whatever the ID, while IsDeviceExist still checks the ID, without regard to case.
  const Case cases[] = {
      {"empty list, star", {}, L"*", {1, 1, 0}, true},
      {"lower-case entry", {"hid\\vid_1d57&pid_fa60&mi_01&col02"}, L"*", {1, 0, 0}, true},
      {"prefix entry", {"HID\\VID_1D57&PID_FA60"}, L"*", {0, 0, 0}, false},
      {"list and empty id", {"HID\\VID_1D57&PID_FA60&MI_01&COL02"}, L"", {0, 0, 0}, true},
      {"list and explicit id", {"HID\\VID_1D57&PID_FA60&MI_01&COL02"}, kVendorB, {0, 1, 0}, true},
      {"gap ends the list",
       {"HID\\VID_0000&PID_0000", "", "HID\\VID_ABCD&PID_0001&COL01"},
       L"*",
       {0, 0, 0},
       false},
      {"empty list, explicit id", {}, L"hid\\vid_abcd&pid_0001&col01", {1, 1, 0}, true},
      {"empty list, absent id", {}, L"HID\\VID_0000", {1, 1, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh options file per case; it is deleted when the iteration ends.
    ConfigFile config(c.configured);
    TuiHIDData data(config.path());
    data.HidFindAndReadDevice(kVendorUsageAndPage, c.id);
    // All three interfaces are checked, including the pointer one, which should never be opened.
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(Handles(i, c.readers[i]));
    }
    auto param = std::make_unique<THIDDataParam>();
    param->UsageAndPage = kVendorUsageAndPage;
    // The same usage pair and ID as the find, so the find and the transfer rule judge the same
    // input.
    param->DeviceID = c.id;
    EXPECT_EQ(data.IsDeviceExist(*param), c.exists);
    // After the stop both vendor interfaces must be back at zero handles, so the next case starts
    // with none open.
    data.HidStopRead();
    EXPECT_TRUE(Handles(0, 0));
    EXPECT_TRUE(Handles(1, 0));
  }
}

TEST_F(HidWithMouse, UsagePairSelectsTheTopLevelCollection) {
  StartMouse();
  ConfigFile config({});
  TuiHIDData data(config.path());
  // The default mouse has the vendor interface at 0 and the pointer at 1; this pair opens only 1.
  data.HidFindAndReadDevice(kPointerPair, L"*");
  EXPECT_TRUE(Handles(0, 0));
  EXPECT_TRUE(Handles(1, 1));
  data.HidStopRead();
  // A pair that no interface of the default mouse carries: nothing is opened.
  data.HidFindAndReadDevice(USAGE_AND_PAGE{0x0001, 0xFF00}, L"*");
  EXPECT_EQ(data.RunningReaders(), 0u);
}

TEST_F(HidWithMouse, ReportsReachTheHandlersOnTheMainThread) {
  StartMouse();
  ConfigFile config({});
  TuiHIDData data(config.path());
  Recorder rec(data);
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  // The default mouse has exactly one interface with the vendor pair.
  ASSERT_EQ(data.RunningReaders(), 1u);

  const Bytes press = mouse_emu::ButtonReport(2);  // usage 3
  ASSERT_EQ(mouse().SendInputReport(0, press), 1u);
  ASSERT_EQ(mouse().SendInputReport(0, mouse_emu::ButtonReleaseReport()), 1u);
  ASSERT_EQ(mouse().SendInputReport(0, mouse_emu::ProfileReport(3)), 1u);
  // Delivery goes through the main thread, so the wait pumps messages until all three reports have
  // arrived.
  ASSERT_TRUE(PumpUntil([&] { return rec.Reports() == 3; }));

  const auto& first = rec.reports[0];
  EXPECT_EQ(first.deviceId, win32::FromUtf8(mouse_emu::VendorInterface().hardwareIds.front()));
  EXPECT_EQ(first.devicePath, mouse().DevicePath(0));
  EXPECT_EQ(first.reportId, 7);
  // The delivered data leaves out the leading report ID byte that the emulator sent.
  EXPECT_EQ(first.data, Bytes(press.begin() + 1, press.end()));
  EXPECT_EQ(rec.reports[2].reportId, 8);
  EXPECT_EQ(rec.reports[2].data, (Bytes{1, 3, 0, 0, 0, 0, 0}));
  // Every handler ran on the test thread, during pumping.
  for (const auto& r : rec.reports) EXPECT_EQ(r.thread, ::GetCurrentThreadId());
  // Pressed usage 3 in the high half, then its release; report 8 carries no buttons.
  EXPECT_EQ(rec.parsed, (std::vector<std::uint32_t>{3u << 16, 3u, 0u}));
}

// Any program can find the delivery window and send or post it anything: nothing it carries is
// followed, and the reports still arrive, once each.
TEST_F(HidWithMouse, DeliveryWindowIgnoresMessagesFromElsewhere) {
  StartMouse();
  ConfigFile config({});
  TuiHIDData data(config.path());
  Recorder rec(data);
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  // The delivery window is a message-only window found by its class name.
  const HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, L"TuiHIDDataDelivery", nullptr);
  ASSERT_NE(window, nullptr);
  // Zero, one, -1 and a further value, each sent and posted as WM_APP + 1.
  const LPARAM hostile[] = {0, 1, 0x41414141, -1};
  // 250 rounds; at round 100 a real report goes out, so it arrives among the forged messages.
  for (int round = 0; round < 250; ++round) {
    if (round == 100) mouse().SendInputReport(0, mouse_emu::ButtonReport(0));
    for (LPARAM lp : hostile) {
      ::SendMessageW(window, WM_APP + 1, 0, lp);
      ::PostMessageW(window, WM_APP + 1, 0, lp);
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return rec.Reports() == 1; }));
  mouse().SendInputReport(0, mouse_emu::ButtonReleaseReport());
  ASSERT_TRUE(PumpUntil([&] { return rec.Reports() == 2; }));
  PumpFor(100);
  // After a further 100 ms of pumping the count is still 2, so no forged message produced or
  // repeated a report.
  EXPECT_EQ(rec.Reports(), 2u);
  // ButtonReport(0) is usage 1: press in the high half, then release in the low half.
  EXPECT_EQ(rec.parsed, (std::vector<std::uint32_t>{1u << 16, 1u}));
}

TEST_F(HidWithMouse, FastOnDataRunsOnTheReaderThread) {
  StartMouse();
  ConfigFile config({});
  TuiHIDData data(config.path());
  // Set before the find, so the readers it starts call OnData themselves.
  data.FastOnData = true;
  Recorder rec(data);
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  mouse().SendInputReport(0, mouse_emu::ButtonReport(0));
  ASSERT_TRUE(PumpUntil([&] { return rec.Reports() == 1; }));
  // The handler ran on a reader thread; PumpUntil here only waits.
  EXPECT_NE(rec.reports[0].thread, ::GetCurrentThreadId());
  EXPECT_EQ(rec.parsed, (std::vector<std::uint32_t>{1u << 16}));
}

TEST_F(HidWithMouse, UnplugEndsTheReaderWithOneTraceAndOneEvent) {
  StartMouse();
  // Listening starts before the component exists, so no trace it writes is missed.
  test_support::DebugOutputListener traces;
  ASSERT_TRUE(traces.listening());
  ConfigFile config({});
  TuiHIDData data(config.path());
  Recorder rec(data);
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  ASSERT_TRUE(mouse().Unplug(0));
  // Both the disconnection event and the reader's end must be seen.
  ASSERT_TRUE(PumpUntil([&] { return rec.Gone() == 1 && data.RunningReaders() == 0; }));
  const std::wstring trace = L"ERROR_DEVICE_NOT_CONNECTED++++++++++++++++";
  ASSERT_TRUE(traces.WaitFor(trace, 2000));
  // A further 300 ms gives a repeated trace or event time to show up.
  PumpFor(300);
  EXPECT_EQ(traces.Count(trace), 1u);
  EXPECT_EQ(rec.Gone(), 1u);
  EXPECT_EQ(rec.gone[0].devicePath, mouse().DevicePath(0));
  // The disconnection handler runs on the reader thread even without FastOnData.
  EXPECT_NE(rec.gone[0].thread, ::GetCurrentThreadId());
  EXPECT_TRUE(Handles(0, 0));
}

// Every report is delivered once per reader: a stop before the find leaves one reader per
// interface, two finds without a stop leave two.
TEST_F(HidWithMouse, ReadersPerInterfaceAfterStopAndFind) {
  StartMouse({Vendor({kVendorA}), Vendor({kVendorB})});
  ConfigFile config({});
  struct Case {
    bool stopBetween;
    std::size_t perInterface;
  };
  // With a stop before the second find there is 1 handle per interface; without it, 2.
  for (const Case c : {Case{true, 1}, Case{false, 2}}) {
    SCOPED_TRACE(c.stopBetween ? "stop between" : "no stop");
    TuiHIDData data(config.path());
    Recorder rec(data);
    data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
    if (c.stopBetween) data.HidStopRead();
    data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
    EXPECT_TRUE(Handles(0, c.perInterface));
    EXPECT_TRUE(Handles(1, c.perInterface));
    // Indices 0–2 go to interface 0 and 8–10 to interface 1.
    for (unsigned i = 0; i < 3; ++i) {
      mouse().SendInputReport(0, mouse_emu::ButtonReport(i));
      mouse().SendInputReport(1, mouse_emu::ButtonReport(i + 8));
    }
    ASSERT_TRUE(PumpUntil([&] { return rec.Reports() == 6 * c.perInterface; }));
    PumpFor(200);
    EXPECT_EQ(rec.Reports(), 6 * c.perInterface);
    // Each report once per reader; a single reader keeps the device's order.
    for (const std::wstring& path : {mouse().DevicePath(0), mouse().DevicePath(1)}) {
      std::vector<std::uint8_t> masks;
      for (const auto& r : rec.reports) {
        // Indices 0–2 set one bit in the first data byte and 8–10 the same bits in the second, so
        // OR-ing the two bytes gives 1, 2 or 4 on either interface.
        if (r.devicePath == path) masks.push_back(static_cast<std::uint8_t>(r.data[0] | r.data[1]));
      }
      for (std::uint8_t m : {1, 2, 4}) {
        EXPECT_EQ(static_cast<std::size_t>(std::count(masks.begin(), masks.end(), m)),
                  c.perInterface);
      }
      // Order is checked only with one reader; two readers of one interface may interleave.
      if (c.perInterface == 1) {
        EXPECT_EQ(masks, (std::vector<std::uint8_t>{1, 2, 4}));
      }
    }
  }
}

// A reader that is handing a report to the main thread while that thread stops reading still
// delivers it, and then ends: the stop neither misses it nor deadlocks.
TEST_F(HidWithMouse, StopServesReadersWaitingForTheMainThread) {
  StartMouse({Vendor({kVendorA}), Vendor({kVendorB})});
  ConfigFile config({});
  TuiHIDData data(config.path());
  Recorder rec(data);
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  // One reader per vendor interface.
  ASSERT_EQ(data.RunningReaders(), 2u);
  mouse().SendInputReport(0, mouse_emu::ButtonReport(1));
  mouse().SendInputReport(1, mouse_emu::ButtonReport(2));
  ::Sleep(200);  // no message processing: both readers now wait in their delivery
  // Nothing has been delivered, since the test thread has not pumped.
  EXPECT_EQ(rec.Reports(), 0u);
  data.HidStopRead();
  // Checked right after the stop with no pumping, so the stop itself delivered both waiting
  // reports.
  EXPECT_EQ(rec.Reports(), 2u);
  EXPECT_EQ(data.RunningReaders(), 0u);
  EXPECT_TRUE(Handles(0, 0));
  EXPECT_TRUE(Handles(1, 0));
  // Later readers are not affected by the earlier stop.
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  EXPECT_EQ(data.RunningReaders(), 2u);
}

TEST_F(HidWithMouse, ReadersEndWithTheComponentOrTheirHandler) {
  StartMouse();
  ConfigFile config({});
  auto data = std::make_unique<TuiHIDData>(config.path());
  data->HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  ASSERT_TRUE(Handles(0, 1));
  // Destroying the component closes its reader's handle.
  data.reset();
  EXPECT_TRUE(Handles(0, 0));

  // A handler's exception ends its reader, which still releases its handle.
  TuiHIDData throwing(config.path());
  int calls = 0;
  throwing.OnData = [&](const std::wstring&, const std::wstring&, std::uint8_t, const std::uint8_t*,
                        std::uint16_t) {
    ++calls;
    throw std::runtime_error("handler failed");
  };
  throwing.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  mouse().SendInputReport(0, mouse_emu::ButtonReport(0));
  // The throw ends the reader: the count drops to zero after a single report.
  ASSERT_TRUE(PumpUntil([&] { return throwing.RunningReaders() == 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Handles(0, 0));
}

TEST_F(HidWithMouse, InterfaceWithoutInputReportsGetsNoReader) {
  mouse_emu::InterfaceInfo silent = Vendor({kVendorA});
  // No input report and no buttons: the interface is probed, gets no reader, and the probe handle
  // is closed again.
  silent.inputReportLength = 0;
  silent.buttonCount = 0;
  StartMouse({silent});
  ConfigFile config({});
  TuiHIDData data(config.path());
  data.HidFindAndReadDevice(kVendorUsageAndPage, L"*");
  EXPECT_EQ(data.RunningReaders(), 0u);
  EXPECT_TRUE(Handles(0, 0));
}

// Payload bytes 1 to 16 make it visible which bytes were copied and which were left untouched.
std::unique_ptr<THIDDataParam> Param(std::uint8_t reportId, std::uint32_t size,
                                     std::wstring deviceId = L"*") {
  auto p = std::make_unique<THIDDataParam>();
  p->UsageAndPage = kVendorUsageAndPage;
  p->DeviceID = std::move(deviceId);
  p->Data.ReportID = reportId;
  for (std::uint32_t i = 0; i < 16; ++i) p->Data.DATAReally[i] = static_cast<std::uint8_t>(i + 1);
  p->Data.DATASIZE = size;
  return p;
}

// Output report length 8 on both interfaces (report ID included).
TEST_F(HidWithMouse, OutputReportsCountTheirBytesPerOperation) {
  StartMouse({Vendor({kVendorA}), Vendor({kVendorB})});
  ConfigFile listA({"HID\\VID_1D57&PID_FA60&MI_01&COL02"});
  ConfigFile none({});
  // Report ID 0 followed by the first seven payload bytes, 1 to 7.
  const Bytes eight = {0, 1, 2, 3, 4, 5, 6, 7};
  struct Case {
    const char* name;
    const ConfigFile& config;
    bool byHid;
    std::uint32_t size;
    std::wstring id;
    bool result;
    std::vector<bool> written;  // per interface: received the 8 bytes
  };
  // A size of 7 plus the report ID fits the 8-byte report, and 9 does not. The list, or an
  // explicit ID, narrows which interfaces are written. The BYHID variant counts the report ID in
  // the size, so 8 fits. It writes both interfaces even with listA and an ID that matches neither.
  const Case cases[] = {
      {"payload 7 plus report id", none, false, 7, L"*", true, {true, true}},
      {"configured list decides", listA, false, 7, L"", true, {true, false}},
      {"explicit id", none, false, 7, kVendorB, true, {false, true}},
      {"payload longer than the report", none, false, 9, L"*", false, {false, false}},
      {"by HID: size includes the report id", listA, true, 8, L"HID\\NONE", true, {true, true}},
      {"by HID: too long", none, true, 9, L"*", false, {false, false}},
  };
  // The emulator keeps every output report across cases, so counts are carried from one case to
  // the next.
  std::vector<std::size_t> before = {0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TuiHIDData data(c.config.path());
    auto p = Param(0, c.size, c.id);
    EXPECT_EQ(c.byHid ? data.HidFindAndWriteDeviceBYHID(*p) : data.HidFindAndWriteDevice(*p),
              c.result);
    for (std::size_t i = 0; i < 2; ++i) {
      if (c.written[i]) {
        EXPECT_TRUE(mouse().WaitForOutputReports(i, before[i] + 1, 2000));
      }
      const auto reports = mouse().OutputReports(i);
      // The count grows by exactly one on a written interface and not at all on any other.
      ASSERT_EQ(reports.size(), before[i] + (c.written[i] ? 1 : 0)) << "interface " << i;
      if (c.written[i]) {
        EXPECT_EQ(reports.back(), eight);
      }
      before[i] = reports.size();
    }
  }
}

TEST_F(HidWithMouse, FeatureReportsGiveDataAndErrorCodes) {
  StartMouse({Vendor({kVendorA})});
  ConfigFile config({});
  TuiHIDData data(config.path());
  // Report ID 5 followed by 7 data bytes.
  mouse().SetFeatureReport(0, {5, 9, 8, 7, 6, 5, 4, 3});

  auto get = Param(5, 8);
  // 0 means success: the report ID is set and the 7 bytes are copied. DATAReally[7] keeps Param's
  // 8.
  EXPECT_EQ(data.HidFindAndGetFeatureReport(*get), 0u);
  EXPECT_EQ(get->Data.ReportID, 5);
  EXPECT_EQ(Bytes(get->Data.DATAReally, get->Data.DATAReally + 8),
            (Bytes{9, 8, 7, 6, 5, 4, 3, 8}));  // 7 report bytes; the 8th left as it was

  auto tooLong = Param(5, 9);
  // Size 9 is longer than the report: no read, and the buffer keeps Param's bytes.
  EXPECT_EQ(data.HidFindAndGetFeatureReport(*tooLong), kNoInterfaceWanted);
  EXPECT_EQ(tooLong->Data.DATAReally[0], 1);  // untouched

  auto unanswered = Param(6, 8);
  // No report 6 is set up in the emulator, so the read fails with the system error code.
  EXPECT_EQ(data.HidFindAndGetFeatureReport(*unanswered), DWORD{ERROR_GEN_FAILURE});

  auto set = Param(4, 8);
  EXPECT_EQ(data.HidFindAndSetFeatureReport(*set), 0u);
  EXPECT_NE(set->DeviceHandle, 0u);
  ASSERT_EQ(mouse().FeatureReportsSet(0).size(), 1u);
  // The report ID followed by the first seven payload bytes.
  EXPECT_EQ(mouse().FeatureReportsSet(0)[0], (Bytes{4, 1, 2, 3, 4, 5, 6, 7}));

  auto setTooLong = Param(4, 9);
  EXPECT_EQ(data.HidFindAndSetFeatureReport(*setTooLong), kNoInterfaceWanted);
  // A rejected size leaves DeviceHandle at 0 and sends nothing to the device.
  EXPECT_EQ(setTooLong->DeviceHandle, 0u);
  EXPECT_EQ(mouse().FeatureReportsSet(0).size(), 1u);
}

TEST_F(HidWithMouse, ArrivalComponentRaisesStartupAndDeviceEvents) {
  StartMouse();
  std::vector<std::string> events;
  const ULONGLONG created = ::GetTickCount64();
  ULONGLONG firstArrival = 0;
  TuiHIDEvent arrivals;
  EXPECT_TRUE(arrivals.Registered());
  // Each handler gets the component that raised it.
  arrivals.OnDeviceArrival = [&](TuiHIDEvent& sender) {
    EXPECT_EQ(&sender, &arrivals);
    if (firstArrival == 0) firstArrival = ::GetTickCount64();
    events.push_back("arrival");
  };
  arrivals.OnDeviceRemove = [&](TuiHIDEvent&) { events.push_back("remove"); };
  arrivals.OnDeviceChange = [&](TuiHIDEvent&) { events.push_back("change"); };

  // The start-up events come without any device change: first a change, then an arrival.
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }, 5000));
  EXPECT_EQ(events, (std::vector<std::string>{"change", "arrival"}));
  // The start-up arrival comes at least 1400 ms after the component is created.
  EXPECT_GE(firstArrival - created, 1400u);

  events.clear();
  ASSERT_TRUE(mouse().Unplug(0));
  // An unplug raises a remove and a change; a plug then raises an arrival and a change.
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }));
  ASSERT_TRUE(mouse().Plug(0));
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 4; }));
  PumpFor(1700);  // the start-up arrival does not come again
  EXPECT_EQ(events, (std::vector<std::string>{"remove", "change", "arrival", "change"}));
}

// Closes the general error report's message boxes of this process as they appear, from a
// thread of its own (the box runs its loop on the thread that reported), and counts them.
class ErrorBoxCloser {
 public:
  // A manual-reset event, unsignalled at first; the destructor sets it to end the loop.
  ErrorBoxCloser() : stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
      // Checked every few milliseconds: a box appearing raises no event for another thread.
      while (::WaitForSingleObject(stop_, 10) == WAIT_TIMEOUT) {
        HWND box = nullptr;
        // Walks the top-level windows of the standard dialog class one after another.
        while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
          DWORD pid = 0;
          ::GetWindowThreadProcessId(box, &pid);
          // Only visible boxes of this process count; the first one found is closed and the walk
          // starts again.
          if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(box)) {
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            ++closed_;
            ::WaitForSingleObject(stop_, 200);  // let it go before looking again
            break;
          }
        }
      }
    });
  }
  // Signals, then joins before closing the event the thread waits on.
  ~ErrorBoxCloser() {
    ::SetEvent(stop_);
    thread_.join();
    ::CloseHandle(stop_);
  }
  int closed() const { return closed_; }

 private:
  HANDLE stop_;
  // Atomic because the thread writes it while the test reads it.
  std::atomic<int> closed_{0};
  std::thread thread_;
};

TEST(ArrivalComponent, OnlyInterfaceArrivalsCountAndAThrowingHandlerDoesNotStopLaterOnes) {
  int arrivals = 0, removals = 0;
  bool throwOnce = false;
  TuiHIDEvent events;
  events.OnDeviceArrival = [&](TuiHIDEvent&) {
    ++arrivals;
    if (std::exchange(throwOnce, false)) throw std::runtime_error("handler failed");
  };
  events.OnDeviceRemove = [&](TuiHIDEvent&) { ++removals; };
  // Only the start-up arrival counts at this point.
  ASSERT_TRUE(PumpUntil([&] { return arrivals == 1; }));  // the start-up arrival
  const HWND window = events.WindowHandle();

  // A volume header and a null lParam: neither is a device interface, so neither raises any event.
  DEV_BROADCAST_HDR volume{};
  volume.dbch_size = sizeof volume;
  volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
  DEV_BROADCAST_DEVICEINTERFACE_W iface{};
  iface.dbcc_size = sizeof iface;
  iface.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  for (WPARAM kind : {WPARAM{DBT_DEVICEARRIVAL}, WPARAM{DBT_DEVICEREMOVECOMPLETE}}) {
    ::SendMessageW(window, WM_DEVICECHANGE, kind, reinterpret_cast<LPARAM>(&volume));
    ::SendMessageW(window, WM_DEVICECHANGE, kind, 0);
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(removals, 0);

  // Created before the throwing arrival, so the box that reports the error gets closed.
  ErrorBoxCloser closer;
  throwOnce = true;
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&iface));
  EXPECT_EQ(closer.closed(), 1);  // reported
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&iface));
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                 reinterpret_cast<LPARAM>(&iface));
  // The start-up arrival, the throwing one and one more: the throw did not stop later events.
  EXPECT_EQ(arrivals, 3);
  EXPECT_EQ(removals, 1);
}

}  // namespace
}  // namespace hid
