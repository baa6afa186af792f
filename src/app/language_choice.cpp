/*
 * Selects the chosen language unless the component is already on it, then forces
 * kFallbackLanguageId when at most one language exists.
 */
#include "app/language_choice.h"

#include "lang/ui_language.h"

namespace app {

void FollowLanguageChoice(lang::TuiLanguage& language, std::optional<int> chosen) {
  if (chosen && language.GetLanguageIndexByShortID(language.Lang()) != *chosen) {
    language.SetLang(language.GetLanguageShortIDByIndex(*chosen));
  }
  if (language.LanguageCount() <= 1) language.SetLang(kFallbackLanguageId);
}

}  // namespace app
