// Word documents for import tests, written by LibreOffice from a text file (the fixtures' own
// conversion, an argument vector; its output goes to /dev/null).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/office/OfficeConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/StrUtil.h"
#include "support/TestEnv.h"

extern char** environ;

// The tagged quiz the text imports read; "Zürich" checks the decoding.
inline const std::string kTaggedCapitals =
    "<Quiz>\n<Title>Capitals of Europe\n<Class>Grade 8\n<Teacher>Ms. Dupont\n<Instructions>Answer every "
    "question.\n<Q>Name the capital of Switzerland.<ESSAY>\n<Q>Which city is the capital of Italy?<MULTI>\n"
    "<A>Milan\n<C>Rome\n<Q>What is the largest city of Switzerland?<QANDA>\n<A>Z\xC3\xBCrich\n";

// The plain text of a rich text, without the white space around it.
inline std::string PlainTrimmed(std::string rtf) {
  ConvertRTFToPlainText(rtf);
  return str::TrimWhitespace(rtf);
}

// Runs LibreOffice to write the text file as the given format ("docx", "doc:MS Word 97") into outDir.
inline bool WriteWithLibreOffice(const std::filesystem::path& text, const std::string& format,
                                 const std::filesystem::path& outDir) {
  const std::string program = office::FindOfficeProgram();
  if (program.empty()) return false;
  const std::filesystem::path profile = TestScratchDir() / "lo-fixture-profile";
  std::vector<std::string> args = {program,        "-env:UserInstallation=" + office::FileUrl(profile.string()),
                                   "--headless",   "--norestore",
                                   "--convert-to", format,
                                   "--outdir",     outDir.string(),
                                   text.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
