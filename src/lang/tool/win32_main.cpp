// The translator's tool: the language window, or PO export and import from the command line.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "lang/tool/win32_design_form.h"
#include "lang/tool/win32_po_commands.h"
#include "lang/tool/command_line.h"
#include "win32/error_report.h"
#include "win32/library.h"
#include "win32/wide.h"

namespace {

// Skips argv[0], the program itself. If the command line cannot be split, the parser gets no
// arguments. The array must be released with LocalFree.
std::vector<std::u16string> Arguments() {
  std::vector<std::u16string> args;
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::FromWide(argv[i]));
  ::LocalFree(argv);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // Runs before anything else, including parsing the command line.
  win32::LoadLibrariesFromTheSystemFolderOnly();
  const lang::ToolCommand command = lang::ParseToolCommandLine(Arguments());
  // A bad command line prints the error and the usage to standard error and exits with 2, kept
  // apart from the 1 used for failures.
  if (!command.error.empty()) {
    langtool::PrintLine(win32::ToWide(command.error), true);
    langtool::PrintLine(win32::ToWide(lang::kToolUsage), true);
    return 2;
  }
  try {
    // The PO commands return before the common controls are set up, since they open no window.
    switch (command.action) {
      case lang::ToolCommand::Action::kExportPo:
        return langtool::RunExportPo(command);
      case lang::ToolCommand::Action::kImportPo:
        return langtool::RunImportPo(command);
      case lang::ToolCommand::Action::kWindow:
        break;
    }
    const INITCOMMONCONTROLSEX controls{
        sizeof(INITCOMMONCONTROLSEX),
        ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    langtool::DesignForm form(instance, langtool::OpenToolStore(win32::ToWide(command.store)));
    return form.Run(show);
  } catch (...) {
    if (command.action == lang::ToolCommand::Action::kWindow) {
      win32::ReportCurrentException();
    } else {
      langtool::PrintLine(L"the tool stopped on an unexpected error", true);
    }
    return 1;
  }
}
