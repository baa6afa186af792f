// The microphone mute toggle: Core Audio on Windows NT 6.0 and later, the multimedia mixer
// before. Lives on the monitor window's (main) thread for the window's whole life.
#pragma once

#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/microphone/win32_callbacks.h"
#include "app/dispatch/ports.h"

namespace app {

class Microphone final : public HostActions {
 public:
  // Makes the device enumerator; the default creates the system's MMDeviceEnumerator.
  using EnumeratorFactory = std::function<HRESULT(IMMDeviceEnumerator** out)>;

  // Core Audio on Windows NT 6.0 and later, the mixer on older systems.
  Microphone();
  // Core Audio through the given enumerator.
  explicit Microphone(EnumeratorFactory createEnumerator);
  // Unregisters the notifications; destroy on the thread that used it.
  ~Microphone() override;
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;

  // Prepares the default capture endpoint and its change notification (nothing when it is
  // prepared already, or before NT 6.0). Failures leave the endpoint unprepared and are
  // otherwise silent; the next toggle tries again.
  void InitMicrophoneEndpoint() noexcept;

  // Reads the current mute state of the current default microphone and writes the opposite,
  // with a trace "Microphone muted" / "Microphone unmuted". Without a microphone nothing
  // happens.
  void MicrophoneMute() noexcept override;

  // From now on, posts `message` (wParam 0, lParam 0) to `window` whenever the mute state of
  // the default microphone may have changed: a toggle, a mute or unmute made elsewhere, a new
  // default microphone. Notifications arriving together are posted once; MutedNow() makes
  // the next one post again. Call it before InitMicrophoneEndpoint.
  void WatchState(HWND window, UINT message) noexcept;

  // The mute state of the current default microphone, resolving it again when it changed;
  // none without a microphone or when the state cannot be read. On the main thread.
  std::optional<bool> MutedNow() noexcept;

  // True while Core Audio reports a volume or mute change of the endpoint.
  bool VolumeUpdating() const { return notifications_->FVolumeUpdating; }

 private:
  // Forgets the prepared endpoint so that the next use resolves the default device again.
  void DropEndpoint() noexcept;
  void ToggleMixer();
  void ToggleEndpoint();

  enum class ComState { kNotTried, kOwned, kNotOwned };

  const bool useCoreAudio_;
  // The mixer has no change notification here: the state the last toggle wrote.
  std::optional<bool> mixerMuted_;
  EnumeratorFactory createEnumerator_;
  ComState com_ = ComState::kNotTried;
  std::shared_ptr<MicrophoneNotifications> notifications_;

  Microsoft::WRL::ComPtr<IMMDeviceEnumerator> FMMDevEnum;
  Microsoft::WRL::ComPtr<IMMDevice> FMMDev;
  Microsoft::WRL::ComPtr<IAudioEndpointVolume> FEndpoint;
  Microsoft::WRL::ComPtr<IAudioEndpointVolumeCallback> volumeCallback_;
  Microsoft::WRL::ComPtr<IMMNotificationClient> deviceWatcher_;
};

}  // namespace app
