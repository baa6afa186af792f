// Arbitrary reports (id, claimed size, bytes) through the intake, and every key it posts
// through the key handler: nothing is read past the report, a posted key is either a button
// (exactly its bit set), a profile or the refused 19/20, and only 19/20 are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "app/dispatch/reports.h"
#include "app/dispatch/handlers.h"

namespace {

struct Sink : app::ProfileSource,
              app::HostActions,
              app::ProfileIdStore,
              app::ConfigProgramPort,
              app::MonitorWindowPort,
              app::LanguageApplier {
  std::vector<std::uint8_t> keys;
  std::uint16_t code = 0;

  std::uint16_t FunctionCodeOf(std::size_t button) const override {
    if (button >= app::kProgrammableButtonCount) std::abort();
    return code;
  }
  void LoadProfileGroupSettingInfoFromRegistry() override {}
  void LoadAllProfileInfoFromRegistry() override {}
  void LoadCurrentProfileInfoFromRegistry() override {}
  std::u16string ProfileRegFolder() const override { return {}; }
  void MicrophoneMute() override {}
  bool WriteProfileID(std::uint32_t value) override {
    if (value >= app::kProfileCount) std::abort();
    return true;
  }
  void PostDeviceEvent(std::uint8_t) override {}
  void SendProfileSelected(std::uint8_t profile) override {
    if (profile >= app::kProfileCount) std::abort();
  }
  void PostDeviceKey(std::uint8_t index, std::int32_t) override { keys.push_back(index); }
  void Trace(std::u16string_view) override {}
  void ApplyLanguage() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t reportId = data[0];
  const std::uint16_t code = data[1];
  std::size_t claimed = data[2] | (data[3] << 8);
  data += 4;
  size -= 4;
  if (claimed > size) claimed = size;
  // An exact copy, so that any read past the claimed size is caught.
  const std::vector<std::uint8_t> report(data, data + claimed);

  Sink sink;
  sink.code = code;
  app::ReportIntake intake(sink, sink);
  intake.OnData(reportId, report.empty() ? nullptr : report.data(), report.size());
  if (sink.keys.size() > 1) std::abort();

  app::MonitorMessageHandlers handlers(sink, sink, sink, sink, sink);
  for (const std::uint8_t key : sink.keys) {
    if (reportId == app::kButtonReportId) {
      const std::uint32_t mask = report[0] | (report[1] << 8) | (report[2] << 16);
      if (mask != (1u << key)) std::abort();
    }
    const bool refused = key == 19 || key == 20;
    try {
      handlers.OnDeviceKey(key, 1);
      if (refused) std::abort();
    } catch (const std::out_of_range&) {
      if (!refused) std::abort();
    }
  }
  return 0;
}
