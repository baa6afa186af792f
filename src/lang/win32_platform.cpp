#include "lang/win32_platform.h"

#include <windows.h>

#include <cwchar>

#include "win32/debug_trace.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace lang {

namespace {

// A locale value as text; empty when the locale has none.
std::u16string LocaleText(LCID lcid, LCTYPE type) {
  const int size = ::GetLocaleInfoW(lcid, type, nullptr, 0);
  if (size <= 1) return {};
  std::wstring buffer(static_cast<std::size_t>(size), L'\0');
  const int n = ::GetLocaleInfoW(lcid, type, buffer.data(), size);
  if (n <= 1) return {};
  buffer.resize(static_cast<std::size_t>(n - 1));  // without the terminator
  return win32::FromWide(buffer);
}

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

// EnumSystemLocalesW passes no context to its callback, so the list being filled is reached
// through this pointer, set only for the duration of one enumeration on this thread.
thread_local std::vector<LocaleEntry>* threadLocales = nullptr;

BOOL CALLBACK CollectLocale(LPWSTR text) {
  LCID lcid = static_cast<LCID>(std::wcstoul(text, nullptr, 16));
  LocaleEntry entry;
  entry.id = LocaleText(lcid, LOCALE_ILANGUAGE);
  // Ids are compared exactly with upper-case ones such as GetOSDefaultLang gives.
  for (auto& c : entry.id) c = AsciiUpper(c);
  entry.name = LocaleText(lcid, LOCALE_SLANGUAGE);
  if (!entry.id.empty() && threadLocales) threadLocales->push_back(std::move(entry));
  return TRUE;
}

}  // namespace

std::vector<LocaleEntry> Win32LanguagePlatform::SupportedLocales() {
  std::vector<LocaleEntry> locales;
  threadLocales = &locales;
  ::EnumSystemLocalesW(CollectLocale, LCID_SUPPORTED);
  threadLocales = nullptr;
  return locales;
}

std::uint16_t Win32LanguagePlatform::SystemDefaultLangId() {
  return ::GetSystemDefaultLangID();
}

std::u16string Win32LanguagePlatform::UserLanguageAbbreviation() {
  return LocaleText(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME);
}

std::u16string Win32LanguagePlatform::UserCountryAbbreviation() {
  return LocaleText(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME);
}

std::u16string Win32LanguagePlatform::ProgramFolder() {
  return win32::FromWide(win32::ProgramFolder());
}

std::vector<std::uint8_t> Win32LanguagePlatform::EmbeddedStore() {
  return LoadEmbeddedStoreBytes();
}

void Win32LanguagePlatform::Trace(std::u16string_view text) {
  win32::Trace(win32::ToWide(text));
}

std::vector<std::uint8_t> LoadEmbeddedStoreBytes() {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, kStoreResourceName, RT_RCDATA);
  if (!info) return {};
  const DWORD size = ::SizeofResource(module, info);
  HGLOBAL loaded = ::LoadResource(module, info);
  if (!loaded || size == 0) return {};
  // Resource memory belongs to the module and needs no freeing.
  const auto* data = static_cast<const std::uint8_t*>(::LockResource(loaded));
  if (!data) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

std::unique_ptr<TuiLanguage> CreateWin32Language(Component* owner, std::u16string name) {
  return std::make_unique<TuiLanguage>(owner, std::make_shared<Win32LanguagePlatform>(),
                                       std::move(name));
}

}  // namespace lang
