#include "win32/atomic_file.h"

#include <algorithm>

#include "win32/handle.h"

namespace win32 {

namespace {

// Bytes per WriteFile call: a DWORD count holds any size, but smaller calls keep a failing
// write from having taken a large buffer at once.
constexpr size_t kChunk = 64 * 1024;

std::wstring Hex(DWORD value) {
  wchar_t text[9];
  for (int i = 7; i >= 0; --i, value >>= 4) text[i] = L"0123456789abcdef"[value & 0xF];
  text[8] = L'\0';
  return text;
}

// Creates a file beside `path` that did not exist before, named after it, the process and the
// attempt; its name goes to `temp`.
UniqueHandle CreateTemporaryBeside(const std::wstring& path, std::wstring& temp, DWORD& error) {
  const std::wstring stem = path + L"." + Hex(::GetCurrentProcessId()) + L"-";
  const DWORD start = ::GetTickCount();
  for (DWORD attempt = 0; attempt < 16; ++attempt) {
    temp = stem + Hex(start + attempt) + L".tmp";
    UniqueHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  temp.clear();
  return UniqueHandle();
}

DWORD WriteAll(HANDLE file, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const auto part = static_cast<DWORD>(std::min(size - done, kChunk));
    DWORD put = 0;
    if (!::WriteFile(file, bytes + done, part, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    done += put;
  }
  return ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

DWORD WriteFileAtomically(const std::wstring& path, const void* data, size_t size) {
  if (path.empty() || (data == nullptr && size > 0)) return ERROR_INVALID_PARAMETER;
  std::wstring temp;
  DWORD error = ERROR_SUCCESS;
  UniqueHandle file = CreateTemporaryBeside(path, temp, error);
  if (!file) return error != ERROR_SUCCESS ? error : ERROR_FILE_EXISTS;

  error = WriteAll(file.get(), data, size);
  file.reset();  // closed before the move, or the move fails on it
  // A rename within one folder replaces the old file in one step, and write-through returns only
  // once the new name is on the disk. (ReplaceFileW would keep the old file's attributes, but
  // some of its failures leave neither file under the name.)
  if (error == ERROR_SUCCESS &&
      !::MoveFileExW(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
  }
  if (error != ERROR_SUCCESS) ::DeleteFileW(temp.c_str());
  return error;
}

}  // namespace win32
