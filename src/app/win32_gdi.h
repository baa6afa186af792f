// Owning wrappers for the GDI objects the About picture draws with.
#pragma once

#include <windows.h>

#include "win32/handle.h"

namespace app {

template <class H>
using UniqueGdi = win32::UniqueGdiObject<H>;
using UniqueDc = win32::UniqueMemoryDc;

// Selects `object` into `dc` for the life of this object, then puts the previous one back.
class SelectIn {
 public:
  SelectIn(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  SelectIn(const SelectIn&) = delete;
  SelectIn& operator=(const SelectIn&) = delete;
  ~SelectIn() { ::SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace app
