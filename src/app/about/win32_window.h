// The About window: the monitor window shown as a borderless layered picture with the version
// texts, an "OK" button that hides it again and a picture that opens the web site.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/about/layout.h"
#include "app/about/win32_picture.h"
#include "lang/dictionary.h"

namespace app {

class AboutWindow : public lang::Translatable {
 public:
  // `window` is the monitor window, which becomes the About window while shown.
  explicit AboutWindow(HWND window);
  ~AboutWindow() override;

  // Shows the window and brings it to the front.
  void Show();
  // "OK": hides the window again.
  void BtnOKClick();
  // The web picture: opens the address shown in TextWeb.
  void BtnGoWebClick();

  bool Visible() const;

  // Pointer messages of the window; true when handled.
  bool HandleMouse(UINT message, WPARAM wparam, LPARAM lparam);

  // Sets the texts again in the current language and redraws.
  void Retranslate() override;

  const AboutTexts& Texts() const { return shown_; }

 private:
  void Redraw();
  void Click(SceneButton button);

  HWND window_;
  std::unique_ptr<AboutPicture> picture_;  // made when first shown
  ButtonTracker buttons_;
  bool trackingLeave_ = false;
  AboutTexts source_;  // the texts as designed
  AboutTexts shown_;   // the texts in the current language
};

}  // namespace app
