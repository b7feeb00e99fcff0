/*
 * Drives the converter against small shell scripts that play the office program, so that success,
 * failure, a kill and a time-out can be provoked without an office suite. A conversion test sets
 * up a docs and temp folder pair, points options.program at a script or a missing path, calls
 * ConvertToRtf and checks the status, and where it matters the message and the RTF. After the
 * calls the temp folder must be empty again whatever the outcome. The first test starts no process
 * and checks only the argument list, the URL escaping and the extension test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/office/OfficeConverter.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A stand-in for LibreOffice: a shell script with the given body, made executable.
std::string FakeProgram(const std::string& name, const std::string& body) {
  const fs::path p = TestScratchDir() / name;
  // The interpreter line is added here, so a body holds only commands.
  WriteFileBytes(p, "#!/bin/sh\n" + body);
  // This replaces the whole mode with read, write and execute for the owner; without the execute
  // bit the script could not be started as a program.
  fs::permissions(p, fs::perms::owner_all);
  return p.string();
}

// create_directories accepts a folder that already exists, so two users of one name would share
// contents and upset Count.
struct Folders {
  fs::path docs, temp;
  explicit Folders(const std::string& name) {
    docs = TestScratchDir() / name / "docs";
    temp = TestScratchDir() / name / "temp";
    fs::create_directories(docs);
    fs::create_directories(temp);
    // The blank in the name sends a path with a space through the conversions. The bytes are no
    // real document; the scripts do not parse them.
    WriteFileBytes(docs / "Week 3.docx", "PK fake docx");
  }
  std::string Doc() const { return (docs / "Week 3.docx").string(); }
  // Counts direct entries only: a work folder left behind counts as one, however much it holds.
  std::size_t Count(const fs::path& dir) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

}  // namespace

TEST(OfficeConverter, ArgumentVectorAndProfileUrl) {
  // The blank in "office-a b" becomes %20 only in the profile argument, which is a URL. The output
  // folder and the input stay raw, since each is an argument of its own and passes through no
  // shell that would split it.
  const std::vector<std::string> expected = {"/usr/bin/soffice",
                                             "-env:UserInstallation=file:///tmp/vkt-0/vkt1/office-a%20b/profile",
                                             "--headless",
                                             "--norestore",
                                             "--convert-to",
                                             "rtf",
                                             "--outdir",
                                             "/tmp/vkt-0/vkt1/office-a b/out",
                                             "/tmp/vkt-0/vkt1/office-a b/in/document.docx"};
  EXPECT_EQ(
      office::ConversionArguments("/usr/bin/soffice", "/tmp/vkt-0/vkt1/office-a b/profile",
                                  "/tmp/vkt-0/vkt1/office-a b/out", "/tmp/vkt-0/vkt1/office-a b/in/document.docx"),
      expected);
  // Escaping works on UTF-8 bytes, so the one accented letter gives %C3%A9. A raw # or ? would end
  // the path part of the URL and a raw % would read as an escape; the slashes stay.
  EXPECT_EQ(office::FileUrl("/a/\xC3\xA9;#?%"), "file:///a/%C3%A9%3B%23%3F%25");
  EXPECT_TRUE(office::IsOfficeDocumentExtension("DOCX"));
  EXPECT_TRUE(office::IsOfficeDocumentExtension("doc"));
  EXPECT_TRUE(office::IsOfficeDocumentExtension("wps"));
  EXPECT_FALSE(office::IsOfficeDocumentExtension("rtf"));
  EXPECT_FALSE(office::IsOfficeDocumentExtension("txt"));
}

// A program that is not there has its own status, apart from Failed, and leaves nothing in the
// temp folder either.
TEST(OfficeConverter, MissingProgramSaysSo) {
  Folders f("missing");
  office::ConvertOptions options;
  options.program = (TestScratchDir() / "no-such-soffice").string();
  const office::ConvertResult r = office::ConvertToRtf(f.Doc(), f.temp.string(), options);
  EXPECT_EQ(r.status, office::ConvertStatus::Missing);
  EXPECT_TRUE(r.rtf.empty());
  EXPECT_EQ(f.Count(f.temp), 0u);
}

// The fake reads its arguments as LibreOffice would and writes the RTF where --outdir says; it also
// checks that the profile it was given turns macros off.
TEST(OfficeConverter, ConvertsIntoTheWorkFolderOnlyAndRemovesIt) {
  Folders f("converts");
  office::ConvertOptions options;
  options.program = FakeProgram("fake-soffice", R"SH(
profile=""; outdir=""; input=""
while [ $# -gt 0 ]; do
  case "$1" in
    -env:UserInstallation=file://*) profile="${1#-env:UserInstallation=file://}";;
    --outdir) shift; outdir="$1";;
    --*) ;;
    *) input="$1";;
  esac
  shift
done
grep -q DisableMacrosExecution "$profile/user/registrymodifications.xcu" || exit 3
[ -f "$input" ] || exit 4
base=$(basename "$input"); printf '{\\rtf1 %s}' "$(cat "$input")" > "$outdir/${base%.*}.rtf"
)SH");
  const office::ConvertResult r = office::ConvertToRtf(f.Doc(), f.temp.string(), options);
  ASSERT_EQ(r.status, office::ConvertStatus::Converted) << r.message;
  // The script wraps the bytes it read, so this match shows that the document's content reached it
  // and that its output file was read back.
  EXPECT_EQ(r.rtf, "{\\rtf1 PK fake docx}");
  EXPECT_EQ(f.Count(f.docs), 1u);  // nothing beside the document
  EXPECT_EQ(f.Count(f.temp), 0u);  // the work folder is gone
}

TEST(OfficeConverter, FailuresSayWhat) {
  struct Case {
    const char* what;
    std::string body;
    office::ConvertStatus status;
    std::string inMessage;
  };
  // A non-zero exit must pass on what the program printed. Exit code 0 is not enough without an
  // output file. In the last case $$ is the script's own process id, so it dies by a signal and
  // has no exit code to report.
  const Case cases[] = {
      {"exit code", "echo 'Error: source file could not be loaded'\nexit 1\n", office::ConvertStatus::Failed,
       "source file could not be loaded"},
      {"no output", "echo 'convert done'\nexit 0\n", office::ConvertStatus::Failed, "made no RTF"},
      {"killed", "kill -9 $$\n", office::ConvertStatus::Failed, "signal 9"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Folders f("fails" + std::to_string(n));
    office::ConvertOptions options;
    // The number moves on only here, after the folder has used it, so fails0 goes with fake-fail0.
    options.program = FakeProgram("fake-fail" + std::to_string(n++), c.body);
    const office::ConvertResult r = office::ConvertToRtf(f.Doc(), f.temp.string(), options);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_NE(r.message.find(c.inMessage), std::string::npos) << c.what << ": " << r.message;
    EXPECT_TRUE(r.rtf.empty()) << c.what;
    EXPECT_EQ(f.Count(f.temp), 0u) << c.what;
  }
}

// A program that never ends is stopped at the time-out, with what it started in the background.
TEST(OfficeConverter, TimeOutKillsTheProcessGroup) {
  Folders f("timeout");
  const fs::path marker = TestScratchDir() / "timeout" / "still-running";
  office::ConvertOptions options;
  // The time-out of 300 ms falls before both sleeps end. Killing only the shell would leave the
  // background part alive to touch the marker after one second, which the later wait of 1.5
  // seconds would reveal.
  options.program = FakeProgram("fake-hang", "(sleep 1; touch '" + marker.string() + "') &\nsleep 60\n");
  options.timeout = 300ms;
  const office::ConvertResult r = office::ConvertToRtf(f.Doc(), f.temp.string(), options);
  EXPECT_EQ(r.status, office::ConvertStatus::TimedOut);
  EXPECT_NE(r.message.find("did not convert"), std::string::npos) << r.message;
  EXPECT_EQ(f.Count(f.temp), 0u);
  // The background child was in the killed group: it never gets to touch the marker.
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(fs::exists(marker));
}

TEST(OfficeConverter, UnreadableOrOversizedDocumentIsRefused) {
  Folders f("unreadable");
  office::ConvertOptions options;
  options.program = FakeProgram("fake-never", "exit 7\n");
  EXPECT_EQ(office::ConvertToRtf((f.docs / "missing.doc").string(), f.temp.string(), options).status,
            office::ConvertStatus::Failed);
  // The fake document has 12 bytes, so a limit of 4 puts it over the size allowed.
  options.maxBytes = 4;
  EXPECT_EQ(office::ConvertToRtf(f.Doc(), f.temp.string(), options).status, office::ConvertStatus::Failed);
  EXPECT_EQ(office::ConvertToRtf(f.Doc(), "relative/temp", options).status, office::ConvertStatus::Failed);
  EXPECT_EQ(f.Count(f.temp), 0u);
}
