// The language store component: the source texts, the languages with their translations, and
// choosing which language's translations are in effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/component.h"
#include "lang/platform.h"
#include "lang/store.h"

namespace lang {

class TvgLang : public Component {
 public:
  TvgLang(std::u16string className, std::u16string name, Component* owner,
          std::shared_ptr<LanguagePlatform> platform);

  // The source texts known to the store.
  StringList& Original() { return content_.original; }
  const StringList& Original() const { return content_.original; }
  // One entry per language in load order; ids may repeat and lookups take the first.
  std::vector<Language>& Resources() { return content_.languages; }
  const std::vector<Language>& Resources() const { return content_.languages; }

  // Index of the first language with exactly this id, or -1.
  int IndexOfLang(std::u16string_view id) const;
  // Adds an empty language `id` unless one exists.
  void AddLang(std::u16string id);

  // Reads a store: its source texts replace Original, its languages are appended to Resources.
  // All or nothing: on any error neither changes.
  StoreStatus ReadResources(const std::uint8_t* data, std::size_t size);
  StoreStatus ReadResources(const std::vector<std::uint8_t>& bytes) {
    return ReadResources(bytes.data(), bytes.size());
  }
  // The store in its stored layout.
  std::vector<std::uint8_t> WriteResources() const;
  // The store as the owning window keeps it: only when StoreInForm is set and it holds at least
  // one language; otherwise empty.
  std::vector<std::uint8_t> StoredResources() const;

  // Reads the file as ReadResources does; kMissing (and nothing changes) when there is none.
  StoreStatus LoadFromFile(const std::u16string& fileName);
  // Creates or overwrites the file with the store; false when it could not be written.
  bool SaveToFile(const std::u16string& fileName) const;

  // The language last selected through this class (also set by automatic selection at load).
  const std::u16string& SelectedLang() const { return lang_; }
  // Selects a language: "en" removes the dictionary; an id in Resources installs that language's
  // translations; any other id leaves the dictionary in effect. Nothing but the id is stored
  // while loading.
  void SelectLang(std::u16string id);

  // Whether the end of loading selects the operating system's language (default true).
  bool AutoSelectAtLoad() const { return autoSelectAtLoad_; }
  void SetAutoSelectAtLoad(bool on) { autoSelectAtLoad_ = on; }
  // A store file read at the end of loading (default none).
  const std::u16string& FileName() const { return fileName_; }
  void SetFileName(std::u16string name) { fileName_ = std::move(name); }
  // Whether the store is kept with the owning window (default true).
  bool StoreInForm() const { return storeInForm_; }
  void SetStoreInForm(bool on) { storeInForm_ = on; }

 protected:
  LanguagePlatform& Platform() const { return *platform_; }
  bool Loading() const { return loading_; }
  // A derived constructor that reads stores brackets that with these. EndLoading reads FileName
  // if set, then selects the operating system's language if AutoSelectAtLoad is set.
  void BeginLoading() { loading_ = true; }
  void EndLoading();
  // Traces a store that could not be read, with where it came from.
  void TraceStoreError(std::u16string_view source, StoreStatus status) const;

 private:
  std::shared_ptr<LanguagePlatform> platform_;
  StoreContent content_;
  std::u16string lang_;
  std::u16string fileName_;
  bool autoSelectAtLoad_ = true;
  bool storeInForm_ = true;
  bool loading_ = false;
};

}  // namespace lang
