/*
 * Wraps the Win32 calls the translator's tool needs around the lang store. OpenToolStore reads the
 * edited store file and adds the source texts that EmbeddedSourceTexts takes from the monitor
 * executable's RCDATA resource. SaveStore writes the whole content back in one atomic write.
 * PoLanguageOf builds a PO header from a hexadecimal language id using the system's locale data,
 * and ReadWholeFile and ErrorText give the PO commands a size-capped read and readable errors. The
 * functions share no state.
 */
#include "lang/tool/win32_files.h"

#include <cwchar>

#include "lang/win32_platform.h"
#include "win32/atomic_file.h"
#include "win32/handle.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace langtool {

namespace {

// GetLocaleInfoW counts the terminating null and returns 0 on failure: a value such as "de" gives
// n == 3 and a 2-character string, while 0 or 1 gives an empty one.
std::wstring LocaleValue(LCID lcid, LCTYPE type) {
  wchar_t buffer[128] = {};
  const int n = ::GetLocaleInfoW(lcid, type, buffer, 128);
  return n > 1 ? std::wstring(buffer, static_cast<std::size_t>(n - 1)) : std::wstring();
}

// A module loaded as data only: its resources can be read, none of its code runs.
win32::UniqueModule LoadDataModule(const std::wstring& path) {
  return win32::UniqueModule(::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

}  // namespace

lang::StringList EmbeddedSourceTexts(const std::wstring& exe) {
  // The module is released when this function returns, so the resource bytes are parsed into
  // `content` first. Each failed step (no file, no resource, no valid store) yields an empty list.
  const win32::UniqueModule module = LoadDataModule(exe);
  if (!module.get()) return {};
  HRSRC info = ::FindResourceW(module.get(), lang::kStoreResourceName, RT_RCDATA);
  if (!info) return {};
  const DWORD size = ::SizeofResource(module.get(), info);
  HGLOBAL loaded = ::LoadResource(module.get(), info);
  const auto* data = loaded ? static_cast<const std::uint8_t*>(::LockResource(loaded)) : nullptr;
  lang::StoreContent content;
  if (!data || lang::ReadStore(data, size, content) != lang::StoreStatus::kOk) return {};
  return content.original;
}

OpenedStore OpenToolStore(const std::wstring& path) {
  OpenedStore opened;
  // An empty path falls back to "ui.local" in the program folder. A missing file is not a problem,
  // so a first run starts from default content.
  opened.path = path.empty() ? win32::ProgramFolder() + L"ui.local" : path;
  std::vector<std::uint8_t> bytes;
  lang::StoreStatus status = lang::ReadFileBytes(win32::FromWide(opened.path), bytes);
  if (status == lang::StoreStatus::kOk) {
    status = lang::ReadStore(bytes.data(), bytes.size(), opened.content);
  }
  if (status != lang::StoreStatus::kOk && status != lang::StoreStatus::kMissing) {
    opened.problem = win32::ToWide(lang::Describe(status));
  }
  // The monitor's texts are added whether or not the store could be read, so they are still
  // offered on a first run or after a failed read.
  const lang::StringList monitorTexts = EmbeddedSourceTexts(win32::ProgramFolder() + kMonitorExe);
  for (const auto& text : monitorTexts.Lines()) opened.content.original.Add(text);
  return opened;
}

DWORD SaveStore(const std::wstring& path, const lang::StoreContent& content) {
  const auto bytes = lang::WriteStore(content.original, content.languages);
  return win32::WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::vector<lang::LocaleEntry> SystemLocales() {
  return lang::Win32LanguagePlatform().SupportedLocales();
}

lang::PoLanguage PoLanguageOf(const std::wstring& id, const std::wstring& name) {
  lang::PoLanguage language{win32::FromWide(id), win32::FromWide(name), {}, {}};
  // The id is parsed as hexadecimal, and text that is not a number gives 0. With both codes found
  // they are joined by an underscore ("de" and "DE" give "de_DE"). Without an ISO code, isoCode
  // keeps its initial value.
  const auto langid = static_cast<LANGID>(std::wcstoul(id.c_str(), nullptr, 16));
  const LCID lcid = MAKELCID(langid, SORT_DEFAULT);
  const std::wstring iso = LocaleValue(lcid, LOCALE_SISO639LANGNAME);
  const std::wstring country = LocaleValue(lcid, LOCALE_SISO3166CTRYNAME);
  if (!iso.empty())
    language.isoCode = win32::FromWide(country.empty() ? iso : iso + L"_" + country);
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  // The current UTC time as year-month-day hour:minute with a +0000 offset, which fits in 40
  // characters.
  wchar_t date[40];
  std::swprintf(date, 40, L"%04u-%02u-%02u %02u:%02u+0000", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute);
  language.revisionDate = win32::FromWide(date);
  return language;
}

bool ReadWholeFile(const std::wstring& path, std::size_t limit, std::string& out, DWORD& error) {
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    error = ::GetLastError();
    return false;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) {
    error = ::GetLastError();
    return false;
  }
  // The size is checked before anything is allocated, so an oversized file fails unread.
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit) {
    error = ERROR_FILE_TOO_LARGE;
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  // ReadFile may return fewer bytes than asked, so it is called until the buffer is full, and the
  // result is cut to what arrived.
  while (done < bytes.size()) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(bytes.size() - done);
    if (!::ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    if (got == 0) break;  // shrank since its size was taken
    done += got;
  }
  bytes.resize(done);
  out = std::move(bytes);
  return true;
}

std::wstring ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // FormatMessageW allocated the text with LocalAlloc, hence LocalFree.
  std::wstring result = n && text ? std::wstring(text, n) : std::wstring();
  if (text) ::LocalFree(text);
  // Trailing breaks, spaces and periods are trimmed. The code is always included: "<text> (error
  // 5)", or "error 5" alone when the system has no text.
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                             result.back() == L' ' || result.back() == L'.')) {
    result.pop_back();
  }
  wchar_t code[32];
  std::swprintf(code, 32, L"error %lu", static_cast<unsigned long>(error));
  return result.empty() ? std::wstring(code) : result + L" (" + code + L")";
}

}  // namespace langtool
