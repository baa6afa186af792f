/*
 * Runs the tool's command-line PO export and import. Both open the store through Prepare, which
 * also adds a tab for the requested locale to a LanguageDesign. Export writes that tab's messages
 * as a PO file. Import merges a PO file into the tab and saves the whole store back. Every outcome
 * is reported as one line through PrintLine, and each command returns 0 on success or 1 on any
 * failure.
 */
#include "lang/tool/win32_po_commands.h"

#include <windows.h>

#include "base/utf.h"
#include "lang/tool/design_model.h"
#include "lang/tool/po_file.h"
#include "lang/store.h"
#include "lang/tool/win32_files.h"
#include "win32/atomic_file.h"
#include "win32/wide.h"

namespace langtool {

namespace {

// PO files larger than this are refused unread; a file for every text of the monitor in one
// language is a few kilobytes.
constexpr std::size_t kMaxPoBytes = 16u * 1024u * 1024u;

// The store and a tab for the command's language; false (with the reason printed) when either
// is missing.
bool Prepare(const lang::ToolCommand& command, OpenedStore& opened, lang::LanguageDesign& design,
             int& tab) {
  opened = OpenToolStore(win32::ToWide(command.store));
  // Unlike the window, a command refuses a store it cannot read, so that it never saves over one.
  if (!opened.problem.empty()) {
    PrintLine(opened.path + L": " + opened.problem, true);
    return false;
  }
  design.Open(std::move(opened.content));
  const int locale = design.LocaleIndexOf(command.language);
  if (locale < 0) {
    PrintLine(L"language " + win32::ToWide(command.language) + L" is not a locale of this system",
              true);
    return false;
  }
  // The tab index that the export or import then works on.
  tab = design.AddLanguage(locale);
  return true;
}

std::wstring Number(int n) {
  return std::to_wstring(n);
}

}  // namespace

void PrintLine(const std::wstring& text, bool error) {
  const DWORD which = error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  HANDLE out = ::GetStdHandle(which);
  // A window program started from a console has no standard handles of its own, so it borrows the
  // parent console. With no console at all, the line is silently dropped.
  if (!out || out == INVALID_HANDLE_VALUE) {
    // A window program started from a console has no handles of its own.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    out = ::GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) return;
  }
  const std::wstring line = text + L"\n";
  DWORD mode = 0;
  DWORD written = 0;
  // A real console takes the wide text directly. A redirected handle gets UTF-8 instead, and
  // nothing is written if the text does not convert.
  if (::GetConsoleMode(out, &mode)) {
    ::WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const auto utf8 = base::ToUtf8Strict(win32::FromWide(line));
  if (utf8) ::WriteFile(out, utf8->data(), static_cast<DWORD>(utf8->size()), &written, nullptr);
}

int RunExportPo(const lang::ToolCommand& command) {
  OpenedStore opened;
  lang::LanguageDesign design(SystemLocales());
  int tab = -1;
  if (!Prepare(command, opened, design, tab)) return 1;
  const auto& chosen = design.Tab(tab);
  std::u16string error;
  const std::string po =
      lang::WritePo(PoLanguageOf(win32::ToWide(chosen.id), win32::ToWide(chosen.caption)),
                    lang::ExportMessages(design, tab), &error);
  // WritePo signals failure with an empty result and the reason in `error`.
  if (po.empty()) {
    PrintLine(win32::ToWide(error), true);
    return 1;
  }
  const std::wstring file = win32::ToWide(command.poFile);
  // The atomic write leaves an existing PO file untouched if the new one cannot be written
  // completely.
  if (const DWORD e = win32::WriteFileAtomically(file, po.data(), po.size())) {
    PrintLine(file + L": " + ErrorText(e), true);
    return 1;
  }
  PrintLine(L"exported " + Number(design.RowCount()) + L" texts of " + win32::ToWide(chosen.id) +
                L" (" + win32::ToWide(chosen.caption) + L") to " + file,
            false);
  return 0;
}

int RunImportPo(const lang::ToolCommand& command) {
  OpenedStore opened;
  lang::LanguageDesign design(SystemLocales());
  int tab = -1;
  if (!Prepare(command, opened, design, tab)) return 1;
  const std::wstring file = win32::ToWide(command.poFile);
  std::string bytes;
  DWORD e = 0;
  // Files over kMaxPoBytes are refused before they are read.
  if (!ReadWholeFile(file, kMaxPoBytes, bytes, e)) {
    PrintLine(file + L": " + ErrorText(e), true);
    return 1;
  }
  const auto read = lang::ReadPo(bytes);
  if (!read.ok()) {
    PrintLine(file + L": " + win32::ToWide(read.error), true);
    return 1;
  }
  // The merge only changes the in-memory design. The store file on disk changes only when the
  // following save succeeds, and that save writes every language, not just the imported one.
  const auto counts = lang::ImportMessages(design, tab, read.messages);
  if ((e = SaveStore(opened.path, design.BuildStore())) != 0) {
    PrintLine(opened.path + L": " + ErrorText(e), true);
    return 1;
  }
  PrintLine(L"imported " + file + L" into " + win32::ToWide(command.language) + L": " +
                Number(counts.translated) + L" translations, " + Number(counts.addedSources) +
                L" new source texts, " + Number(counts.fuzzySkipped) +
                L" fuzzy translations left out, " + Number(counts.unstorable) +
                L" texts with CR LF left out; saved " + opened.path,
            false);
  return 0;
}

}  // namespace langtool
