// Which user-interface language the monitor shows: the one the profile manager names.
#pragma once

#include <optional>

namespace lang {
class TuiLanguage;
}

namespace app {

// The id a language component falls back to when it holds no choice of languages.
inline constexpr char16_t kFallbackLanguageId[] = u"0409";

// Brings `language` in line with `chosen`, the index of the chosen language in the component's
// list (the profile manager's CurrentLanguage; nothing when there is no profile manager):
// a component already on the language at that index is left alone; otherwise it selects the id
// found there (the empty id when the index is outside the list, which keeps the translations in
// effect). A component that holds one language or none always ends on kFallbackLanguageId.
void FollowLanguageChoice(lang::TuiLanguage& language, std::optional<int> chosen);

}  // namespace app
