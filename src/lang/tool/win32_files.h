// The translator's tool's files: the store it edits, the monitor's source texts beside it, PO
// files and the system's locales.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lang/tool/design_model.h"
#include "lang/store.h"

namespace langtool {

// The monitor whose texts the tool offers for translation, beside the tool.
inline constexpr wchar_t kMonitorExe[] = L"ZEZURAZ.EXE";

struct OpenedStore {
  std::wstring path;  // the store file edited (it need not exist yet)
  lang::StoreContent content;
  // Why the file's languages could not be taken (empty when they were, or when there is no
  // file yet).
  std::wstring problem;
};

// Reads the store at `path` (empty: "ui.local" beside the program) and adds the source texts of
// the monitor's own store, read from its executable beside the tool, so that every text it
// shows can be translated. A file that is not a store opens empty, with `problem` saying why.
OpenedStore OpenToolStore(const std::wstring& path);

// The source texts of the store embedded in `exe` (loaded as data, never run); empty when it
// has none.
lang::StringList EmbeddedSourceTexts(const std::wstring& exe);

// Writes `content` to `path` in one step: the old file stays as it was unless the new one is
// complete. 0 or the system error code.
DWORD SaveStore(const std::wstring& path, const lang::StoreContent& content);

// The system's supported locales, as the language list shows them.
std::vector<lang::LocaleEntry> SystemLocales();

// The header a PO file of language `id` carries: its name, gettext code ("de_DE") and now.
lang::PoLanguage PoLanguageOf(const std::wstring& id, const std::wstring& name);

// A whole file of at most `limit` bytes; false with the system error code in `error`.
bool ReadWholeFile(const std::wstring& path, std::size_t limit, std::string& out, DWORD& error);

// The system's text for an error code, without its line break.
std::wstring ErrorText(DWORD error);

}  // namespace langtool
