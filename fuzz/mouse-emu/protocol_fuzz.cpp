// Control texts and reports as they arrive from another process: parsing must hold for any
// bytes, and what parses must survive formatting again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hid_model.h"
#include "protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto line : mouse_emu::SplitLines(text)) {
    if (const auto info = mouse_emu::ParseInterface(line)) {
      if (mouse_emu::FormatInterface(*mouse_emu::ParseInterface(
              mouse_emu::FormatInterface(*info))) != mouse_emu::FormatInterface(*info)) {
        std::abort();
      }
      // Any accepted description yields a model whose button parsing stays in the report.
      const auto model = mouse_emu::MakeModel(*info);
      mouse_emu::Bytes report(info->inputReportLength, 0xFF);
      if (!report.empty()) report[0] = info->buttonReportId;
      mouse_emu::UsagePair list[8];
      std::uint32_t n = 8;
      mouse_emu::GetUsages(model, mouse_emu::kInput, 0, list, &n, report.data(),
                           static_cast<std::uint32_t>(report.size()));
    }
  }
  if (const auto bytes = mouse_emu::FromHex(text)) {
    if (mouse_emu::FromHex(mouse_emu::ToHex(*bytes)) != bytes) std::abort();
  }
  return 0;
}
