// The HID data component: finds the mouse's HID interfaces, reads their input reports on reader
// threads and transfers output and feature reports.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hid/win32_api.h"
#include "hid/data_param.h"
#include "hid/id_rules.h"
#include "hid/win32_interface_search.h"
#include "hid/usage_and_page.h"
#include "win32/ui_handoff.h"

namespace hid {

class TuiHidDeviceReadThread;

// One raw input report. `Data` points at the bytes after the report ID and is valid only during
// the call; `Size` counts those bytes.
using TuiHIDDataReceived =
    std::function<void(const std::wstring& ADeviceID, const std::wstring& ADevicePath,
                       std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size)>;
// The button usage that a report released (low 16 bits) or pressed (high 16 bits), or 0.
using TuiHIDParsedDataReceived =
    std::function<void(const std::wstring& ADeviceID, const std::wstring& ADevicePath,
                       std::uint8_t ReportID, std::uint32_t ButtonData)>;
// A reader found its device gone; raised on that reader's thread.
using TuiHIDDeviceNotConnected =
    std::function<void(const std::wstring& ADeviceID, const std::wstring& ADevicePath)>;

// The result of the feature transfers when no interface was wanted (or none could be listed).
inline constexpr DWORD kNoInterfaceWanted = ERROR_NOT_FOUND;

// Create it on the thread that runs the message loop (the main thread) and call it from there.
// With FastOnData false, reports are delivered on that thread by a synchronous call from the
// reader, so that thread must keep processing messages while readers run. Set the handlers before
// starting readers. Destruction stops every reader and waits for it; never destroy the component
// from inside one of its handlers.
class TuiHIDData {
 public:
  // Reads the configured IDs from "config.ini" beside the program.
  TuiHIDData();
  // Reads the configured IDs from the given options file.
  explicit TuiHIDData(const std::wstring& configFile);
  ~TuiHIDData();
  TuiHIDData(const TuiHIDData&) = delete;
  TuiHIDData& operator=(const TuiHIDData&) = delete;

  // Raise OnData and OnParsedData on the reader thread instead of the main thread.
  std::atomic<bool> FastOnData{false};
  TuiHIDDataReceived OnData;
  TuiHIDParsedDataReceived OnParsedData;
  TuiHIDDeviceNotConnected OnDeviceNotConnected;
  // Kept for the component's user; no operation reads it.
  std::wstring DeviceID;

  // Starts one reader on every present interface with the usage pair that passes the read rule
  // for `HIDID` ("*": any configured ID). Earlier readers keep running; each report is then
  // delivered once per reader.
  void HidFindAndReadDevice(USAGE_AND_PAGE UsageAndPage, const std::wstring& HIDID);
  // Stops every reader of this component and returns when they have ended, delivering on this
  // thread the reports they still hand over meanwhile.
  void HidStopRead();

  // Output report: DATASIZE counts the payload after the report ID; DATASIZE + 1 bytes are
  // written to every wanted interface whose output report length is at least DATASIZE. True when
  // at least one write succeeded. `ReportData` is not changed.
  bool HidFindAndWriteDevice(const THIDDataParam& ReportData);
  // As above on every interface with the usage pair, whatever its IDs; DATASIZE includes the
  // report ID byte.
  bool HidFindAndWriteDeviceBYHID(const THIDDataParam& ReportData);
  // Feature report of DATASIZE bytes (report ID included) from every wanted interface whose
  // feature report length is at least DATASIZE; the last successful one is copied into
  // ReportData.Data. 0 when the last transfer succeeded, else its system error code;
  // kNoInterfaceWanted when no interface was wanted.
  DWORD HidFindAndGetFeatureReport(THIDDataParam& ReportData);
  // Feature report of DATASIZE bytes (report ID included) to every wanted interface; results as
  // above. ReportData.DeviceHandle receives the handle value last used (closed on return).
  DWORD HidFindAndSetFeatureReport(THIDDataParam& ReportData);
  // True when at least one interface passes the transfer rule and has the usage pair.
  bool IsDeviceExist(const THIDDataParam& ReportData);

  // The configured hardware IDs, in file order; read once at creation.
  const IdList& GetHIDDeviceList() const { return FHidDeviceList; }
  void SetUsageAndPage(USAGE_AND_PAGE AUsageAndPage) { FUsageAndPage = AUsageAndPage; }
  USAGE_AND_PAGE GetUsageAndPage() const { return FUsageAndPage; }
  const GUID& HidGuid() const { return FHidGuid; }

  // Readers whose thread still runs.
  std::size_t RunningReaders() const;
  // How often the readers of this component have woken from their wait, in total (diagnostics:
  // an idle reader does not wake at all).
  std::uint64_t ReaderWakeups() const;

 private:
  friend class TuiHidDeviceReadThread;

  void Init(const std::wstring& configFile);
  void LoadIncludeHIDDeviceList(const std::wstring& configFile);
  // Hands a completed report to the handlers on the right thread; false when a handler failed.
  bool Deliver(TuiHidDeviceReadThread& reader);
  // Ends and frees readers: all of them, or only those whose thread has already ended.
  void StopReaders(bool all);
  // The search of a transfer: the record's usage pair, the transfer rule on its DeviceID (unless
  // every interface counts), and a report of the transfer's kind that holds DATASIZE bytes.
  SearchRequest TransferRequest(const THIDDataParam& ReportData, USHORT HIDP_CAPS::*reportLength,
                                bool useIdRule) const;

  HidApi api_;
  GUID FHidGuid = kHidInterfaceClass;
  IdList FHidDeviceList;
  USAGE_AND_PAGE FUsageAndPage{0, 0};
  // Hands the readers' reports to the main thread (its window is of class
  // "TuiHIDDataDelivery").
  win32::UiHandoff handoff_;
  std::vector<std::unique_ptr<TuiHidDeviceReadThread>> readers_;
  // Readers whose report the main thread is delivering right now (nested deliveries included);
  // they cannot be waited for from inside their own delivery.
  std::vector<const TuiHidDeviceReadThread*> delivering_;
  std::atomic<std::uint64_t> endedReaderWakeups_{0};
};

}  // namespace hid
