// Timings of the microphone toggle on the default capture device.
//   microphone_bench.exe [toggles]   (run under Wine with the test environment's null source)
// Prints median and 99th percentile in microseconds for
//   - a toggle on the prepared endpoint (what a mute button costs),
//   - resolving the default endpoint again before each toggle (the alternative to watching for
//     default-device changes),
//   - a fresh Microphone and two toggles (window creation plus first presses; two keep the state).
#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/microphone/win32_toggle.h"
#include "app/microphone/win32_callbacks.h"
#include "bench_timing.h"
#include "win32/com_object.h"

namespace {

void Measure(const char* name, int runs, const std::function<void()>& once) {
  for (int i = 0; i < runs / 10 + 2; ++i) once();  // warm up
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    const bench::Stopwatch watch;
    once();
    times.push_back(watch.ElapsedUs());
  }
  std::printf("%-34s median %9.1f us   p99 %9.1f us   (n=%d)\n", name,
              bench::Percentile(times, 0.5), bench::Percentile(times, 0.99), runs);
}

}  // namespace

int main(int argc, char** argv) {
  const int toggles = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                  __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf())))) {
      std::puts("no MMDeviceEnumerator");
      return 1;
    }
    {
      Microsoft::WRL::ComPtr<IMMDevice> probe;
      if (enumerator->GetDefaultAudioEndpoint(eCapture, eMultimedia,
                                              probe.ReleaseAndGetAddressOf()) != S_OK) {
        std::puts("no default capture device");
        return 1;
      }
    }

    app::Microphone microphone;
    microphone.InitMicrophoneEndpoint();
    Measure("toggle, prepared endpoint", toggles, [&] { microphone.MicrophoneMute(); });

    auto notifications = std::make_shared<app::MicrophoneNotifications>();
    Measure("toggle, endpoint resolved each time", toggles, [&] {
      Microsoft::WRL::ComPtr<IMMDevice> device;
      Microsoft::WRL::ComPtr<IAudioEndpointVolume> endpoint;
      if (enumerator->GetDefaultAudioEndpoint(eCapture, eMultimedia,
                                              device.ReleaseAndGetAddressOf()) != S_OK ||
          device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                           reinterpret_cast<void**>(endpoint.ReleaseAndGetAddressOf())) != S_OK) {
        std::abort();
      }
      auto callback = win32::Adopt<IAudioEndpointVolumeCallback>(
          new app::TMyEndpointVolumeCallback(notifications));
      endpoint->RegisterControlChangeNotify(callback.Get());
      BOOL muted = FALSE;
      endpoint->GetMute(&muted);
      endpoint->SetMute(!muted, nullptr);
      endpoint->UnregisterControlChangeNotify(callback.Get());
    });

    Measure("default endpoint lookup + GetId", toggles, [&] {
      Microsoft::WRL::ComPtr<IMMDevice> device;
      LPWSTR id = nullptr;
      if (enumerator->GetDefaultAudioEndpoint(eCapture, eMultimedia,
                                              device.ReleaseAndGetAddressOf()) != S_OK ||
          device->GetId(&id) != S_OK) {
        std::abort();
      }
      ::CoTaskMemFree(id);
    });

    Measure("new Microphone + two toggles", std::max(10, toggles / 10), [] {
      app::Microphone fresh;
      fresh.InitMicrophoneEndpoint();
      fresh.MicrophoneMute();
      fresh.MicrophoneMute();  // leave the state as it was
    });
  }
  ::CoUninitialize();
  return 0;
}
