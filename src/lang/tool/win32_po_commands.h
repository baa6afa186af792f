// The tool without its window: PO export and import for translation pipelines.
#pragma once

#include "lang/tool/command_line.h"

namespace langtool {

// Run the action of `command` and return the process's exit code: 0 done, 1 failed (with the
// reason on the standard error). An import saves the store only when the whole file was read.
int RunExportPo(const lang::ToolCommand& command);
int RunImportPo(const lang::ToolCommand& command);

// Writes a line to the standard output or error of the process (the console it was started
// from, if it has no handles of its own).
void PrintLine(const std::wstring& text, bool error);

}  // namespace langtool
