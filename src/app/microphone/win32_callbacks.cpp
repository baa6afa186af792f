#include "app/microphone/win32_callbacks.h"

namespace app {

void MicrophoneNotifications::PostStateChange() noexcept {
  const HWND window = stateWindow.load();
  if (!window || statePosted.exchange(true)) return;
  // A full queue or a window that is gone: the next notification tries again.
  if (!::PostMessageW(window, stateMessage.load(), 0, 0)) statePosted = false;
}

HRESULT STDMETHODCALLTYPE
TMyEndpointVolumeCallback::OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA /*pNotify*/) {
  state_->FVolumeUpdating = true;
  // The main thread reads the state itself; the notification's copy may already be stale.
  state_->PostStateChange();
  state_->FVolumeUpdating = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DefaultCaptureWatcher::OnDefaultDeviceChanged(EDataFlow flow,
                                                                        ERole /*role*/,
                                                                        LPCWSTR /*deviceId*/) {
  // Any role: the next toggle asks for the multimedia default again, which costs little.
  if (flow == eCapture) {
    state_->DefaultCaptureChanged = true;
    state_->PostStateChange();
  }
  return S_OK;
}

}  // namespace app
