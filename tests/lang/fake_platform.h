// A scripted operating system for the language runtime, with a temporary program folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lang/platform.h"
#include "lang/store.h"

namespace langtest {

// Each instance owns a new folder under the system temp directory and removes it when destroyed.
// The public fields are the scripted answers that the overrides return, and tests may change them
// between calls.
class FakePlatform : public lang::LanguagePlatform {
 public:
  FakePlatform() {
    // The folder name joins two random_device draws, so fakes that exist at the same time get
    // separate folders. create_directories throws if the folder cannot be made.
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() /
              ("lang-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
  }
  ~FakePlatform() override {
    // The error_code overload of remove_all keeps the destructor from throwing. A folder that
    // cannot be removed is left behind without any report.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::vector<lang::LocaleEntry> SupportedLocales() override { return locales; }
  std::uint16_t SystemDefaultLangId() override { return langId; }
  std::u16string UserLanguageAbbreviation() override { return languageAbbreviation; }
  std::u16string UserCountryAbbreviation() override { return countryAbbreviation; }
  // Appending an empty component adds a trailing separator, so callers can put a file name
  // straight after the returned folder.
  std::u16string ProgramFolder() override { return (folder_ / "").u16string(); }
  std::vector<std::uint8_t> EmbeddedStore() override { return embedded; }
  // Every message is kept in order, which lets tests count how many times a problem was reported.
  void Trace(std::u16string_view text) override { traces.emplace_back(text); }

  // Puts a "ui.local" with these bytes into the program folder.
  void WriteLocalFile(const std::vector<std::uint8_t>& bytes) {
    // A failed write throws, so the test stops instead of running without the file.
    if (!lang::WriteFileBytes((folder_ / "ui.local").u16string(), bytes)) {
      throw std::runtime_error("cannot write ui.local");
    }
  }
  std::u16string FilePath(const std::u16string& name) const { return (folder_ / name).u16string(); }

  // Each entry pairs a four-digit hex id with its long name; the default langId 0x0409 matches the
  // first entry.
  std::vector<lang::LocaleEntry> locales{{u"0409", u"English (United States)"},
                                         {u"0804", u"Chinese (Simplified, PRC)"}};
  std::uint16_t langId = 0x0409;
  std::u16string languageAbbreviation = u"ENU";
  std::u16string countryAbbreviation = u"USA";
  std::vector<std::uint8_t> embedded;
  std::vector<std::u16string> traces;

 private:
  std::filesystem::path folder_;
};

// A store from (id, lines) pairs; lines are source=translation joined by CR LF.
inline std::vector<std::uint8_t> MakeStore(
    const std::u16string& original,
    const std::vector<std::pair<std::u16string, std::u16string>>& langs) {
  // Both the original text and each language's lines pass through StringList::SetText before
  // WriteStore serializes them, so the store holds them as the lists keep them.
  lang::StringList o;
  o.SetText(original);
  std::vector<lang::Language> languages;
  for (const auto& [id, text] : langs) {
    lang::Language l{id, {}};
    l.translations.SetText(text);
    languages.push_back(std::move(l));
  }
  return lang::WriteStore(o, languages);
}

}  // namespace langtest
