#include "app/microphone/win32_toggle.h"

#include <audioclient.h>
#include <versionhelpers.h>

#include <string>

#include "app/microphone/win32_mixer.h"
#include "win32/debug_trace.h"

namespace app {

namespace {

HRESULT CreateSystemEnumerator(IMMDeviceEnumerator** out) {
  return ::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                            __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(out));
}

void TraceNewState(bool muted) {
  win32::Trace(muted ? L"Microphone muted" : L"Microphone unmuted");
}

void TraceFailure(const wchar_t* what, HRESULT hr) {
  wchar_t code[16];
  ::wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(hr));
  win32::Trace(std::wstring(L"Microphone mute not changed: ") + what + L" failed with " + code);
}

}  // namespace

Microphone::Microphone()
    : useCoreAudio_(::IsWindowsVistaOrGreater()),
      createEnumerator_(CreateSystemEnumerator),
      notifications_(std::make_shared<MicrophoneNotifications>()) {}

Microphone::Microphone(EnumeratorFactory createEnumerator)
    : useCoreAudio_(true),
      createEnumerator_(std::move(createEnumerator)),
      notifications_(std::make_shared<MicrophoneNotifications>()) {}

Microphone::~Microphone() {
  // A notification still under way must not post to a window that may be gone.
  notifications_->stateWindow = nullptr;
  DropEndpoint();
  if (FMMDevEnum && deviceWatcher_) {
    FMMDevEnum->UnregisterEndpointNotificationCallback(deviceWatcher_.Get());
  }
  deviceWatcher_.Reset();
  FMMDevEnum.Reset();
  if (com_ == ComState::kOwned) ::CoUninitialize();
}

void Microphone::InitMicrophoneEndpoint() noexcept {
  // Before NT 6.0 the mixer serves; a prepared endpoint stays until it is dropped.
  if (!useCoreAudio_ || FEndpoint) return;
  try {
    if (com_ == ComState::kNotTried) {
      // S_OK and S_FALSE both take a reference on the apartment that the destructor gives back;
      // a thread that is already multithreaded (RPC_E_CHANGED_MODE) can use COM as it is.
      const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      com_ = SUCCEEDED(hr) ? ComState::kOwned : ComState::kNotOwned;
    }
    if (!FMMDevEnum) {
      if (FAILED(createEnumerator_(FMMDevEnum.ReleaseAndGetAddressOf())) || !FMMDevEnum) {
        FMMDevEnum.Reset();
        return;
      }
      auto watcher = win32::Adopt<IMMNotificationClient>(new DefaultCaptureWatcher(notifications_));
      if (SUCCEEDED(FMMDevEnum->RegisterEndpointNotificationCallback(watcher.Get()))) {
        deviceWatcher_ = watcher;
      }
    }
    // A change reported from here on is one this resolution may not have seen yet.
    notifications_->DefaultCaptureChanged = false;

    Microsoft::WRL::ComPtr<IMMDevice> device;
    if (FMMDevEnum->GetDefaultAudioEndpoint(eCapture, eMultimedia,
                                            device.ReleaseAndGetAddressOf()) != S_OK ||
        !device) {
      return;
    }
    Microsoft::WRL::ComPtr<IAudioEndpointVolume> endpoint;
    if (device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                         reinterpret_cast<void**>(endpoint.ReleaseAndGetAddressOf())) != S_OK ||
        !endpoint) {
      return;
    }
    auto callback =
        win32::Adopt<IAudioEndpointVolumeCallback>(new TMyEndpointVolumeCallback(notifications_));
    if (SUCCEEDED(endpoint->RegisterControlChangeNotify(callback.Get()))) {
      volumeCallback_ = callback;
    }
    FMMDev = device;
    FEndpoint = endpoint;
  } catch (...) {
    // Nothing prepared; the next toggle tries again.
  }
}

void Microphone::DropEndpoint() noexcept {
  if (FEndpoint && volumeCallback_) FEndpoint->UnregisterControlChangeNotify(volumeCallback_.Get());
  volumeCallback_.Reset();
  FEndpoint.Reset();
  FMMDev.Reset();
}

void Microphone::WatchState(HWND window, UINT message) noexcept {
  notifications_->stateMessage = message;
  notifications_->stateWindow = window;
}

std::optional<bool> Microphone::MutedNow() noexcept {
  // Cleared first: a change that arrives while this reads posts again.
  notifications_->statePosted = false;
  if (!useCoreAudio_) return mixerMuted_;
  try {
    if (notifications_->DefaultCaptureChanged) DropEndpoint();
    // As for the toggle: a second round only when the endpoint vanished under us.
    for (int round = 0; round < 2; ++round) {
      if (!FEndpoint) InitMicrophoneEndpoint();
      if (!FEndpoint) return std::nullopt;
      BOOL muted = FALSE;
      const HRESULT hr = FEndpoint->GetMute(&muted);
      if (SUCCEEDED(hr)) return muted != FALSE;
      if (hr != AUDCLNT_E_DEVICE_INVALIDATED) return std::nullopt;
      DropEndpoint();
    }
    return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

void Microphone::MicrophoneMute() noexcept {
  try {
    if (useCoreAudio_) {
      ToggleEndpoint();
    } else {
      ToggleMixer();
    }
  } catch (...) {
    // A failed toggle leaves the microphone as it was; the monitor goes on.
  }
}

void Microphone::ToggleMixer() {
  const bool mute = !GetMixerMute(kMixerMicrophone);
  if (SetMixerMute(kMixerMicrophone, mute ? 1 : 0)) {
    TraceNewState(mute);
    mixerMuted_ = mute;
    notifications_->PostStateChange();
  }
}

void Microphone::ToggleEndpoint() {
  if (notifications_->DefaultCaptureChanged) DropEndpoint();
  // A second round only when the endpoint vanished under us (device unplugged): the current
  // default is then another device.
  for (int round = 0; round < 2; ++round) {
    if (!FEndpoint) InitMicrophoneEndpoint();
    if (!FEndpoint) {
      win32::Trace(L"Microphone mute not changed: no default capture device");
      return;
    }
    BOOL muted = FALSE;
    const wchar_t* step = L"GetMute";
    // Without a readable state the toggle cannot know which way to go: no write then.
    HRESULT hr = FEndpoint->GetMute(&muted);
    if (SUCCEEDED(hr)) {
      step = L"SetMute";
      hr = FEndpoint->SetMute(!muted, nullptr);
      if (SUCCEEDED(hr)) {
        TraceNewState(!muted);
        // Not every endpoint notifies its own writer; the state window hears of it anyway.
        notifications_->PostStateChange();
        return;
      }
    }
    if (hr != AUDCLNT_E_DEVICE_INVALIDATED) {
      TraceFailure(step, hr);
      return;
    }
    DropEndpoint();
  }
}

}  // namespace app
