/*
 * Checks lang::ParseToolCommandLine against a table of argument lists, each with the action, store
 * file, language id, po file and error it should yield. With no option the action is kWindow and
 * one bare argument names the store. --export-po and --import-po each take a language id and a
 * file, and only one of them may be given. Unknown options, a second store file or a malformed id
 * produce an error message.
 */
#include "lang/tool/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = lang::ToolCommand::Action;

TEST(ToolCommandLine, ReadsTheStoreAndOneAction) {
  struct Case {
    std::vector<std::u16string> args;
    Action action;
    std::u16string store, language, po, error;
  };
  // Worked cases: "040c" comes back as "040C", and a bare argument after an option's two values is
  // taken as the store, as "x.local" is.
  const Case cases[] = {
      {{}, Action::kWindow, u"", u"", u"", u""},
      {{u"C:\\t\\de.local"}, Action::kWindow, u"C:\\t\\de.local", u"", u"", u""},
      {{u"--export-po", u"0407", u"de.po"}, Action::kExportPo, u"", u"0407", u"de.po", u""},
      {{u"--import-po", u"040c", u"fr.po", u"x.local"},
       Action::kImportPo,
       u"x.local",
       u"040C",
       u"fr.po",
       u""},
      {{u"--import-po", u"0407"},
       Action::kImportPo,
       u"",
       u"",
       u"",
       u"--import-po needs a language id and a file"},
      {{u"--export-po", u"de", u"de.po"},
       Action::kExportPo,
       u"",
       u"de",
       u"de.po",
       u"not a language id (four hexadecimal digits): de"},
      {{u"--export-po", u"0407", u"a.po", u"--import-po", u"0407", u"a.po"},
       Action::kExportPo,
       u"",
       u"0407",
       u"a.po",
       u"only one of --export-po and --import-po at a time"},
      {{u"--help"}, Action::kWindow, u"", u"", u"", u"unknown option --help"},
      {{u"a.local", u"b.local"},
       Action::kWindow,
       u"a.local",
       u"",
       u"",
       u"more than one store file: b.local"},
  };
  for (const auto& c : cases) {
    const auto command = lang::ParseToolCommandLine(c.args);
    EXPECT_EQ(command.error, c.error);
    // Where an error is expected, only its message is compared; action, store, language and po
    // file are left unchecked for that case.
    if (!c.error.empty()) continue;
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.store, c.store);
    EXPECT_EQ(command.language, c.language);
    EXPECT_EQ(command.poFile, c.po);
  }
}

}  // namespace
