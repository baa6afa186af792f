// The command line of the translator's tool:
//   LANGEDIT.EXE [STORE]                          the window, on STORE or "ui.local" beside it
//   LANGEDIT.EXE [STORE] --export-po LANG FILE    writes language LANG of the store as a PO file
//   LANGEDIT.EXE [STORE] --import-po LANG FILE    reads a PO file into language LANG and saves
#pragma once

#include <string>
#include <vector>

namespace lang {

struct ToolCommand {
  enum class Action { kWindow, kExportPo, kImportPo };
  Action action = Action::kWindow;
  std::u16string store;     // empty: "ui.local" in the program's folder
  std::u16string language;  // the language id, for the PO actions
  std::u16string poFile;
  std::u16string error;  // empty when the command line was understood
};

// `args`: the arguments after the program's name.
ToolCommand ParseToolCommandLine(const std::vector<std::u16string>& args);

// How the tool is called, for a command line it does not understand.
inline constexpr char16_t kToolUsage[] =
    u"usage: LANGEDIT.EXE [STORE] [--export-po LANG FILE | --import-po LANG FILE]\n"
    u"  STORE  the language store (default: ui.local beside the program)\n"
    u"  LANG   a language id as four hexadecimal digits, e.g. 0407\n";

}  // namespace lang
