// Diagnostic traces to the system debugger output.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

inline void Trace(const std::wstring& text) {
  ::OutputDebugStringW(text.c_str());
}

}  // namespace win32
