// The PO reader on arbitrary bytes (a translator's file comes from other tools), and what the
// tool does with a file it accepts: the messages write back to a file that reads to the same
// messages, and importing them into a language gives a store that writes and reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lang/tool/design_model.h"
#include "lang/tool/po_file.h"
#include "lang/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto first = lang::ReadPo(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok()) return 0;
  std::u16string error;
  const std::string written =
      lang::WritePo({u"0407", u"German", u"de_DE", {}}, first.messages, &error);
  if (written.empty() || !error.empty()) std::abort();
  const auto second = lang::ReadPo(written);
  if (!second.ok() || second.messages.size() != first.messages.size()) std::abort();
  for (std::size_t i = 0; i < first.messages.size(); ++i) {
    const auto& a = first.messages[i];
    const auto& b = second.messages[i];
    if (a.source != b.source || a.translation != b.translation || a.fuzzy != b.fuzzy) {
      std::abort();
    }
  }

  lang::LanguageDesign design({{u"0407", u"German"}});
  design.Open({});
  const int tab = design.AddLanguage(0);
  lang::ImportMessages(design, tab, first.messages);
  const lang::StoreContent store = design.BuildStore();
  const auto bytes = lang::WriteStore(store.original, store.languages);
  lang::StoreContent back;
  if (lang::ReadStore(bytes.data(), bytes.size(), back) != lang::StoreStatus::kOk) std::abort();
  if (!(back == store)) std::abort();
  return 0;
}
