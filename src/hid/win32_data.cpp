/*
 * Every operation here runs a SearchInterfaces pass over present HID interfaces, filtered by the
 * configured ID list, the usage pair and, for transfers, a report-length test. It then reads from,
 * writes to or starts a reader on each match. Readers live in readers_ and hand each report back
 * through Deliver, either on their own thread or synchronously through handoff_ on the main
 * thread. delivering_ records which readers are mid-delivery, so StopReaders never waits for a
 * thread that is blocked on the very call doing the waiting. Wakeups of freed readers are folded
 * into endedReaderWakeups_ so that ReaderWakeups keeps counting them.
 */
#include "hid/win32_data.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "base/exception_text.h"
#include "hid/device_id_list.h"
#include "hid/win32_read_thread.h"
#include "win32/debug_trace.h"
#include "win32/ini_file.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace hid {

namespace {

constexpr wchar_t kDeliveryWindowClass[] = L"TuiHIDDataDelivery";

void TraceHandlerFailure() noexcept {
  win32::Trace(L"HID reader ended by an error in a handler: " +
               win32::FromUtf8(base::CurrentExceptionText()));
}

}  // namespace

TuiHIDData::TuiHIDData() : handoff_(kDeliveryWindowClass) {
  Init(win32::ProgramFolder() + L"config.ini");
}

TuiHIDData::TuiHIDData(const std::wstring& configFile) : handoff_(kDeliveryWindowClass) {
  Init(configFile);
}

void TuiHIDData::Init(const std::wstring& configFile) {
  // Without a complete API FHidGuid keeps its default, and every search returns nothing anyway.
  if (api_.complete()) api_.GetHidGuid(&FHidGuid);
  LoadIncludeHIDDeviceList(configFile);
}

TuiHIDData::~TuiHIDData() {
  StopReaders(true);
}

void TuiHIDData::LoadIncludeHIDDeviceList(const std::wstring& configFile) {
  const std::wstring section = win32::ToWide(kIncludeHidDeviceListSection);
  const win32::IniFile ini(configFile);
  // Each key that ReadConfiguredIds asks for is looked up in that section of the options file.
  FHidDeviceList = ReadConfiguredIds([&](std::u16string_view key) {
    return win32::FromWide(ini.ReadString(section.c_str(), win32::ToWide(key).c_str()));
  });
}

// On either path a throwing handler is traced here and turned into false.
bool TuiHIDData::Deliver(TuiHidDeviceReadThread& reader) {
  try {
    if (FastOnData.load()) {
      reader.DeliverReports();
      return true;
    }
    // Blocks until the main thread has run the handlers: the next read is issued only
    // afterwards.
    return handoff_.Call([&] {
      delivering_.push_back(&reader);
      // Done removes the entry even when DeliverReports throws. With nested deliveries of one
      // reader, erasing any one of its equal entries keeps the count right.
      struct Done {
        std::vector<const TuiHidDeviceReadThread*>& list;
        const TuiHidDeviceReadThread* reader;
        ~Done() { list.erase(std::find(list.begin(), list.end(), reader)); }
      } done{delivering_, &reader};
      reader.DeliverReports();
    });
  } catch (...) {
    TraceHandlerFailure();
    return false;
  }
}

void TuiHIDData::HidFindAndReadDevice(USAGE_AND_PAGE UsageAndPage, const std::wstring& HIDID) {
  StopReaders(false);  // collect readers that ended by themselves (device removed)
  const std::u16string id = win32::FromWide(HIDID);
  SearchRequest request;
  // The rule is tested on the hardware IDs before the interface is opened.
  request.idRule = [&](const IdList& ids) { return ReadRuleMatches(FHidDeviceList, ids, id); };
  request.wanted = UsageAndPage;
  request.openFlags = FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL;
  // The search's handle closes when the callback returns; the reader gets only the path.
  SearchInterfaces(api_, FHidGuid, request, [&](const FoundInterface& found) {
    // An interface with no hardware IDs gets an empty device ID.
    std::wstring firstId =
        found.hardwareIds.empty() ? std::wstring() : win32::ToWide(found.hardwareIds.front());
    auto reader = TuiHidDeviceReadThread::Start(*this, api_, std::move(firstId), found.path);
    // A null reader is dropped; the interface is still counted by the search.
    if (reader) readers_.push_back(std::move(reader));
  });
}

void TuiHIDData::HidStopRead() {
  StopReaders(true);
}

void TuiHIDData::StopReaders(bool all) {
  // Take the readers out first: handlers run while waiting may start or stop readers themselves.
  std::vector<std::unique_ptr<TuiHidDeviceReadThread>> ending;
  for (auto it = readers_.begin(); it != readers_.end();) {
    // A reader whose delivery called this cannot be waited for here: it ends once that delivery
    // returns, and is collected later.
    const bool inOwnDelivery =
        std::find(delivering_.begin(), delivering_.end(), it->get()) != delivering_.end();
    if (all) (*it)->Stop(inOwnDelivery);
    // With all false, only readers whose thread has ended are taken; with all true, every reader
    // not mid-delivery is taken.
    if (!inOwnDelivery && (all || (*it)->Ended())) {
      ending.push_back(std::move(*it));
      it = readers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& reader : ending) {
    // Waits until the reader has ended, or has only its cancelled reads left to wait for: the
    // stop then returns without them, and the reader frees itself once they are back.
    const HANDLE waits[] = {reader->ThreadHandle(), reader->OnlyCancelledReadsLeft()};
    // which is the index of the handle that signalled: 0 the thread, 1 the cancelled-reads handle.
    const DWORD which = handoff_.JoinServing(waits, 2);
    // Added before the reader may be freed, so the total never drops.
    endedReaderWakeups_ += reader->Wakeups();
    if (which == 1) reader = TuiHidDeviceReadThread::Detach(std::move(reader));
  }
}

std::size_t TuiHIDData::RunningReaders() const {
  return static_cast<std::size_t>(std::count_if(
      readers_.begin(), readers_.end(), [](const auto& reader) { return !reader->Ended(); }));
}

std::uint64_t TuiHIDData::ReaderWakeups() const {
  std::uint64_t total = endedReaderWakeups_;
  for (const auto& reader : readers_) total += reader->Wakeups();
  return total;
}

bool TuiHIDData::IsDeviceExist(const THIDDataParam& ReportData) {
  const std::u16string id = win32::FromWide(ReportData.DeviceID);
  SearchRequest request;
  // This uses the transfer rule with no length test; the empty action leaves only the count.
  request.idRule = [&](const IdList& ids) { return TransferRuleMatches(FHidDeviceList, ids, id); };
  request.wanted = ReportData.UsageAndPage;
  return SearchInterfaces(api_, FHidGuid, request, [](const FoundInterface&) {}) > 0;
}

namespace {

// WriteFile of `size` bytes from the record's report ID on; success only when the system set no
// error either.
bool WriteReport(HANDLE device, const THIDDataParam& param, DWORD size) {
  ::SetLastError(0);
  DWORD written = 0;
  const BOOL ok = ::WriteFile(device, &param.Data.ReportID, size, &written, nullptr);
  return ok && ::GetLastError() == 0;
}

// A failed transfer whose library left no error code must not read as success.
DWORD FailureCode() {
  const DWORD error = ::GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

}  // namespace

SearchRequest TuiHIDData::TransferRequest(const THIDDataParam& ReportData,
                                          USHORT HIDP_CAPS::*reportLength, bool useIdRule) const {
  SearchRequest request;
  if (useIdRule) {
    // The ID is converted once and captured by value, so the rule does not depend on ReportData
    // afterwards.
    request.idRule = [this, id = win32::FromWide(ReportData.DeviceID)](const IdList& ids) {
      return TransferRuleMatches(FHidDeviceList, ids, id);
    };
  }
  request.wanted = ReportData.UsageAndPage;
  // Example: an OutputReportByteLength of 65 passes DATASIZE 64; DATASIZE 66 skips that interface.
  request.extraTest = [reportLength, size = ReportData.Data.DATASIZE](const HIDP_CAPS& caps) {
    return caps.*reportLength >= size;
  };
  return request;
}

bool TuiHIDData::HidFindAndWriteDevice(const THIDDataParam& ReportData) {
  const DWORD size = ReportData.Data.DATASIZE;
  const SearchRequest request =
      TransferRequest(ReportData, &HIDP_CAPS::OutputReportByteLength, true);
  bool result = false;
  // The length test bounds DATASIZE by a 16-bit length, so DATASIZE + 1 stays in the buffer.
  SearchInterfaces(api_, FHidGuid, request, [&](const FoundInterface& found) {
    if (WriteReport(found.handle, ReportData, size + 1)) result = true;
  });
  return result;
}

bool TuiHIDData::HidFindAndWriteDeviceBYHID(const THIDDataParam& ReportData) {
  const DWORD size = ReportData.Data.DATASIZE;
  const SearchRequest request =
      TransferRequest(ReportData, &HIDP_CAPS::OutputReportByteLength, false);
  bool result = false;
  SearchInterfaces(api_, FHidGuid, request, [&](const FoundInterface& found) {
    // Here DATASIZE already includes the report ID byte, so exactly DATASIZE bytes are written.
    if (WriteReport(found.handle, ReportData, size)) result = true;
  });
  return result;
}

DWORD TuiHIDData::HidFindAndGetFeatureReport(THIDDataParam& ReportData) {
  const DWORD size = ReportData.Data.DATASIZE;
  const SearchRequest request =
      TransferRequest(ReportData, &HIDP_CAPS::FeatureReportByteLength, true);
  // Each matching interface overwrites result. If the first succeeds and the second fails, the
  // second's error code is returned.
  DWORD result = kNoInterfaceWanted;
  std::vector<std::uint8_t> scratch;
  SearchInterfaces(api_, FHidGuid, request, [&](const FoundInterface& found) {
    // The buffer is refilled for each interface, so bytes from an earlier read never carry over.
    // Byte 0 carries the requested report ID.
    scratch.assign(65536, 0);
    scratch[0] = ReportData.Data.ReportID;
    ::SetLastError(0);
    if (api_.GetFeature(found.handle, scratch.data(), size)) {
      // Copies DATASIZE bytes starting at ReportID, so the ID byte and the payload after it are
      // both overwritten.
      std::copy(scratch.begin(), scratch.begin() + size, &ReportData.Data.ReportID);
      result = ERROR_SUCCESS;
    } else {
      result = FailureCode();
    }
  });
  return result;
}

DWORD TuiHIDData::HidFindAndSetFeatureReport(THIDDataParam& ReportData) {
  const DWORD size = ReportData.Data.DATASIZE;
  const SearchRequest request =
      TransferRequest(ReportData, &HIDP_CAPS::FeatureReportByteLength, true);
  DWORD result = kNoInterfaceWanted;
  SearchInterfaces(api_, FHidGuid, request, [&](const FoundInterface& found) {
    // The value is kept in 32 bits and set before the transfer, so it is recorded even when the
    // transfer fails.
    ReportData.DeviceHandle =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(found.handle));
    ::SetLastError(0);
    result = api_.SetFeature(found.handle, &ReportData.Data.ReportID, size) ? ERROR_SUCCESS
                                                                            : FailureCode();
  });
  return result;
}

}  // namespace hid
