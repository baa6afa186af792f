#include "lang/dictionary.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lang {

namespace {

// The process-wide translation state.
struct State {
  std::unique_ptr<StringList> dictionary;
  bool resetting = false;
  std::vector<Translatable*> notified;
  StringList* collecting = nullptr;
};

State& Global() {
  static State state;
  return state;
}

bool IsRegistered(const Translatable* object) {
  const auto& list = Global().notified;
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Tells every registered object to re-translate. An object may register or unregister others
// (or itself) meanwhile: the walk goes over a snapshot and skips any that have left.
void NotifyAll() {
  const std::vector<Translatable*> snapshot = Global().notified;
  for (Translatable* object : snapshot) {
    if (IsRegistered(object)) object->Retranslate();
  }
}

}  // namespace

std::u16string TranslateText(std::u16string_view text) {
  if (text.empty()) return {};
  State& s = Global();
  if (s.collecting) s.collecting->Add(std::u16string(text));
  if (!s.dictionary) return std::u16string(text);
  std::u16string result;
  if (!s.resetting) {
    result = s.dictionary->Value(text);
  } else if (auto name = s.dictionary->NameOfValue(text)) {
    result = std::move(*name);
  }
  if (result.empty()) return std::u16string(text);
  return result;
}

Translatable::~Translatable() {
  UnregisterTranslatable(*this);
}

void RegisterTranslatable(Translatable& object) {
  if (!IsRegistered(&object)) Global().notified.push_back(&object);
}

void UnregisterTranslatable(Translatable& object) {
  auto& list = Global().notified;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
}

void RemoveDictionary() {
  State& s = Global();
  if (!s.dictionary) return;
  s.resetting = true;
  struct ClearFlag {
    ~ClearFlag() { Global().resetting = false; }
  } clearFlag;
  NotifyAll();
  s.dictionary.reset();
}

void InstallDictionary(const StringList& translations) {
  // Copied before the old one goes: `translations` may be the list in effect.
  auto copy = std::make_unique<StringList>(translations);
  RemoveDictionary();
  Global().dictionary = std::move(copy);
  NotifyAll();
}

bool HasDictionary() {
  return Global().dictionary != nullptr;
}

TextCollector::TextCollector() : previous_(Global().collecting) {
  Global().collecting = &texts_;
}

TextCollector::~TextCollector() {
  Global().collecting = previous_;
}

}  // namespace lang
