// The language component placed on a window: choosing a language installs its translations for
// the whole process and translates the texts of every window that owns such a component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/vg_lang.h"

namespace lang {

class TuiLanguage : public TvgLang {
 public:
  // Translation of a component of a class in CustomClassList: the component, the list that
  // collects source texts, the components visited so far, the qualified name of the component's
  // owner, and whether to write translations (false: only collect).
  using CustomTranslateEvent = std::function<void(Component& component, StringList& texts,
                                                  std::vector<const Component*>& visited,
                                                  const std::u16string& baseName, bool translate)>;
  // After each language change: this component, the new id, and its display name (empty when
  // the id is not a known language id).
  using LanguageChangedEvent = std::function<void(Component& sender, const std::u16string& shortId,
                                                  const std::u16string& longName)>;

  // Creates the component and loads its languages: the system's locale table is built, an owner
  // that is a form joins the translated windows, "ui.local" in the program's folder is read if
  // present, then the program's own store. Their languages follow one another in Resources in
  // that order; Original holds the program's source texts. A store that cannot be read is traced
  // and skipped: it never stops the program.
  TuiLanguage(Component* owner, std::shared_ptr<LanguagePlatform> platform,
              std::u16string name = u"uiLanguage1");
  ~TuiLanguage() override;

  // The language id last selected here (empty until the first selection).
  const std::u16string& Lang() const { return languageName_; }
  // Selects language `id` (see TvgLang::SelectLang), re-translates every translated window and
  // raises OnLanguageChanged. An unknown id keeps the dictionary but is still reported by Lang.
  void SetLang(std::u16string id);

  // Setting this to true selects the operating system's two-letter language at once.
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on);

  // Design-time switches; at run time they only hold their value.
  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool ActiveLoadFromFile() const { return activeLoadFromFile_; }
  void SetActiveLoadFromFile(bool on) { activeLoadFromFile_ = on; }

  // The system default language id as four upper-case hexadecimal digits ("0409").
  std::u16string GetOSDefaultLang() const;
  // Index of the first language with that id in Resources, or -1.
  int GetLanguageIndexByShortID(std::u16string_view id) const { return IndexOfLang(id); }
  // The id at `index`; empty when the index is negative or not below LanguageCount().
  std::u16string GetLanguageShortIDByIndex(int index) const;
  int LanguageCount() const { return static_cast<int>(Resources().size()); }
  // Display names from the locale table; empty when the id is not in it.
  std::u16string GetLanguageLongNameByShortID(std::u16string_view id) const;
  std::u16string GetLanguageLongNameByLangID(std::uint16_t langId) const;

  // Property names translated on every component: "Caption", "Hint".
  const std::vector<std::u16string>& TranslatePropertyList() const { return properties_; }
  // Class names the walk leaves to their windows (menus, tabs, lists, status bars).
  const std::vector<std::u16string>& SpecialClassName() const { return specialClasses_; }
  // Class names handed to OnCustomTranslate.
  const std::vector<std::u16string>& CustomClassList() const { return customClasses_; }
  void SetCustomClassList(std::vector<std::u16string> names) { customClasses_ = std::move(names); }

  CustomTranslateEvent OnCustomTranslate;
  LanguageChangedEvent OnLanguageChanged;

  // Translates the texts of `component` and of the components it owns, recursively: each
  // non-empty translated property is added to `texts` and, when `write` is set, replaced by its
  // translation. `baseName` is the qualified name of the component's owner (computed when
  // empty).
  void TranslateComponent(Component& component, StringList& texts, bool write,
                          std::u16string baseName = {});

  // The number of live language components owned by a form.
  static int uiParentFormCount();

 protected:
  void OwnerDestroyed() override;

 private:
  void TranslateProperties(Component& component, StringList& texts, bool write);
  void TranslateOwned(Component& component, StringList& texts, bool write,
                      const std::u16string& baseName, std::vector<const Component*>& visited);
  void LeaveTranslatedForms();

  std::vector<std::u16string> properties_;
  std::vector<std::u16string> specialClasses_;
  std::vector<std::u16string> customClasses_;
  std::u16string languageName_;
  Component* translatedForm_ = nullptr;  // the owner, while it is in the translated-form list
  bool autoSelect_ = false;
  bool active_ = false;
  bool activeLoadFromFile_ = false;
};

}  // namespace lang
