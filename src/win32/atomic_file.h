// Writing a whole file so that a failure at any point (a full disk, a lost power supply, a
// process ended half-way) leaves either the old file or the new one, never a truncated mix.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace win32 {

// Writes `size` bytes from `data` to a new temporary file in the folder of `path`, flushes it to
// the disk, then puts it in place of `path` in one step (replacing an existing file). Returns 0,
// or the system error code of the step that failed; on failure the temporary file is removed
// and `path` is as it was. The folder must exist.
DWORD WriteFileAtomically(const std::wstring& path, const void* data, size_t size);

}  // namespace win32
