// What the language runtime needs from the operating system, behind an interface so that the
// runtime itself stays free of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// One supported system locale: its language id as four upper-case hexadecimal digits ("0409")
// and its display name ("English (United States)").
struct LocaleEntry {
  std::u16string id;
  std::u16string name;
};

class LanguagePlatform {
 public:
  virtual ~LanguagePlatform() = default;

  // The supported system locales, in enumeration order.
  virtual std::vector<LocaleEntry> SupportedLocales() = 0;
  // The system default language id (e.g. 0x0409).
  virtual std::uint16_t SystemDefaultLangId() = 0;
  // The user default locale's abbreviated language name ("ENU") and country name ("USA").
  virtual std::u16string UserLanguageAbbreviation() = 0;
  virtual std::u16string UserCountryAbbreviation() = 0;
  // The program's folder, ending with its separator; "ui.local" is looked for there.
  virtual std::u16string ProgramFolder() = 0;
  // The store that comes with the program itself; empty when there is none.
  virtual std::vector<std::uint8_t> EmbeddedStore() = 0;
  // A diagnostic trace.
  virtual void Trace(std::u16string_view text) = 0;
};

}  // namespace lang
