/*
 * Tests app::Microphone, which toggles the mute of the default capture endpoint, and the mixer
 * mute functions. One test uses the machine's real endpoint and checks only the traced states; the
 * FakeAudio tests inject a fake Core Audio layer through the factory lambda given to Microphone.
 * FakeEnumerator hands out its default capture FakeDevice, whose Activate returns that device's
 * FakeVolume; both keep registered callbacks in vectors, so tests can check registration and fire
 * notifications as Core Audio would. StateWindow collects the notices Microphone posts after
 * WatchState, and MutedNow reports the state they announce. Mixer tests save and restore the
 * speakers line and expect no messages.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <audioclient.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/microphone/win32_toggle.h"
#include "app/microphone/win32_mixer.h"
#include "win32_host_trace_capture.h"
#include "win32/com_object.h"

namespace {

using Microsoft::WRL::ComPtr;

// ---- The real Core Audio endpoint (under Wine: a PulseAudio null source) ----
// Wine keeps the mute state per IAudioEndpointVolume object, so another handle on the device
// does not see the toggle's writes; the toggle's traces name the state it wrote.

TEST(SystemMicrophone, EachToggleWritesTheOppositeAndTwoRestoreTheState) {
  // Traces from MicrophoneMute name the state written; lines are captured while the microphone
  // lives in the inner block.
  host_test::TraceCapture traces;
  {
    app::Microphone microphone;
    microphone.InitMicrophoneEndpoint();
    for (int i = 0; i < 4; ++i) microphone.MicrophoneMute();
  }
  std::vector<std::string> states;
  for (const auto& line : traces.lines) {
    // rfind with position 0 matches only lines starting with "Microphone".
    if (line.rfind("Microphone", 0) == 0) states.push_back(line);
  }
  ASSERT_EQ(states.size(), 4u) << "the test environment provides a default microphone";
  // The start state is unknown, so the first trace sets the parity: if it is "unmuted", indexes 1
  // and 3 must read "muted" and 0 and 2 "unmuted".
  const bool mutedFirst = states[0] == "Microphone muted";
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i], (i % 2 == 0) == mutedFirst ? "Microphone muted" : "Microphone unmuted")
        << i;
  }
}

// ---- A fake audio layer, for what the test machine cannot do: devices that come and go ----

class FakeVolume final : public win32::ComObject<IAudioEndpointVolume> {
 public:
  BOOL muted = FALSE;
  // A failure code here makes GetMute fail without writing its output.
  HRESULT getMuteResult = S_OK;
  int setMuteCalls = 0;
  // Callbacks currently registered; the vector holds a reference to each.
  std::vector<ComPtr<IAudioEndpointVolumeCallback>> callbacks;

  HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback* c) override {
    // AddRef gives the stored ComPtr a reference of its own, which Adopt takes over.
    c->AddRef();
    callbacks.push_back(win32::Adopt<IAudioEndpointVolumeCallback>(c));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* c) override {
    // Removes the first matching entry; a callback not registered gives E_INVALIDARG.
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
      if (it->Get() == c) {
        callbacks.erase(it);
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetMute(WINBOOL* m) override {
    if (FAILED(getMuteResult)) return getMuteResult;
    *m = muted;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMute(WINBOOL m, LPCGUID) override {
    ++setMuteCalls;
    muted = m;
    return S_OK;
  }
  // A mute or unmute made by another program (the sound settings, a headset's switch): Core
  // Audio tells every registered callback.
  void SetMuteElsewhere(bool m) {
    muted = m;
    // Only bMuted and a single channel are set; the other fields stay zero.
    AUDIO_VOLUME_NOTIFICATION_DATA data{};
    data.bMuted = m;
    data.nChannels = 1;
    for (auto& c : callbacks) c->OnNotify(&data);
  }
  // Volume levels are not modelled; these members return E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(FLOAT, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(FLOAT, LPCGUID) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(FLOAT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(FLOAT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, FLOAT, LPCGUID) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, FLOAT, LPCGUID) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, FLOAT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, FLOAT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolumeRange(FLOAT*, FLOAT*, FLOAT*) override { return E_NOTIMPL; }
};

class FakeDevice final : public win32::ComObject<IMMDevice> {
 public:
  // One volume per device, so every Activate returns the same object and its mute state and
  // callbacks persist across activations.
  ComPtr<FakeVolume> volume = win32::Adopt<FakeVolume>(new FakeVolume);

  HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** out) override {
    // Only IAudioEndpointVolume can be activated; the out-pointer gets its own reference.
    if (iid != __uuidof(IAudioEndpointVolume)) return E_NOINTERFACE;
    volume->AddRef();
    *out = static_cast<IAudioEndpointVolume*>(volume.Get());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
  // The device always reports itself active.
  HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
    *state = DEVICE_STATE_ACTIVE;
    return S_OK;
  }
};

class FakeEnumerator final : public win32::ComObject<IMMDeviceEnumerator> {
 public:
  ComPtr<FakeDevice> defaultCapture;  // none: no microphone
  std::vector<ComPtr<IMMNotificationClient>> clients;
  // Counts every GetDefaultAudioEndpoint call, failed ones included.
  int defaultLookups = 0;

  // A new default microphone, announced the way Core Audio does it.
  void ChangeDefault(ComPtr<FakeDevice> device, EDataFlow flow = eCapture) {
    // Only a capture change replaces the default, but every client hears the notice either way; an
    // empty ComPtr announces that no microphone remains.
    if (flow == eCapture) defaultCapture = device;
    for (auto& c : clients) c->OnDefaultDeviceChanged(flow, eMultimedia, L"{fake}");
  }

  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole,
                                                    IMMDevice** out) override {
    ++defaultLookups;
    *out = nullptr;
    // The output is cleared first, so a failed lookup leaves null.
    if (flow != eCapture || !defaultCapture) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    defaultCapture->AddRef();
    *out = defaultCapture.Get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE
  RegisterEndpointNotificationCallback(IMMNotificationClient* c) override {
    c->AddRef();
    clients.push_back(win32::Adopt<IMMNotificationClient>(c));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  UnregisterEndpointNotificationCallback(IMMNotificationClient* c) override {
    for (auto it = clients.begin(); it != clients.end(); ++it) {
      if (it->Get() == c) {
        clients.erase(it);
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
};

// Wraps a freshly created fake in a ComPtr through Adopt.
template <class T>
ComPtr<T> Make() {
  return win32::Adopt<T>(new T);
}

struct FakeAudio : ::testing::Test {
  // Fresh fakes for each test; the default microphone starts empty.
  ComPtr<FakeEnumerator> enumerator = Make<FakeEnumerator>();
  ComPtr<FakeDevice> builtIn = Make<FakeDevice>();
  ComPtr<FakeDevice> headset = Make<FakeDevice>();

  app::Microphone MakeMicrophone() {
    // The lambda owns a ComPtr to the enumerator, keeping it alive while the microphone holds the
    // factory, and AddRefs the pointer it hands out.
    return app::Microphone([e = enumerator](IMMDeviceEnumerator** out) {
      e->AddRef();
      *out = e.Get();
      return S_OK;
    });
  }
};

// With no default, InitMicrophoneEndpoint and both toggles each look it up, giving 3. Once the
// device is set directly, the next toggle finds it and mutes it from unmuted. Destruction leaves
// no client registered.
TEST_F(FakeAudio, WithoutAMicrophoneNothingHappensUntilOneArrives) {
  {
    app::Microphone microphone = MakeMicrophone();
    microphone.InitMicrophoneEndpoint();
    microphone.MicrophoneMute();
    microphone.MicrophoneMute();
    EXPECT_EQ(enumerator->defaultLookups, 3) << "each toggle tries again";
    enumerator->defaultCapture = builtIn;
    microphone.MicrophoneMute();
    EXPECT_TRUE(builtIn->volume->muted);
  }
  EXPECT_TRUE(enumerator->clients.empty());
}

// The second InitMicrophoneEndpoint neither looks up again nor registers a second callback. A
// render-default notice is ignored, so the toggle unmutes the same endpoint with still one lookup.
// A capture notice moves the toggle to the headset, leaving builtIn with its two SetMute calls and
// no callback.
TEST_F(FakeAudio, ToggleFollowsTheDefaultMicrophone) {
  enumerator->defaultCapture = builtIn;
  app::Microphone microphone = MakeMicrophone();
  microphone.InitMicrophoneEndpoint();
  microphone.InitMicrophoneEndpoint();
  microphone.MicrophoneMute();
  ASSERT_TRUE(builtIn->volume->muted);
  EXPECT_EQ(builtIn->volume->callbacks.size(), 1u);

  enumerator->ChangeDefault(headset, eRender);  // a new speaker changes nothing here
  microphone.MicrophoneMute();
  EXPECT_FALSE(builtIn->volume->muted);
  EXPECT_EQ(enumerator->defaultLookups, 1) << "the prepared endpoint is reused";

  enumerator->ChangeDefault(headset);  // headset plugged in
  microphone.MicrophoneMute();
  EXPECT_TRUE(headset->volume->muted);
  EXPECT_FALSE(builtIn->volume->muted);
  EXPECT_EQ(builtIn->volume->setMuteCalls, 2);
  EXPECT_TRUE(builtIn->volume->callbacks.empty()) << "old endpoint still notifies us";
  EXPECT_EQ(headset->volume->callbacks.size(), 1u);
}

// The state is read through GetMute on every toggle, so a change made directly on the fake decides
// the next write.
TEST_F(FakeAudio, ToggleStartsFromTheStateSetElsewhere) {
  enumerator->defaultCapture = builtIn;
  app::Microphone microphone = MakeMicrophone();
  microphone.MicrophoneMute();
  ASSERT_TRUE(builtIn->volume->muted);
  builtIn->volume->muted = FALSE;  // unmuted in the sound settings meanwhile
  microphone.MicrophoneMute();
  EXPECT_TRUE(builtIn->volume->muted);
  microphone.MicrophoneMute();
  EXPECT_FALSE(builtIn->volume->muted);
}

// AUDCLNT_E_DEVICE_INVALIDATED from GetMute makes the toggle fetch the current default and mute
// that instead; builtIn keeps its single SetMute.
TEST_F(FakeAudio, AnEndpointThatWentAwayIsReplacedByTheCurrentDefault) {
  enumerator->defaultCapture = builtIn;
  app::Microphone microphone = MakeMicrophone();
  microphone.MicrophoneMute();
  // Unplugged without a default-change notice reaching us; the headset is the default now.
  builtIn->volume->getMuteResult = AUDCLNT_E_DEVICE_INVALIDATED;
  enumerator->defaultCapture = headset;
  microphone.MicrophoneMute();
  EXPECT_TRUE(headset->volume->muted);
  EXPECT_EQ(builtIn->volume->setMuteCalls, 1);
}

// When GetMute fails with another error, SetMute is not called.
TEST_F(FakeAudio, AnUnreadableStateIsNotOverwritten) {
  enumerator->defaultCapture = builtIn;
  builtIn->volume->getMuteResult = E_FAIL;
  app::Microphone microphone = MakeMicrophone();
  microphone.MicrophoneMute();
  EXPECT_EQ(builtIn->volume->setMuteCalls, 0);
}

TEST_F(FakeAudio, GoingAwayUnregistersAndLateNotificationsAreHarmless) {
  enumerator->defaultCapture = builtIn;
  // Holds a reference so the callback object outlives the microphone.
  ComPtr<IAudioEndpointVolumeCallback> late;
  {
    app::Microphone microphone = MakeMicrophone();
    microphone.InitMicrophoneEndpoint();
    ASSERT_EQ(builtIn->volume->callbacks.size(), 1u);
    ASSERT_EQ(enumerator->clients.size(), 1u);
    late = builtIn->volume->callbacks.front();
    // A null notification is accepted with S_OK and leaves VolumeUpdating false.
    EXPECT_EQ(late->OnNotify(nullptr), S_OK);
    EXPECT_FALSE(microphone.VolumeUpdating());
  }
  EXPECT_TRUE(builtIn->volume->callbacks.empty());
  EXPECT_TRUE(enumerator->clients.empty());
  // Core Audio may still deliver a notification it had started.
  EXPECT_EQ(late->OnNotify(nullptr), S_OK);
}

// A message-only window that counts the state notices posted to it.
class StateWindow {
 public:
  // A message number chosen by the test for the state notices.
  static constexpr UINT kMessage = WM_APP + 7;
  StateWindow() {
    // HWND_MESSAGE makes a message-only window; the predefined STATIC class needs no registration.
    hwnd_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
  }
  ~StateWindow() { ::DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }
  // Notices posted since the last call (removed from the queue).
  int Take() {
    // Filtering on this window and kMessage counts only state notices and leaves other queued
    // messages alone.
    int n = 0;
    MSG msg;
    while (::PeekMessageW(&msg, hwnd_, kMessage, kMessage, PM_REMOVE)) ++n;
    return n;
  }

 private:
  HWND hwnd_ = nullptr;
};

// Each step must post exactly one notice, even three notifications in a row, and MutedNow must
// then give that step's state; nullopt stands for no microphone. Initialising before any change
// posts nothing.
TEST_F(FakeAudio, StateChangesAreNoticedOnceAndReadOnTheMainThread) {
  StateWindow window;
  ASSERT_NE(window.get(), nullptr);
  enumerator->defaultCapture = builtIn;
  app::Microphone microphone = MakeMicrophone();
  microphone.WatchState(window.get(), StateWindow::kMessage);
  microphone.InitMicrophoneEndpoint();
  EXPECT_EQ(microphone.MutedNow(), false);
  EXPECT_EQ(window.Take(), 0);

  // A labelled action with the MutedNow value expected after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::optional<bool> state;
  };
  const std::vector<Step> steps = {
      {"toggle", [&] { microphone.MicrophoneMute(); }, true},
      {"unmuted elsewhere", [&] { builtIn->volume->SetMuteElsewhere(false); }, false},
      {"a burst of notifications",
       [&] {
         for (bool m : {true, false, true}) builtIn->volume->SetMuteElsewhere(m);
       },
       true},
      {"a muted headset becomes the default",
       [&] {
         headset->volume->muted = TRUE;
         enumerator->ChangeDefault(headset);
       },
       true},
      {"the headset's own switch", [&] { headset->volume->SetMuteElsewhere(false); }, false},
      {"the microphone is gone", [&] { enumerator->ChangeDefault(ComPtr<FakeDevice>()); },
       std::nullopt},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(window.Take(), 1) << step.what;
    EXPECT_EQ(microphone.MutedNow(), step.state) << step.what;
  }
  // The first microphone no longer tells us anything.
  builtIn->volume->SetMuteElsewhere(true);
  EXPECT_EQ(window.Take(), 0);
  EXPECT_TRUE(builtIn->volume->callbacks.empty());
}

// A change before WatchState posts nothing, and a notification arriving after the microphone is
// destroyed posts nothing either.
TEST_F(FakeAudio, NothingIsPostedBeforeWatchingOrAfterTheMicrophoneWent) {
  StateWindow window;
  enumerator->defaultCapture = builtIn;
  ComPtr<IAudioEndpointVolumeCallback> late;
  {
    app::Microphone microphone = MakeMicrophone();
    microphone.InitMicrophoneEndpoint();
    builtIn->volume->SetMuteElsewhere(true);
    EXPECT_EQ(window.Take(), 0);
    microphone.WatchState(window.get(), StateWindow::kMessage);
    ASSERT_EQ(builtIn->volume->callbacks.size(), 1u);
    late = builtIn->volume->callbacks.front();
  }
  // A notification Core Audio had under way when the microphone went.
  EXPECT_EQ(late->OnNotify(nullptr), S_OK);
  EXPECT_EQ(window.Take(), 0);
}

// ---- The multimedia mixer. Under Wine, mixer 0 is a playback mixer: its speakers line keeps
// a written mute state, its wave-out line takes one without keeping it, and it has no
// microphone or synthesizer line. ----

TEST(Mixer, SpeakersMuteStateReadsBack) {
  std::vector<std::wstring> shown;
  const app::MixerMessage record = [&](const wchar_t* text) { shown.emplace_back(text); };
  // The current state is saved and written back at the end, so the test leaves the mixer as it
  // found it.
  const bool original = app::GetMixerMute(app::kMixerSpeakers, record);
  // Mute, unmute, mute again: each write must succeed and read back as written.
  for (const std::uint8_t value : {1, 0, 1}) {
    ASSERT_TRUE(app::SetMixerMute(app::kMixerSpeakers, value, record));
    EXPECT_EQ(app::GetMixerMute(app::kMixerSpeakers, record), value != 0);
  }
  app::SetMixerMute(app::kMixerSpeakers, original ? 1 : 0, record);
  EXPECT_TRUE(shown.empty());
}

TEST(Mixer, MissingLinesReadAsNotMutedWithoutAMessage) {
  std::vector<std::wstring> shown;
  const app::MixerMessage record = [&](const wchar_t* text) { shown.emplace_back(text); };
  // Set returns false and Get reads false for lines the mixer lacks, with nothing passed to the
  // message callback.
  for (const int selector : {app::kMixerMicrophone, app::kMixerSynthesizer}) {
    EXPECT_FALSE(app::SetMixerMute(selector, 1, record)) << selector;
    EXPECT_FALSE(app::GetMixerMute(selector, record)) << selector;
  }
  EXPECT_TRUE(shown.empty());
}

TEST(Mixer, SelectorOutsideTheLineTableIsRefused) {
  int shown = 0;
  const app::MixerMessage count = [&](const wchar_t*) { ++shown; };
  // -1 and 4 both throw std::out_of_range before any message is shown.
  for (const int selector : {-1, 4}) {
    EXPECT_THROW(app::GetMixerMute(selector, count), std::out_of_range);
    EXPECT_THROW(app::SetMixerMute(selector, 1, count), std::out_of_range);
  }
  EXPECT_EQ(shown, 0);
}

}  // namespace
