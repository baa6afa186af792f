// The language runtime's Windows side: system locales, the user's language, "ui.local" beside the
// program and the store embedded in the executable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/platform.h"
#include "lang/ui_language.h"

namespace lang {

// The resource that carries the program's language store: type RT_RCDATA, this name.
inline constexpr wchar_t kStoreResourceName[] = L"LANGSTORE";

class Win32LanguagePlatform : public LanguagePlatform {
 public:
  std::vector<LocaleEntry> SupportedLocales() override;
  std::uint16_t SystemDefaultLangId() override;
  std::u16string UserLanguageAbbreviation() override;
  std::u16string UserCountryAbbreviation() override;
  std::u16string ProgramFolder() override;
  std::vector<std::uint8_t> EmbeddedStore() override;
  void Trace(std::u16string_view text) override;
};

// The bytes of the LANGSTORE resource of the running executable; empty when it has none.
std::vector<std::uint8_t> LoadEmbeddedStoreBytes();

// The monitor window's language component: "ui.local" from the program's folder, then the
// executable's LANGSTORE store.
std::unique_ptr<TuiLanguage> CreateWin32Language(Component* owner,
                                                 std::u16string name = u"uiLanguage1");

}  // namespace lang
