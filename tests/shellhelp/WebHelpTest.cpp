// The help page map, the launcher's results with a fake opener, and the real opener run with a fake
// opener program (an argument vector, never a shell).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/DesktopOpener.h"
#include "shell/WebHelp.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Records the target before deciding the result, so a test can see what was asked for even when
// the open is made to fail. The error text is written on failure only.
class FakeOpener : public CDesktopOpener {
 public:
  bool bSucceed = true;
  std::vector<std::string> opened;
  bool Open(const std::string& csTarget, std::string& csError) override {
    opened.push_back(csTarget);
    if (!bSucceed) csError = "no browser here";
    return bSucceed;
  }
};

// The help sources are reached from the test data folder, two levels up, and not from the built
// program's copy.
fs::path SourceHelpFolder() { return fs::path(MARNIK_TEST_DATA) / ".." / ".." / "help" / "QuizWebHelp"; }

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder with a help folder holding every page.
fs::path MakeProgramFolder(const std::string& csName) {
  fs::path dir = TestScratchDir() / csName;
  fs::create_directories(dir / "QuizWebHelp");
  // The unnamed stream is closed at the end of its statement, so the page is complete on disk
  // before the next one is written.
  for (const std::string& page : webhelp::AllHelpPages()) std::ofstream(dir / "QuizWebHelp" / page) << "<p>x</p>";
  return dir;
}

}  // namespace

// Several ids may share a page. An id without a page of its own, such as 0 or 99999, falls back to
// the contents page Quiz.htm.
TEST(WebHelpMap, ContextIdsAndCommandsGoToTheirPages) {
  struct Case {
    unsigned long id;
    const char* page;
  } cases[] = {
      {1, "ImageFile.htm"},       {2, "ImportFile.htm"},     {3, "OpenQuiz.htm"},
      {4, "SaveQuizAs.htm"},      {5, "FontDialog.htm"},     {6, "AboutBox.htm"},
      {7, "FontNameBox.htm"},     {8, "FontSizeBox.htm"},    {158, "LanguageDialog.htm"},
      {162, "MarkingDialog.htm"}, {221, "MathSymbols.htm"},  {57600, "FileMenu.htm"},
      {33014, "FileMenu.htm"},    {57665, "FileMenu.htm"},   {57635, "EditMenu.htm"},
      {32771, "EditMenu.htm"},    {32777, "EditMenu.htm"},   {153, "ViewMenu.htm"},
      {154, "ViewMenu.htm"},      {57696, "FormatMenu.htm"}, {32883, "FormatMenu.htm"},
      {32909, "FormatMenu.htm"},  {32920, "FormatMenu.htm"}, {57666, "HelpMenu.htm"},
      {57664, "HelpMenu.htm"},    {0, "Quiz.htm"},           {99999, "Quiz.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(webhelp::HelpPageForId(c.id), c.page) << c.id;
  // A request for the table of contents ignores the id: 162 gives Quiz.htm here and
  // MarkingDialog.htm when asked for as a context.
  EXPECT_EQ(webhelp::HelpPageFor(162, CHelpLauncher::HH_DISPLAY_TOC), "Quiz.htm");
  EXPECT_EQ(webhelp::HelpPageFor(162, CHelpLauncher::HH_HELP_CONTEXT), "MarkingDialog.htm");
}

TEST(WebHelpPages, EveryMappedPageIsShippedWithoutScriptsAndItsLinksResolve) {
  const fs::path src = SourceHelpFolder();
  const fs::path built = fs::path(MARNIK_PROGRAM_DIR) / "QuizWebHelp";
  // The raw string needs its own delimiter because the pattern itself contains a closing
  // parenthesis followed by a quote. Group 1 is the text between the quotes.
  const std::regex href(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
  for (const std::string& page : webhelp::AllHelpPages()) {
    // A missing source page ends the test at once, since the checks below read its text. A missing
    // copy beside the program is only noted, and the loop goes on.
    ASSERT_TRUE(fs::is_regular_file(src / page)) << page;
    EXPECT_TRUE(fs::is_regular_file(built / page)) << "not copied beside the program: " << page;
    const std::string text = ReadAll(src / page);
    // Besides script tags and javascript: links this finds inline handlers: white space, then
    // "on", letters and an equals sign, as in " onclick=".
    EXPECT_EQ(std::regex_search(text, std::regex("<script|javascript:|\\son[a-z]+\\s*=", std::regex::icase)), false)
        << page;
    EXPECT_NE(text.find("<title>"), std::string::npos) << page;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1].str();
      // No colon rules out a scheme and no slash rules out another folder, so a link has to be a
      // bare file name in the help folder.
      EXPECT_TRUE(target.find(':') == std::string::npos && target.find('/') == std::string::npos)
          << page << " links outside the help folder: " << target;
      // The fragment is cut off before the lookup: "Quiz.htm#top" is checked as "Quiz.htm", and
      // without a # the whole target is used. A link of only "#top" leaves an empty name, which
      // resolves to the folder and fails.
      EXPECT_TRUE(fs::is_regular_file(src / target.substr(0, target.find('#')))) << page << " -> " << target;
    }
  }
  // The contents page reaches every page.
  const std::string contents = ReadAll(src / webhelp::kContentsPage);
  // The search is for the literal text, so the contents page must write its links with lower-case
  // href, double quotes and no fragment to be found here.
  for (const std::string& page : webhelp::AllHelpPages()) {
    if (page != webhelp::kContentsPage) {
      EXPECT_NE(contents.find("href=\"" + page + "\""), std::string::npos) << page;
    }
  }
}

TEST(WebHelpLauncher, OpensThePageOfTheRequestAsOneWholePath) {
  // The folder name holds a space, a semicolon and $(x), which would break the path apart if it
  // were ever put through a shell or split at blanks.
  const fs::path dir = MakeProgramFolder("prog dir; $(x)");
  FakeOpener opener;
  CWebHelpLauncher help(opener, dir.string());
  // LaunchHelp returns nonzero for success. The three requests are a mapped context, the table of
  // contents and an unmapped context; the last two both end at Quiz.htm.
  EXPECT_NE(help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 162, CHelpLauncher::HH_HELP_CONTEXT), 0);
  EXPECT_NE(help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 0, CHelpLauncher::HH_DISPLAY_TOC), 0);
  EXPECT_NE(help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 12345, CHelpLauncher::HH_HELP_CONTEXT), 0);
  ASSERT_EQ(opener.opened.size(), 3u);
  EXPECT_EQ(opener.opened[0], (dir / "QuizWebHelp" / "MarkingDialog.htm").string());
  EXPECT_EQ(opener.opened[1], (dir / "QuizWebHelp" / "Quiz.htm").string());
  EXPECT_EQ(opener.opened[2], (dir / "QuizWebHelp" / "Quiz.htm").string());
  EXPECT_EQ(help.GetLastErrorMessage(), "");
}

TEST(WebHelpLauncher, FailuresAreReportedAsFailureWithTheirMessage) {
  const fs::path dir = MakeProgramFolder("prog2");
  FakeOpener opener;
  CWebHelpLauncher help(opener, dir.string());

  // The page exists and only the opener fails, so the message has to be the opener's own, passed
  // on by the launcher.
  opener.bSucceed = false;
  EXPECT_EQ(help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 5, CHelpLauncher::HH_HELP_CONTEXT), 0);
  EXPECT_EQ(help.GetLastErrorMessage(), "no browser here");

  opener.bSucceed = true;
  // Forgets the target recorded by the failed launch, so that the emptiness check after the loop
  // speaks for the refused folders alone.
  opener.opened.clear();
  // A language folder that is not installed, and folder names that leave the program folder.
  for (const char* name : {"080a/QuizWebHelp", "../QuizWebHelp", "/etc", "", "QuizWebHelp/../.."}) {
    EXPECT_EQ(help.LaunchHelp(name, "Quiz.htm>Lumivane Marnik", 5, CHelpLauncher::HH_HELP_CONTEXT), 0) << name;
    EXPECT_FALSE(help.GetLastErrorMessage().empty()) << name;
  }
  // The opener would have succeeded, so the refusals come from the launcher itself, before
  // anything is handed over.
  EXPECT_TRUE(opener.opened.empty());
  // A contents page outside the folder is not taken from the argument.
  EXPECT_NE(help.LaunchHelp("QuizWebHelp", "../../x.htm>w", 0, CHelpLauncher::HH_DISPLAY_TOC), 0);
  EXPECT_EQ(opener.opened.back(), (dir / "QuizWebHelp" / "Quiz.htm").string());
}

namespace {

// A stand-in for xdg-open: records its argument count and arguments, one a line, and exits with
// the code in the file "code" beside it (0 when missing).
fs::path MakeFakeOpenerProgram(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path script = dir / "fake-open";
  // The first printf truncates the args file and the later ones append, so it holds the last run
  // alone: the count, then the arguments.
  std::ofstream(script) << "#!/bin/sh\n"
                           "d=$(dirname \"$0\")\n"
                           "printf '%s\\n' \"$#\" > \"$d/args\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args\"; done\n"
                           "if [ -f \"$d/code\" ]; then exit $(cat \"$d/code\"); fi\n"
                           "exit 0\n";
  // A newly written file is not executable, and without this the opener could not start the
  // script.
  chmod(script.c_str(), 0700);
  return script;
}

}  // namespace

TEST(XdgOpener, PassesTheTargetAsOneArgumentWithoutAShell) {
  const fs::path dir = TestScratchDir() / "opener";
  const fs::path program = MakeFakeOpenerProgram(dir);
  CXdgOpener opener(program.string());
  // A shell would split this name at the blanks and semicolon and run the touch commands in it,
  // leaving files behind as evidence.
  const std::string target = (dir / "a page; touch pwned $(touch pwned2) `touch pwned3`.htm").string();
  std::string csError;
  ASSERT_TRUE(opener.Open(target, csError)) << csError;
  // The count of 1 shows the target was not split. Reading the file straight after Open relies on
  // Open having waited for the program to end.
  EXPECT_EQ(ReadAll(dir / "args"), "1\n" + target + "\n");
  // Relative names are looked up in the test's working directory, where a shell started by the
  // opener would create them by default.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned2"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_FALSE(fs::exists("pwned3"));
}

TEST(XdgOpener, AFailedOpenIsAFailure) {
  const fs::path dir = TestScratchDir() / "opener-fails";
  const fs::path program = MakeFakeOpenerProgram(dir);
  // Makes the script exit with 3. The number must appear in the error text, which separates a
  // program that ran and failed from one that could not be started.
  std::ofstream(dir / "code") << "3";
  std::string csError;
  EXPECT_FALSE(CXdgOpener(program.string()).Open("/x.htm", csError));
  EXPECT_NE(csError.find("exit code 3"), std::string::npos) << csError;

  EXPECT_FALSE(CXdgOpener((dir / "no-such-program").string()).Open("/x.htm", csError));
  EXPECT_NE(csError.find("Could not start"), std::string::npos) << csError;

  EXPECT_FALSE(CXdgOpener(program.string()).Open("", csError));
}

// Runs launcher, opener and a separate program together. Context 6 maps to AboutBox.htm, the
// program exits with 4, and that code must travel back through the opener's error into the
// launcher's message. The recorded argument shows that the page had been handed over before the
// failure.
TEST(WebHelpLauncher, RealOpenerFailureReachesTheCaller) {
  const fs::path dir = MakeProgramFolder("prog3");
  const fs::path program = MakeFakeOpenerProgram(dir / "bin");
  std::ofstream(dir / "bin" / "code") << "4";
  CXdgOpener opener(program.string());
  CWebHelpLauncher help(opener, dir.string());
  EXPECT_EQ(help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 6, CHelpLauncher::HH_HELP_CONTEXT), 0);
  EXPECT_NE(help.GetLastErrorMessage().find("exit code 4"), std::string::npos);
  EXPECT_EQ(ReadAll(dir / "bin" / "args"), "1\n" + (dir / "QuizWebHelp" / "AboutBox.htm").string() + "\n");
}
