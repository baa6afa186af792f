// Core Audio notification objects of the microphone. Core Audio calls them on threads of its
// own, so they only write atomic flags in a state they co-own: a call that arrives late, after
// the microphone has gone, still touches live memory.
#pragma once

#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <memory>

#include "win32/com_object.h"

namespace app {

// Written by Core Audio's threads, read by the microphone on the main thread.
struct MicrophoneNotifications {
  // True while an endpoint volume or mute notification is being handled.
  std::atomic<bool> FVolumeUpdating{false};
  // Set when the default capture device changed; the next toggle resolves it again.
  std::atomic<bool> DefaultCaptureChanged{false};

  // Where a possible change of the mute state is posted (no window: nowhere).
  std::atomic<HWND> stateWindow{nullptr};
  std::atomic<UINT> stateMessage{0};
  // True from a post until the main thread reads the state: a burst of notifications (a
  // volume slider being dragged) queues one message, not one per step.
  std::atomic<bool> statePosted{false};

  // Tells the state window that the mute state may have changed. Safe on any thread.
  void PostStateChange() noexcept;
};

// Volume and mute changes of the prepared endpoint.
class TMyEndpointVolumeCallback final : public win32::ComObject<IAudioEndpointVolumeCallback> {
 public:
  explicit TMyEndpointVolumeCallback(std::shared_ptr<MicrophoneNotifications> state)
      : state_(std::move(state)) {}
  HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA pNotify) override;

 private:
  std::shared_ptr<MicrophoneNotifications> state_;
};

// Notices a new default capture device (a headset plugged in, a choice in the sound settings).
class DefaultCaptureWatcher final : public win32::ComObject<IMMNotificationClient> {
 public:
  explicit DefaultCaptureWatcher(std::shared_ptr<MicrophoneNotifications> state)
      : state_(std::move(state)) {}
  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role,
                                                   LPCWSTR deviceId) override;
  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
    return S_OK;
  }

 private:
  std::shared_ptr<MicrophoneNotifications> state_;
};

}  // namespace app
