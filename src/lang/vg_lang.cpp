/*
 * Holds the source texts and each language's translations, reads them from store bytes or files,
 * and installs the chosen language's translations as the dictionary. ReadResources parses into a
 * temporary first, and LoadFromFile and EndLoading both go through it. While loading_ is set,
 * SelectLang only records the id. EndLoading clears that flag, reads FileName if one is set, then
 * may select the operating system's language. Store errors found at the end of loading are traced
 * through the platform and do not stop it.
 */
#include "lang/vg_lang.h"

#include <stdexcept>

#include "lang/dictionary.h"
#include "lang/os_language.h"

namespace lang {

TvgLang::TvgLang(std::u16string className, std::u16string name, Component* owner,
                 std::shared_ptr<LanguagePlatform> platform)
    : Component(std::move(className), std::move(name), owner), platform_(std::move(platform)) {
  // Rejecting a null platform here lets Platform(), EndLoading and TraceStoreError dereference
  // platform_ without checks.
  if (!platform_) throw std::invalid_argument("language component needs a platform");
}

int TvgLang::IndexOfLang(std::u16string_view id) const {
  const auto& langs = content_.languages;
  for (std::size_t i = 0; i < langs.size(); ++i) {
    if (langs[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void TvgLang::AddLang(std::u16string id) {
  // This only keeps AddLang from adding a duplicate. ReadResources appends without this check, so
  // Resources may still repeat an id.
  if (IndexOfLang(id) >= 0) return;
  content_.languages.push_back(Language{std::move(id), {}});
}

StoreStatus TvgLang::ReadResources(const std::uint8_t* data, std::size_t size) {
  StoreContent read;
  const StoreStatus status = ReadStore(data, size, read);
  if (status != StoreStatus::kOk) return status;
  // This is reached only after a full parse into `read`, so a failed store leaves Original and
  // Resources untouched. Original is replaced and the languages are appended.
  content_.original = std::move(read.original);
  for (auto& language : read.languages) content_.languages.push_back(std::move(language));
  return status;
}

std::vector<std::uint8_t> TvgLang::WriteResources() const {
  return WriteStore(content_.original, content_.languages);
}

std::vector<std::uint8_t> TvgLang::StoredResources() const {
  if (!storeInForm_ || content_.languages.empty()) return {};
  return WriteResources();
}

StoreStatus TvgLang::LoadFromFile(const std::u16string& fileName) {
  std::vector<std::uint8_t> bytes;
  const StoreStatus status = ReadFileBytes(fileName, bytes);
  if (status != StoreStatus::kOk) return status;
  return ReadResources(bytes);
}

bool TvgLang::SaveToFile(const std::u16string& fileName) const {
  return WriteFileBytes(fileName, WriteResources());
}

void TvgLang::SelectLang(std::u16string id) {
  lang_ = std::move(id);
  // The dictionary is left alone while loading. EndLoading later installs one only when
  // AutoSelectAtLoad is set.
  if (loading_) return;
  // "en" counts as the source language: it removes any dictionary rather than being looked up in
  // Resources, even if a language "en" exists there.
  if (lang_ == u"en") {
    RemoveDictionary();
    return;
  }
  const int i = IndexOfLang(lang_);
  if (i >= 0) InstallDictionary(content_.languages[static_cast<std::size_t>(i)].translations);
}

void TvgLang::EndLoading() {
  loading_ = false;
  if (!fileName_.empty()) {
    const StoreStatus status = LoadFromFile(fileName_);
    if (status != StoreStatus::kOk && status != StoreStatus::kMissing) {
      TraceStoreError(fileName_, status);
    }
  }
  if (autoSelectAtLoad_) {
    lang_ = OperatingSystemLanguage(*platform_).language;
    // Ids compare exactly: "en" does not select "US".
    const int i = lang_.empty() ? -1 : IndexOfLang(lang_);
    if (i >= 0) InstallDictionary(content_.languages[static_cast<std::size_t>(i)].translations);
  }
}

void TvgLang::TraceStoreError(std::u16string_view source, StoreStatus status) const {
  std::u16string text = u"language store ";
  text += source;
  text += u": ";
  text += Describe(status);
  text += u"; it is ignored";
  platform_->Trace(text);
}

}  // namespace lang
