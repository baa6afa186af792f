#include "app/microphone/win32_mixer.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <optional>
#include <stdexcept>

#include "win32/error_report.h"
#include "win32/library.h"

namespace app {

namespace {

// The multimedia library is not one the system always takes from its own folder, so it is not
// imported (a copy beside the program would stand in for it): it is loaded from the system
// folder on the first use of the mixer, which only systems without Core Audio make.
struct MixerApi {
  MixerApi() : lib(win32::Library::LoadFromSystemFolder(L"winmm.dll")) {
    GetNumDevs = lib.Proc<decltype(GetNumDevs)>("mixerGetNumDevs");
    Open = lib.Proc<decltype(Open)>("mixerOpen");
    Close = lib.Proc<decltype(Close)>("mixerClose");
    GetLineInfo = lib.Proc<decltype(GetLineInfo)>("mixerGetLineInfoW");
    GetLineControls = lib.Proc<decltype(GetLineControls)>("mixerGetLineControlsW");
    GetControlDetails = lib.Proc<decltype(GetControlDetails)>("mixerGetControlDetailsW");
    SetControlDetails = lib.Proc<decltype(SetControlDetails)>("mixerSetControlDetails");
  }
  bool complete() const {
    return GetNumDevs && Open && Close && GetLineInfo && GetLineControls && GetControlDetails &&
           SetControlDetails;
  }

  win32::Library lib;
  UINT(WINAPI* GetNumDevs)() = nullptr;
  MMRESULT(WINAPI* Open)(LPHMIXER, UINT, DWORD_PTR, DWORD_PTR, DWORD) = nullptr;
  MMRESULT(WINAPI* Close)(HMIXER) = nullptr;
  MMRESULT(WINAPI* GetLineInfo)(HMIXEROBJ, LPMIXERLINEW, DWORD) = nullptr;
  MMRESULT(WINAPI* GetLineControls)(HMIXEROBJ, LPMIXERLINECONTROLSW, DWORD) = nullptr;
  MMRESULT(WINAPI* GetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD) = nullptr;
  MMRESULT(WINAPI* SetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD) = nullptr;
};

// Loaded once for the process and kept: mixer calls come from the main thread only, but the
// library stays valid for any caller.
const MixerApi& Mixer() {
  static const MixerApi api;
  return api;
}

// The sizes the mixer API expects in cbStruct/cbmxctrl/cbDetails.
static_assert(sizeof(MIXERLINEW) == 280);
static_assert(sizeof(MIXERLINECONTROLSW) == 24);
static_assert(sizeof(MIXERCONTROLW) == 228);
static_assert(sizeof(MIXERCONTROLDETAILS) == 24);
static_assert(sizeof(MIXERCONTROLDETAILS_BOOLEAN) == 4);

constexpr std::array<DWORD, 4> kLineTypes = {
    MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
    MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE,
    MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
    MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER,
};

DWORD LineTypeOf(int selector) {
  if (selector < 0 || static_cast<std::size_t>(selector) >= kLineTypes.size()) {
    throw std::out_of_range("Mixer line selector " + std::to_string(selector) + " is out of range");
  }
  return kLineTypes[static_cast<std::size_t>(selector)];
}

// Mixer device 0, closed when this goes away.
class OpenMixer {
 public:
  OpenMixer() {
    const MixerApi& api = Mixer();
    if (!api.complete() || api.GetNumDevs() == 0) return;
    HMIXER h = nullptr;
    if (api.Open(&h, 0, 0, 0, MIXER_OBJECTF_MIXER) == MMSYSERR_NOERROR) h_ = h;
  }
  OpenMixer(const OpenMixer&) = delete;
  OpenMixer& operator=(const OpenMixer&) = delete;
  ~OpenMixer() {
    if (h_) Mixer().Close(h_);
  }
  explicit operator bool() const { return h_ != nullptr; }
  HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(h_); }

 private:
  HMIXER h_ = nullptr;
};

// The mute control of the selector's line; nothing when there is no such line (silently) or the
// line has no mute control (shown).
std::optional<DWORD> FindMuteControl(const OpenMixer& mixer, DWORD lineType,
                                     const MixerMessage& message) {
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = lineType;
  if (Mixer().GetLineInfo(mixer.object(), &line,
                          MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
      MMSYSERR_NOERROR) {
    return std::nullopt;
  }
  MIXERCONTROLW control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = line.dwLineID;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  if (Mixer().GetLineControls(mixer.object(), &controls,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
      MMSYSERR_NOERROR) {
    message(L"GetLineInfo Error");
    return std::nullopt;
  }
  return control.dwControlID;
}

MIXERCONTROLDETAILS MuteDetails(DWORD controlId, MIXERCONTROLDETAILS_BOOLEAN& value) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = controlId;
  details.cChannels = 1;
  details.cMultipleItems = 0;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  return details;
}

}  // namespace

void ShowMixerMessage(const wchar_t* text) {
  win32::ReportError(text);
}

bool GetMixerMute(int selector, const MixerMessage& message) {
  const DWORD lineType = LineTypeOf(selector);
  const OpenMixer mixer;
  if (!mixer) return false;
  const auto control = FindMuteControl(mixer, lineType, message);
  if (!control) return false;
  MIXERCONTROLDETAILS_BOOLEAN value{};
  MIXERCONTROLDETAILS details = MuteDetails(*control, value);
  if (Mixer().GetControlDetails(mixer.object(), &details,
                                MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
      MMSYSERR_NOERROR) {
    message(L"GetControlDetails Error");
    return false;
  }
  return value.fValue != 0;
}

bool SetMixerMute(int selector, std::uint8_t value, const MixerMessage& message) {
  const DWORD lineType = LineTypeOf(selector);
  const OpenMixer mixer;
  if (!mixer) return false;
  const auto control = FindMuteControl(mixer, lineType, message);
  if (!control) return false;
  MIXERCONTROLDETAILS_BOOLEAN mute{};
  mute.fValue = value;
  MIXERCONTROLDETAILS details = MuteDetails(*control, mute);
  if (Mixer().SetControlDetails(mixer.object(), &details,
                                MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) !=
      MMSYSERR_NOERROR) {
    message(L"SetControlDetails Error");
    return false;
  }
  return true;
}

}  // namespace app
