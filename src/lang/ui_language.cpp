#include "lang/ui_language.h"

#include <algorithm>
#include <map>

#include "lang/dictionary.h"
#include "lang/os_language.h"

namespace lang {

namespace {

// Process-wide: every form that owns a language component (once per component, in creation
// order), and the system's language ids with their display names.
struct Shared {
  std::vector<Component*> translatedForms;
  std::map<std::u16string, std::u16string, std::less<>> localeNames;
};

Shared& Global() {
  static Shared shared;
  return shared;
}

bool Contains(const std::vector<std::u16string>& list, std::u16string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The qualified name of the owner of `c`'s components: a form's class name, the form's class
// name for a component a form owns, otherwise the owner's base name and its name.
std::u16string BaseNameOf(const Component& c) {
  if (c.IsForm()) return c.ClassName();
  const Component* owner = c.Owner();
  if (!owner) return c.ClassName();
  if (owner->IsForm()) return owner->ClassName();
  return BaseNameOf(*owner) + u"." + owner->Name();
}

}  // namespace

TuiLanguage::TuiLanguage(Component* owner, std::shared_ptr<LanguagePlatform> platform,
                         std::u16string name)
    : TvgLang(u"TuiLanguage", std::move(name), owner, std::move(platform)),
      properties_{u"Caption", u"Hint"},
      specialClasses_{u"TMenuItem", u"TTabControl", u"TTabSheet",   u"TListView",
                      u"TTreeView", u"TStatusBar",  u"TComboBoxEx", u"TuiMenuEx"} {
  BeginLoading();
  Shared& shared = Global();
  shared.localeNames.clear();
  for (auto& locale : Platform().SupportedLocales()) {
    shared.localeNames.emplace(std::move(locale.id), std::move(locale.name));
  }

  const std::u16string localFile = Platform().ProgramFolder() + u"ui.local";
  std::vector<std::uint8_t> bytes;
  StoreStatus status = ReadFileBytes(localFile, bytes);
  if (status == StoreStatus::kOk) {
    Resources().clear();
    status = ReadResources(bytes);
  }
  if (status != StoreStatus::kOk && status != StoreStatus::kMissing) {
    TraceStoreError(localFile, status);
  }

  const std::vector<std::uint8_t> embedded = Platform().EmbeddedStore();
  if (!embedded.empty()) {
    status = ReadResources(embedded);
    if (status != StoreStatus::kOk) TraceStoreError(u"of the program", status);
  }
  EndLoading();
  // Joined last, so that a constructor that throws leaves no window behind in the list.
  if (owner && owner->IsForm()) {
    shared.translatedForms.push_back(owner);
    translatedForm_ = owner;
  }
}

TuiLanguage::~TuiLanguage() {
  LeaveTranslatedForms();
}

void TuiLanguage::OwnerDestroyed() {
  LeaveTranslatedForms();
}

void TuiLanguage::LeaveTranslatedForms() {
  if (!translatedForm_) return;
  auto& forms = Global().translatedForms;
  const auto it = std::find(forms.begin(), forms.end(), translatedForm_);
  if (it != forms.end()) forms.erase(it);
  translatedForm_ = nullptr;
}

int TuiLanguage::uiParentFormCount() {
  return static_cast<int>(Global().translatedForms.size());
}

void TuiLanguage::SetLang(std::u16string id) {
  SelectLang(id);
  languageName_ = id;
  // By index over the live list: a handler run on the way may add or remove windows.
  auto& forms = Global().translatedForms;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    StringList dropped;
    TranslateComponent(*forms[i], dropped, true);
  }
  if (OnLanguageChanged) OnLanguageChanged(*this, id, GetLanguageLongNameByShortID(id));
}

void TuiLanguage::SetAutoSelect(bool on) {
  autoSelect_ = on;
  if (on) SetLang(OperatingSystemLanguage(Platform()).language);
}

std::u16string TuiLanguage::GetOSDefaultLang() const {
  return HexLangId(Platform().SystemDefaultLangId());
}

std::u16string TuiLanguage::GetLanguageShortIDByIndex(int index) const {
  if (index < 0 || index >= LanguageCount()) return {};
  return Resources()[static_cast<std::size_t>(index)].id;
}

std::u16string TuiLanguage::GetLanguageLongNameByShortID(std::u16string_view id) const {
  const auto& names = Global().localeNames;
  const auto it = names.find(id);
  return it == names.end() ? std::u16string() : it->second;
}

std::u16string TuiLanguage::GetLanguageLongNameByLangID(std::uint16_t langId) const {
  return GetLanguageLongNameByShortID(HexLangId(langId));
}

void TuiLanguage::TranslateComponent(Component& component, StringList& texts, bool write,
                                     std::u16string baseName) {
  if (baseName.empty()) baseName = BaseNameOf(component);
  std::vector<const Component*> visited{&component};
  TranslateProperties(component, texts, write);
  TranslateOwned(component, texts, write, baseName, visited);
}

void TuiLanguage::TranslateProperties(Component& component, StringList& texts, bool write) {
  for (const auto& name : properties_) {
    const auto value = component.Property(name);
    if (!value || value->empty()) continue;
    texts.Add(*value);
    std::u16string translated = TranslateText(*value);
    if (write && !translated.empty()) component.SetProperty(name, std::move(translated));
  }
}

void TuiLanguage::TranslateOwned(Component& component, StringList& texts, bool write,
                                 const std::u16string& baseName,
                                 std::vector<const Component*>& visited) {
  const std::u16string childBase =
      component.IsForm() ? baseName : baseName + u"." + component.Name();
  // By index over the live list: translating may make a window add or remove components.
  for (std::size_t i = 0; i < component.Components().size(); ++i) {
    Component& child = *component.Components()[i];
    // Menus, tabs, lists and status bars are left to their windows, which set those texts
    // through TranslateText themselves.
    if (Contains(specialClasses_, child.ClassName())) continue;
    if (Contains(customClasses_, child.ClassName())) {
      if (OnCustomTranslate) OnCustomTranslate(child, texts, visited, baseName, write);
      continue;
    }
    // Forms are walked one by one from the translated-form list.
    if (component.Kind() == ComponentKind::kApplication && child.IsForm()) continue;
    if (std::find(visited.begin(), visited.end(), &child) != visited.end()) continue;
    visited.push_back(&child);
    // A scene's objects translate their own texts.
    if (child.Kind() == ComponentKind::kScene) continue;
    TranslateProperties(child, texts, write);
    TranslateOwned(child, texts, write, childBase, visited);
  }
}

}  // namespace lang
