// Microphone mute through the multimedia mixer, for systems before Windows NT 6.0 that have no
// Core Audio. Every call opens and closes mixer device 0; nothing is kept.
#pragma once

#include <cstdint>
#include <functional>

namespace app {

// Mixer line selectors.
inline constexpr int kMixerSpeakers = 0;
inline constexpr int kMixerMicrophone = 1;
inline constexpr int kMixerWaveOut = 2;
inline constexpr int kMixerSynthesizer = 3;

// How a failure of the mixer is shown to the user; the default is a message box.
using MixerMessage = std::function<void(const wchar_t* text)>;
void ShowMixerMessage(const wchar_t* text);

// The mute state of the selector's line on mixer 0. When it cannot be read the result is
// false (not muted), so that a toggle built on it tries to mute: a failing microphone switch
// should err towards silence. A line without a mute control or a failed read is shown through
// `message`; no mixer or no such line is silent. A selector outside 0-3 throws
// std::out_of_range.
bool GetMixerMute(int selector, const MixerMessage& message = ShowMixerMessage);

// Sets the mute state of the selector's line to `value` (non-zero: muted). True when the mixer
// took it. Failures are shown as for GetMixerMute.
bool SetMixerMute(int selector, std::uint8_t value, const MixerMessage& message = ShowMixerMessage);

}  // namespace app
