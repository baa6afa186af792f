// The About window's picture: the background, the texts and the two picture buttons drawn into
// a 32-bit premultiplied ARGB bitmap for a layered window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/about/layout.h"
#include "app/win32_gdi.h"

namespace app {

// The texts as shown (already translated).
struct AboutTexts {
  std::wstring Label1, Label2, Label3, Label4, TextWeb, BtnOK;
};

class AboutPicture {
 public:
  AboutPicture();  // throws std::runtime_error when the bitmap cannot be made
  ~AboutPicture();
  AboutPicture(const AboutPicture&) = delete;
  AboutPicture& operator=(const AboutPicture&) = delete;

  void Render(const AboutTexts& texts, ButtonState ok, ButtonState goWeb);

  // A memory DC holding the bitmap, for UpdateLayeredWindow.
  HDC dc() const { return dc_.get(); }
  // Premultiplied 0xAARRGGBB at (x, y) of the scene; 0 outside it.
  std::uint32_t Pixel(int x, int y) const;

 private:
  UniqueDc dc_;
  UniqueGdi<HBITMAP> bitmap_;
  std::uint32_t* bits_ = nullptr;  // owned by bitmap_
  HGDIOBJ oldBitmap_ = nullptr;
};

}  // namespace app
