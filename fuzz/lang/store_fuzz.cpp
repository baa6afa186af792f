// The language store reader on arbitrary bytes (a "ui.local" beside the program can be any file),
// and its round trip: whatever it accepts must write back and read again to the same store, and
// the second write must repeat the first byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lang/store.h"
#include "lang/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lang::StoreContent first;
  if (lang::ReadStore(data, size, first) != lang::StoreStatus::kOk) return 0;
  const auto written = lang::WriteStore(first.original, first.languages);
  lang::StoreContent second;
  if (lang::ReadStore(written.data(), written.size(), second) != lang::StoreStatus::kOk)
    std::abort();
  if (!(second == first)) std::abort();
  if (lang::WriteStore(second.original, second.languages) != written) std::abort();
  // A value found forwards must also be found backwards, as a dictionary being removed does.
  for (const auto& language : first.languages) {
    for (const auto& text : first.original.Lines()) {
      const auto value = language.translations.Value(text);
      if (!value.empty() && !language.translations.NameOfValue(value)) std::abort();
    }
  }
  return 0;
}
