#include "support/win32_emulated_mouse.h"

#include <dbt.h>

#include "default_mouse.h"
#include "device_notice.h"
#include "server.h"
#include "win32/library.h"

namespace test_support {
namespace {

std::wstring Widen(const std::string& s) {
  return std::wstring(s.begin(), s.end());
}

EmulatedInterface FromInfo(const mouse_emu::InterfaceInfo& i) {
  EmulatedInterface e;
  for (const auto& id : i.hardwareIds) e.hardwareIds.push_back(Widen(id));
  e.usagePage = i.usagePage;
  e.usage = i.usage;
  e.inputReportLength = i.inputReportLength;
  e.outputReportLength = i.outputReportLength;
  e.featureReportLength = i.featureReportLength;
  e.vendorId = i.vendorId;
  e.productId = i.productId;
  e.versionNumber = i.versionNumber;
  e.buttonReportId = i.buttonReportId;
  e.buttonByteOffset = i.buttonByteOffset;
  e.buttonCount = i.buttonCount;
  e.plugged = i.plugged;
  return e;
}

// Texts outside printable ASCII are replaced by a blank, which the server refuses.
mouse_emu::InterfaceInfo ToInfo(const EmulatedInterface& e) {
  mouse_emu::InterfaceInfo i;
  for (const auto& id : e.hardwareIds) {
    std::string s;
    for (wchar_t c : id) s += (c > 0x20 && c < 0x7F) ? static_cast<char>(c) : ' ';
    i.hardwareIds.push_back(s);
  }
  i.usagePage = e.usagePage;
  i.usage = e.usage;
  i.inputReportLength = e.inputReportLength;
  i.outputReportLength = e.outputReportLength;
  i.featureReportLength = e.featureReportLength;
  i.vendorId = e.vendorId;
  i.productId = e.productId;
  i.versionNumber = e.versionNumber;
  i.buttonReportId = e.buttonReportId;
  i.buttonByteOffset = e.buttonByteOffset;
  i.buttonCount = e.buttonCount;
  i.plugged = e.plugged;
  return i;
}

}  // namespace

EmulatedInterface VendorInterface() {
  return FromInfo(mouse_emu::VendorInterface());
}
EmulatedInterface PointerInterface() {
  return FromInfo(mouse_emu::PointerInterface());
}
std::vector<EmulatedInterface> DefaultMouse() {
  return {VendorInterface(), PointerInterface()};
}

Bytes ButtonReport(unsigned index) {
  return mouse_emu::ButtonReport(index);
}
Bytes ButtonReleaseReport() {
  return mouse_emu::ButtonReleaseReport();
}
Bytes ProfileReport(std::uint8_t p) {
  return mouse_emu::ProfileReport(p);
}
Bytes EventReport(std::uint8_t value) {
  return mouse_emu::EventReport(value);
}

struct EmulatedMouse::Impl {
  explicit Impl(std::vector<mouse_emu::InterfaceInfo> list) : server(std::move(list)) {}
  mouse_emu::Server server;
};

EmulatedMouse::EmulatedMouse(std::vector<EmulatedInterface> interfaces) {
  std::vector<mouse_emu::InterfaceInfo> list;
  for (const auto& e : interfaces) list.push_back(ToInfo(e));
  impl_ = std::make_unique<Impl>(std::move(list));
}

EmulatedMouse::~EmulatedMouse() = default;

bool EmulatedMouse::running() const {
  return impl_->server.running();
}

bool EmulatedMouse::ReplacementLibrariesActive() {
  for (const wchar_t* name : {L"setupapi.dll", L"hid.dll"}) {
    const auto lib = win32::Library::LoadFromSystemFolder(name);
    if (!lib.Proc<BOOL(WINAPI*)()>("MouseEmuReplacement")) return false;
  }
  return true;
}

std::size_t EmulatedMouse::size() const {
  return impl_->server.size();
}

std::wstring EmulatedMouse::DevicePath(std::size_t iface) const {
  const auto list = impl_->server.Interfaces();
  return iface < list.size() ? Widen(list[iface].devicePath) : std::wstring();
}

std::size_t EmulatedMouse::SendInputReport(std::size_t iface, const Bytes& report) {
  return impl_->server.SendInputReport(iface, report);
}

std::size_t EmulatedMouse::OpenHandles(std::size_t iface) const {
  return impl_->server.OpenHandles(iface);
}

bool EmulatedMouse::WaitForOpenHandles(std::size_t iface, std::size_t count,
                                       DWORD timeoutMs) const {
  return impl_->server.WaitForOpenHandles(iface, count, timeoutMs);
}

// The notices go out from the calling thread, so that windows of the test's own thread get
// them at once instead of waiting for a message loop.
bool EmulatedMouse::Unplug(std::size_t iface) {
  if (!impl_->server.Unplug(iface)) return false;
  mouse_emu::SendInterfaceNotice(DBT_DEVICEREMOVECOMPLETE, DevicePath(iface));
  mouse_emu::SendNodesChanged();
  return true;
}

bool EmulatedMouse::Plug(std::size_t iface) {
  if (!impl_->server.Plug(iface)) return false;
  mouse_emu::SendInterfaceNotice(DBT_DEVICEARRIVAL, DevicePath(iface));
  mouse_emu::SendNodesChanged();
  return true;
}

bool EmulatedMouse::plugged(std::size_t iface) const {
  return impl_->server.plugged(iface);
}

std::vector<Bytes> EmulatedMouse::OutputReports(std::size_t iface) const {
  return impl_->server.OutputReports(iface);
}

bool EmulatedMouse::WaitForOutputReports(std::size_t iface, std::size_t count,
                                         DWORD timeoutMs) const {
  return impl_->server.WaitForOutputReports(iface, count, timeoutMs);
}

std::vector<Bytes> EmulatedMouse::FeatureReportsSet(std::size_t iface) const {
  return impl_->server.FeatureReportsSet(iface);
}

void EmulatedMouse::SetFeatureReport(std::size_t iface, const Bytes& report) {
  impl_->server.SetFeatureReport(iface, report);
}

}  // namespace test_support
