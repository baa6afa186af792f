/*
 * Implements the Platform interface on Windows. It covers registry reads and writes through
 * RegKey, whole-file reads that retry while another process holds the file, and atomic file
 * writes. It also gives the local clock, the language id, the documents folder and the options
 * from the config file whose path the object holds. File failures become a StorageError whose text
 * joins the action, the quoted path and the system's message for the error code. Registry outcomes
 * come back as status values instead, except for a binary value whose bytes cannot be fetched.
 */
#include "profile/win32_platform.h"

#include <windows.h>
#include <shlobj.h>

#include "profile/win32_config_file.h"
#include "profile/date_time.h"
#include "profile/errors.h"
#include "profile/options.h"
#include "win32/atomic_file.h"
#include "win32/debug_trace.h"
#include "win32/handle.h"
#include "win32/module_path.h"
#include "win32/reg_key.h"
#include "win32/wide.h"

namespace profile {
namespace {

// The root constants are the predefined HKEY values, so the number itself serves as the handle.
HKEY RootHandle(std::uint32_t root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (n > 0 && text) message = win32::FromWide(std::wstring_view(text, n));
  if (text) ::LocalFree(text);
  // Trailing line breaks, blanks and periods are removed because ThrowFileError places this text
  // after its own ". ".
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  if (message.empty()) return "system error " + std::to_string(code);
  return ToUtf8(message);
}

// Produces texts such as: Cannot open file "C:\p.pfd". followed by the system's message for the
// code.
[[noreturn]] void ThrowFileError(const char* what, const std::u16string& path, DWORD code) {
  throw StorageError(std::string(what) + " \"" + ToUtf8(path) + "\". " + SystemMessage(code));
}

}  // namespace

RegReadResult Win32Platform::ReadRegistryValue(std::uint32_t root, const std::u16string& keyPath,
                                               const std::u16string& name) {
  RegReadResult r;
  // Read access only: the user may be allowed to read a key without being allowed to write it,
  // and such a key still holds the user's settings.
  const auto key = win32::RegKey::Open(RootHandle(root), win32::ToWide(keyPath), KEY_READ);
  // A key that cannot be opened leaves the default status KeyNotOpened.
  if (!key) return r;
  const std::wstring nameW = win32::ToWide(name);
  const auto info = key.Query(nameW);
  if (!info) {
    r.status = RegReadResult::ValueMissing;
    return r;
  }
  r.status = RegReadResult::Found;
  switch (info->type) {
    // Text and number values are reported by their kind alone, with data left empty; only other
    // types have their bytes read.
    case REG_SZ:
      r.kind = RegValueKind::Text;
      return r;
    case REG_EXPAND_SZ:
      r.kind = RegValueKind::ExpandText;
      return r;
    case REG_DWORD:
      r.kind = RegValueKind::Number32;
      return r;
    default:
      break;
  }
  auto bytes = key.ReadBytes(nameW);
  // The missing-key and missing-value cases come back as statuses, but this case throws.
  if (!bytes) throw StorageError("Failed to get data for '" + ToUtf8(name) + "'");
  r.data = std::move(*bytes);
  return r;
}

RegWriteStatus Win32Platform::WriteRegistryBinary(std::uint32_t root, const std::u16string& keyPath,
                                                  const std::u16string& name,
                                                  const std::vector<std::uint8_t>& data) {
  const std::wstring path = win32::ToWide(keyPath);
  const auto key = win32::RegKey::Create(RootHandle(root), path, KEY_SET_VALUE);
  if (!key) {
    // A key that exists but refuses writing is a failed write, not a missing place to write.
    return win32::RegKey::Open(RootHandle(root), path, KEY_READ) ? RegWriteStatus::WriteFailed
                                                                 : RegWriteStatus::KeyNotOpened;
  }
  // The registry call takes a DWORD length, so a larger blob is reported as a failed write rather
  // than cut.
  if (data.size() > MAXDWORD) return RegWriteStatus::WriteFailed;
  // An empty blob is written as a zero-length binary value.
  const LSTATUS rc = key.WriteBinary(win32::ToWide(name), data.empty() ? nullptr : data.data(),
                                     static_cast<DWORD>(data.size()));
  return rc == ERROR_SUCCESS ? RegWriteStatus::Written : RegWriteStatus::WriteFailed;
}

bool Win32Platform::FileExists(const std::u16string& path) {
  return !path.empty() && win32::FileExists(win32::ToWide(path));
}

bool Win32Platform::FolderExists(const std::u16string& path) {
  return !path.empty() && win32::FolderExists(win32::ToWide(path));
}

// CreateDirectoryW also fails when the folder already exists, so false does not mean the folder is
// missing.
bool Win32Platform::CreateFolder(const std::u16string& path) {
  return !path.empty() && ::CreateDirectoryW(win32::ToWide(path).c_str(), nullptr) != FALSE;
}

std::vector<std::uint8_t> Win32Platform::ReadWholeFile(const std::u16string& path) {
  // Another program (the configuration program at logon, say) may be writing the file just now;
  // it is read once that program lets go, and counts as unreadable only when it holds on longer.
  const std::wstring name = win32::ToWide(path);
  win32::UniqueHandle file;
  // Makes up to kLockedFileAttempts opens, kLockedFileRetryMs apart, but only while the error is a
  // sharing or lock violation. Any other error, such as a missing file, throws on the first
  // attempt.
  for (int attempt = 0;; ++attempt) {
    // Sharing only reading stops other processes from opening the file for writing while this
    // handle is open.
    file.reset(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) break;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || attempt + 1 >= kLockedFileAttempts)
      ThrowFileError("Cannot open file", path, error);
    ::Sleep(kLockedFileRetryMs);
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size))
    ThrowFileError("Cannot read file", path, ::GetLastError());
  // Checked before the buffer is allocated, so an oversized file is refused without being read.
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxBlobFileSize) {
    throw StorageError("Cannot read file \"" + ToUtf8(path) + "\". It is " +
                       std::to_string(size.QuadPart) + " bytes, too large for a profile");
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  // ReadFile may return fewer bytes than asked for, so the loop resumes at done until the buffer
  // is full or a read returns nothing.
  while (done < data.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), data.data() + done, static_cast<DWORD>(data.size() - done), &got,
                    nullptr)) {
      ThrowFileError("Cannot read file", path, ::GetLastError());
    }
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  // Drops any unfilled tail so the result holds exactly the bytes read.
  data.resize(done);
  return data;
}

void Win32Platform::WriteWholeFile(const std::u16string& path,
                                   const std::vector<std::uint8_t>& data) {
  // Never in place: a failure half-way would leave a truncated profile that no start can use.
  const DWORD error = win32::WriteFileAtomically(win32::ToWide(path), data.data(), data.size());
  // The message comes from the error code that was returned, not from GetLastError.
  if (error != ERROR_SUCCESS) ThrowFileError("Cannot create file", path, error);
}

double Win32Platform::Now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  // Milliseconds are kept, so 12:00:00.000 gives a fraction of exactly 0.5.
  return EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

std::uint16_t Win32Platform::SystemDefaultLangId() {
  return ::GetSystemDefaultLangID();
}

std::u16string Win32Platform::DocumentsFolder() {
  LPITEMIDLIST pidl = nullptr;
  // Any failure gives an empty path, which the interface defines as an unknown folder.
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &pidl)) || !pidl) return {};
  wchar_t path[MAX_PATH + 1] = {};
  const BOOL ok = ::SHGetPathFromIDListW(pidl, path);
  ::CoTaskMemFree(pidl);
  if (!ok) return {};
  path[MAX_PATH] = L'\0';
  return win32::FromWide(path);
}

TOptionsFromConfigFile Win32Platform::ReadOptions() {
  TOptionsFromConfigFile options = DefaultOptions();
  ReadOptionsFromConfigFile(configFilePath_, options);
  return options;
}

TOtherConfig Win32Platform::ReadOtherOptions() {
  // ReadOtherConfig sets only NoLogo, OfficialWebsite and the help entries. ShowNumLock,
  // ShowCapsLock, ShowScrollLock and ShowLockStatePop therefore always stay 0.
  TOtherConfig other = DefaultOtherConfig();
  ReadOtherConfig(configFilePath_, other);
  return other;
}

void Win32Platform::Trace(const std::u16string& text) {
  win32::Trace(win32::ToWide(text));
}

}  // namespace profile
