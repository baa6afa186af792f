/*
 * Paints the About scene into a top-down 32-bit DIB section owned by AboutPicture. Render writes
 * the gradient background directly into the bits, draws the frame, logo, texts and buttons through
 * GDI on the memory DC, then rewrites every pixel's alpha from InsideBackground. Direct writes and
 * GDI calls share the same bits, so each switch between them is preceded by GdiFlush, which
 * finishes batched GDI work. Pens, brushes and fonts are made per draw call and held by UniqueGdi.
 */
#include "app/about/win32_picture.h"

#include <stdexcept>

namespace app {

namespace {

using namespace about_layout;

// Rows 0 to 69 take the header gradient, rows 70 to 72 the accent strip, and the remaining rows
// the body gradient.
constexpr int kHeaderHeight = 70;

struct Rgb {
  int r, g, b;
};

std::uint32_t Mix(Rgb a, Rgb b, int num, int den) {
  // This is integer interpolation: Mix(kHeaderTop, kHeaderBottom, 35, 70) gives red 0x3c + (0x2a -
  // 0x3c) * 35 / 70 = 60 - 9 = 51. The result is packed as 0x00RRGGBB, the layout of a 32-bit
  // BI_RGB pixel.
  const auto lerp = [&](int x, int y) { return x + (y - x) * num / den; };
  return static_cast<std::uint32_t>(lerp(a.r, b.r) << 16 | lerp(a.g, b.g) << 8 | lerp(a.b, b.b));
}

COLORREF Color(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

constexpr Rgb kHeaderTop{0x3c, 0x42, 0x4c};
constexpr Rgb kHeaderBottom{0x2a, 0x2f, 0x37};
constexpr Rgb kBodyTop{0x22, 0x26, 0x2c};
constexpr Rgb kBodyBottom{0x12, 0x14, 0x18};
constexpr Rgb kAccent{0xf0, 0x6a, 0x10};
constexpr Rgb kFrame{0x5a, 0x61, 0x6c};
constexpr Rgb kText{0xf2, 0xf2, 0xf2};
constexpr Rgb kSubText{0xc2, 0xc7, 0xce};

UniqueGdi<HFONT> MakeFont(int pixelHeight, bool bold) {
  // The toolkit's sizes are pixel heights of the characters; the font mapper picks a
  // stand-in face where this one is not installed.
  return UniqueGdi<HFONT>(::CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                        FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                        DEFAULT_PITCH | FF_SWISS, L"Myriad Pro"));
}

void FillRoundRect(HDC dc, const Rect& r, int radius, Rgb fill, Rgb frame) {
  UniqueGdi<HBRUSH> brush(::CreateSolidBrush(Color(fill)));
  UniqueGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, Color(frame)));
  SelectIn b(dc, brush.get());
  // The guards are declared after the brush and pen, so C++ destroys them before the objects they
  // select.
  SelectIn p(dc, pen.get());
  ::RoundRect(dc, r.x, r.y, r.x + r.w, r.y + r.h, radius, radius);
}

void DrawText(HDC dc, const std::wstring& text, const Rect& r, int height, bool bold, Rgb color,
              UINT align) {
  UniqueGdi<HFONT> font = MakeFont(height, bold);
  SelectIn f(dc, font.get());
  ::SetTextColor(dc, Color(color));
  RECT rc{r.x, r.y, r.x + r.w, r.y + r.h};
  std::wstring copy = text;  // DrawTextW wants a writable buffer with DT_END_ELLIPSIS
  ::DrawTextW(dc, copy.data(), static_cast<int>(copy.size()), &rc,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A small mouse seen from above, as the header's logo.
void DrawLogo(HDC dc, int x, int y) {
  UniqueGdi<HPEN> pen(::CreatePen(PS_SOLID, 2, Color(kText)));
  UniqueGdi<HBRUSH> body(::CreateSolidBrush(RGB(0x30, 0x35, 0x3d)));
  UniqueGdi<HBRUSH> wheel(::CreateSolidBrush(Color(kAccent)));
  SelectIn p(dc, pen.get());
  {
    SelectIn b(dc, body.get());
    ::RoundRect(dc, x, y, x + 30, y + 44, 28, 28);
  }
  ::MoveToEx(dc, x + 15, y + 1, nullptr);
  ::LineTo(dc, x + 15, y + 18);
  ::MoveToEx(dc, x + 1, y + 18, nullptr);
  ::LineTo(dc, x + 29, y + 18);
  SelectIn b(dc, wheel.get());
  ::RoundRect(dc, x + 12, y + 6, x + 19, y + 15, 6, 6);
}

Rgb ButtonFill(ButtonState s, Rgb normal, Rgb hot, Rgb pressed) {
  switch (s) {
    case ButtonState::Hot:
      return hot;
    case ButtonState::Pressed:
      return pressed;
    case ButtonState::Normal:
      break;
  }
  return normal;
}

// A globe and an arrow: "open the web site".
void DrawGoWeb(HDC dc, ButtonState state) {
  const Rect& r = BtnGoWeb;
  FillRoundRect(dc, r, 10,
                ButtonFill(state, {0xd8, 0x5a, 0x06}, {0xff, 0x7c, 0x22}, {0xa8, 0x44, 0x00}),
                kAccent);
  // A pressed button shifts its picture one pixel right and down.
  const int off = state == ButtonState::Pressed ? 1 : 0;
  const int cx = r.x + 22 + off;
  const int cy = r.y + r.h / 2 + off;
  UniqueGdi<HPEN> pen(::CreatePen(PS_SOLID, 2, Color(kText)));
  SelectIn p(dc, pen.get());
  // The null brush leaves the globe's ellipses as outlines only.
  SelectIn b(dc, ::GetStockObject(NULL_BRUSH));
  ::Ellipse(dc, cx - 10, cy - 10, cx + 11, cy + 11);
  ::Ellipse(dc, cx - 4, cy - 10, cx + 5, cy + 11);
  ::MoveToEx(dc, cx - 10, cy, nullptr);
  ::LineTo(dc, cx + 10, cy);
  UniqueGdi<HBRUSH> white(::CreateSolidBrush(Color(kText)));
  SelectIn w(dc, white.get());
  const int ax = r.x + 44 + off;
  const POINT arrow[] = {{ax, cy - 7}, {ax + 18, cy}, {ax, cy + 7}};
  ::Polygon(dc, arrow, 3);
}

void DrawOK(HDC dc, ButtonState state, const std::wstring& caption) {
  const Rect& r = BtnOK;
  FillRoundRect(dc, r, 8,
                ButtonFill(state, {0x3a, 0x40, 0x4a}, {0x4c, 0x54, 0x60}, {0x26, 0x2a, 0x31}),
                state == ButtonState::Normal ? kFrame : kAccent);
  const int off = state == ButtonState::Pressed ? 1 : 0;
  DrawText(dc, caption, Rect{r.x + off, r.y + off, r.w, r.h}, 13, true, kText, DT_CENTER);
}

}  // namespace

AboutPicture::AboutPicture() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // This is a memory DC compatible with the screen, and the DIB section exposes its pixels through
  // bits.
  dc_.reset(::CreateCompatibleDC(nullptr));
  bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Any failed step throws before the bitmap is selected, and the members already set release
  // their handles.
  if (!dc_ || !bitmap_ || !bits) throw std::runtime_error("cannot create the About picture");
  bits_ = static_cast<std::uint32_t*>(bits);
  // The previous bitmap is kept so that the destructor can select it back before the member
  // destructors delete bitmap_ and dc_.
  oldBitmap_ = ::SelectObject(dc_.get(), bitmap_.get());
}

AboutPicture::~AboutPicture() {
  ::SelectObject(dc_.get(), oldBitmap_);
}

std::uint32_t AboutPicture::Pixel(int x, int y) const {
  if (!ImageMain.Contains(x, y)) return 0;
  ::GdiFlush();
  // Because biHeight is negative, row 0 is the top row, so (x, y) sits at y * kWidth + x.
  return bits_[y * kWidth + x];
}

void AboutPicture::Render(const AboutTexts& texts, ButtonState ok, ButtonState goWeb) {
  HDC dc = dc_.get();
  ::GdiFlush();
  // ImageMain: the background picture.
  for (int y = 0; y < kHeight; ++y) {
    // The flush just before these direct writes keeps pending GDI output from landing on top of
    // them.
    const std::uint32_t c =
        y < kHeaderHeight ? Mix(kHeaderTop, kHeaderBottom, y, kHeaderHeight)
                          : Mix(kBodyTop, kBodyBottom, y - kHeaderHeight, kHeight - kHeaderHeight);
    std::uint32_t* row = bits_ + y * kWidth;
    for (int x = 0; x < kWidth; ++x) row[x] = c;
  }
  for (int y = kHeaderHeight; y < kHeaderHeight + 3; ++y) {
    // Mixing equal ends with num 0 simply packs kAccent as a pixel.
    for (int x = 0; x < kWidth; ++x) bits_[y * kWidth + x] = Mix(kAccent, kAccent, 0, 1);
  }
  ::SetBkMode(dc, TRANSPARENT);
  {
    UniqueGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, Color(kFrame)));
    SelectIn p(dc, pen.get());
    SelectIn b(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, 0, 0, kWidth, kHeight, 2 * kCornerRadius, 2 * kCornerRadius);
  }
  DrawLogo(dc, 28, 13);

  // Rectangle1 has neither fill nor frame; it only places the texts.
  DrawText(dc, texts.Label1, Label1, 16, true, kText, DT_LEFT);
  DrawText(dc, texts.Label2, Label2, 13, false, kSubText, DT_LEFT);
  DrawText(dc, texts.Label3, Label3, 13, false, kSubText, DT_LEFT);
  DrawText(dc, texts.Label4, Label4, 16, true, kText, DT_LEFT);
  DrawText(dc, texts.TextWeb, TextWeb, 13, false, kText, DT_LEFT);
  DrawGoWeb(dc, goWeb);
  DrawOK(dc, ok, texts.BtnOK);

  // GDI leaves the alpha bytes undefined; the picture is opaque inside its rounded outline and
  // fully transparent outside (a layered window cuts those pixels out).
  ::GdiFlush();
  for (int y = 0; y < kHeight; ++y) {
    std::uint32_t* row = bits_ + y * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      // An alpha of 255 leaves the premultiplied colours unchanged, and 0 makes a pixel fully
      // transparent, following InsideBackground's rounded outline exactly.
      row[x] = InsideBackground(x, y) ? (row[x] | 0xff000000u) : 0u;
    }
  }
}

}  // namespace app
