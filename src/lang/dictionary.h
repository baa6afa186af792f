// The translation in effect for the whole process. Every text a window shows passes through
// TranslateText; objects that hold translated texts register here and re-translate themselves
// when the dictionary changes. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "lang/string_list.h"

namespace lang {

// `text` in the current language. Empty text gives empty text. With no dictionary, or no
// translation for `text` (names compare exactly, case-sensitively), the text itself. While the
// dictionary is being removed the lookup runs backwards - the source text of a translation - so
// that registered objects can return to their source texts.
std::u16string TranslateText(std::u16string_view text);

// Something that shows translated texts and sets them again through TranslateText when told.
// It leaves the notification list by itself when destroyed.
class Translatable {
 public:
  Translatable() = default;
  Translatable(const Translatable&) = delete;
  Translatable& operator=(const Translatable&) = delete;
  virtual void Retranslate() = 0;

 protected:
  virtual ~Translatable();
};

// Adds `object` to the notification list (once; a second registration does nothing).
void RegisterTranslatable(Translatable& object);
// Removes `object` from the notification list, if it is there.
void UnregisterTranslatable(Translatable& object);

// Makes a copy of `translations` the dictionary: first every registered object is turned back to
// its source texts through the old dictionary (if any), then the new one takes effect and every
// registered object re-translates.
void InstallDictionary(const StringList& translations);
// Removes the dictionary (registered objects go back to their source texts). Nothing happens
// when there is none.
void RemoveDictionary();
bool HasDictionary();

// While one of these lives, every non-empty text passed to TranslateText is also added to its
// list (used to gather the texts a window shows). Scopes nest; the innermost collects.
class TextCollector {
 public:
  TextCollector();
  ~TextCollector();
  TextCollector(const TextCollector&) = delete;
  TextCollector& operator=(const TextCollector&) = delete;

  const StringList& Texts() const { return texts_; }

 private:
  StringList texts_;
  StringList* previous_;
};

}  // namespace lang
