/*
 * Turns the tool's arguments into a ToolCommand in one pass: at most one PO action with its
 * language id and file, and at most one store path. The first problem found sets error and returns
 * at once, with the fields set so far left as they are.
 */
#include "lang/tool/command_line.h"

namespace lang {

namespace {

bool IsLanguageId(const std::u16string& id) {
  if (id.size() != 4) return false;
  for (const char16_t c : id) {
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    if (!hex) return false;
  }
  return true;
}

}  // namespace

ToolCommand ParseToolCommandLine(const std::vector<std::u16string>& args) {
  ToolCommand command;
  bool hasStore = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (arg == u"--export-po" || arg == u"--import-po") {
      // action is still kWindow only if no PO option came before, so a second one is an error.
      if (command.action != ToolCommand::Action::kWindow) {
        command.error = u"only one of --export-po and --import-po at a time";
        return command;
      }
      // Both values must follow the option: for {"--export-po", "0409"}, i is 0 and 2 >= 2, so the
      // command is refused.
      if (i + 2 >= args.size()) {
        command.error = arg + u" needs a language id and a file";
        return command;
      }
      command.action =
          arg == u"--export-po" ? ToolCommand::Action::kExportPo : ToolCommand::Action::kImportPo;
      command.language = args[i + 1];
      command.poFile = args[i + 2];
      i += 2;
      if (!IsLanguageId(command.language)) {
        command.error = u"not a language id (four hexadecimal digits): " + command.language;
        return command;
      }
      // Store ids are upper case, as the system's locale list gives them.
      for (auto& c : command.language) c = (c >= u'a' && c <= u'f') ? c - u'a' + u'A' : c;
    } else if (arg.size() > 1 && arg[0] == u'-' && arg[1] == u'-') {
      command.error = u"unknown option " + arg;
      return command;
    } else if (!hasStore && !arg.empty()) {
      command.store = arg;
      hasStore = true;
    } else {
      command.error = u"more than one store file: " + arg;
      return command;
    }
  }
  return command;
}

}  // namespace lang
