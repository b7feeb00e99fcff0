// The transform layer: stylesheets only from the program folder, a sandboxed transform, errors that
// fail the call, UTF-8 output and the stylesheet cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/xml/Xml.h"
#include "platform/xml/Xslt.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using xml::xslt::TransformResult;

namespace {

// A parse error is recorded but does not stop the caller, which still gets a document object back.
std::unique_ptr<xml::Document> Parse(std::string_view text) {
  auto doc = xml::Document::Create();
  xml::ParseResult r = doc->LoadXML(text);
  EXPECT_TRUE(r.ok) << r.reason;
  return doc;
}

// The default text output has no markup and no XML declaration, so tests can compare the result
// with a bare word. Naming exsl as an extension prefix makes exsl:document an instruction to carry
// out and not an element to copy to the output, which the file writing test depends on.
std::string Sheet(const std::string& body,
                  const std::string& output = R"(<xsl:output method="text" encoding="UTF-8"/>)") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">)" +
         output + body + "</xsl:stylesheet>";
}

// Each test works in its own directory tree: stylesheets in program, readable documents in data,
// and files that must stay out of reach in outside. The program folder and the cache are global,
// so both are set up before a test and reset after it.
class XsltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name makes the folder unique within this class, so files left by one test
    // cannot affect another.
    m_root = TestScratchDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_program = m_root / "program";
    m_data = m_root / "data";
    m_outside = m_root / "outside";
    for (const fs::path& p : {m_program, m_data, m_outside}) fs::create_directories(p);
    xml::xslt::SetProgramFolder(m_program.string());
    xml::xslt::ClearStylesheetCache();
  }
  void TearDown() override {
    xml::xslt::SetProgramFolder("");
    xml::xslt::ClearStylesheetCache();
  }
  void Put(const fs::path& path, const std::string& text) { WriteFileBytes(path, text); }

  TransformResult Run(const std::string& xmlText, const std::string& sheet) {
    auto doc = Parse(xmlText);
    xml::xslt::TransformOptions options;
    // Only the data folder is opened for reading, so the outside folder is covered by neither this
    // option nor the program folder.
    options.readableFolders.push_back(m_data.string());
    return xml::xslt::TransformDocument(*doc, sheet, options);
  }

  fs::path m_root, m_program, m_data, m_outside;
};

}  // namespace

TEST(XsltNames, OnlyPlainFileNamesAreStylesheetNames) {
  struct Case {
    std::string name;
    bool ok;
  };
  // The last row gives its length because a string built from the literal alone would stop at the
  // NUL and test "q" instead. A backslash is refused like a slash, even where the file system
  // treats it as an ordinary character.
  const Case cases[] = {
      {"quiz.xslt", true},     {"quizpreview.xslt", true}, {"", false},
      {"../quiz.xslt", false}, {"sub/quiz.xslt", false},   {"/etc/quiz.xslt", false},
      {"..", false},           {"a\\b.xslt", false},       {std::string("q\0.xslt", 7), false},
  };
  for (const Case& c : cases) EXPECT_EQ(xml::xslt::IsStylesheetName(c.name), c.ok) << c.name;
}

TEST_F(XsltTest, OutputIsUtf8WhateverTheStylesheetDeclares) {
  // The same template serves all three sheets, which differ only in their output method and
  // declared encoding.
  const std::string body = R"(<xsl:template match="/"><p><xsl:value-of select="/Quiz/Name"/></p></xsl:template>)";
  Put(m_program / "utf8.xslt", Sheet(body, R"(<xsl:output method="html" encoding="UTF-8"/>)"));
  Put(m_program / "latin1.xslt", Sheet(body, R"(<xsl:output method="html" encoding="ISO-8859-1"/>)"));
  Put(m_program / "utf16.xslt", Sheet(body, R"(<xsl:output method="xml" encoding="UTF-16"/>)"));
  for (const char* sheet : {"utf8.xslt", "latin1.xslt", "utf16.xslt"}) {
    TransformResult r = Run("<Quiz><Name>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</Name></Quiz>", sheet);
    ASSERT_TRUE(r.ok) << sheet << ": " << r.messages;
    // é and € as UTF-8 bytes, or as character references the HTML writer may choose
    const bool utf8 = r.output.find("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC") != std::string::npos;
    // Character references are accepted too, since they stand for the same characters and consist
    // of ASCII bytes.
    const bool refs = r.output.find("&#233;t&#233; &#8364;") != std::string::npos ||
                      r.output.find("&eacute;t&eacute; &euro;") != std::string::npos;
    EXPECT_TRUE(utf8 || refs) << sheet << ": " << r.output;
    // UTF-16 stores each ASCII letter with a zero byte, so a NUL in the output would give it away.
    EXPECT_TRUE(r.output.find('\0') == std::string::npos) << sheet;  // never UTF-16
  }
}

TEST_F(XsltTest, TheDocumentsOwnStylesheetInstructionIsNotFollowed) {
  Put(m_program / "chosen.xslt", Sheet(R"(<xsl:template match="/">chosen</xsl:template>)"));
  // This sheet exists and is valid, so following the instruction would succeed and print its own
  // text. The output therefore shows which of the two was used.
  Put(m_program / "quiz.xslt", Sheet(R"(<xsl:template match="/">named by the document</xsl:template>)"));
  TransformResult r = Run("<?xml-stylesheet type='text/xsl' href='quiz.xslt'?><Quiz/>", "chosen.xslt");
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(r.output, "chosen");
}

TEST_F(XsltTest, StylesheetsComeOnlyFromTheProgramFolder) {
  Put(m_outside / "outside.xslt", Sheet(R"(<xsl:template match="/">outside</xsl:template>)"));
  // The sheet itself lies in the program folder and only its include leads out, so included files
  // need the same check as the main one.
  Put(m_program / "includes-outside.xslt", Sheet(R"(<xsl:include href="../outside/outside.xslt"/>)"));
  // The link has a plain name inside the program folder, so looking at the name is not enough: its
  // target has to be resolved before the folder is checked.
  fs::create_symlink(m_outside / "outside.xslt", m_program / "link.xslt");
  Put(m_program / "broken.xslt", "<xsl:stylesheet");
  for (const char* name :
       {"missing.xslt", "../outside/outside.xslt", "link.xslt", "includes-outside.xslt", "broken.xslt"}) {
    TransformResult r = Run("<Quiz/>", name);
    EXPECT_FALSE(r.ok) << name;
    // Each of these must be reported as a stylesheet failure, with an explanation and no output,
    // whether the file is absent, refused or malformed.
    EXPECT_EQ(r.failure, TransformResult::Failure::Stylesheet) << name;
    EXPECT_TRUE(r.output.empty()) << name;
    EXPECT_FALSE(r.messages.empty()) << name;
  }
}

TEST_F(XsltTest, IncludesInsideTheProgramFolderWork) {
  Put(m_program / "common.xslt", Sheet(R"(<xsl:template name="hello">hello</xsl:template>)"));
  // The counterpart to the refused include: a relative name that stays within the folder is
  // resolved and its templates can be called.
  Put(m_program / "main.xslt", Sheet(R"(<xsl:include href="common.xslt"/>
      <xsl:template match="/"><xsl:call-template name="hello"/></xsl:template>)"));
  TransformResult r = Run("<Quiz/>", "main.xslt");
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(r.output, "hello");
}

TEST_F(XsltTest, TransformErrorsFailTheCallWithTheirMessages) {
  // The text before the message has already been produced when the transform stops. It must be
  // discarded, so that a caller cannot take half a page for a whole one.
  Put(m_program / "terminate.xslt", Sheet(R"(<xsl:template match="/">half a page
      <xsl:message terminate="yes">stopped here</xsl:message></xsl:template>)"));
  Put(m_program / "badcall.xslt",
      Sheet(R"(<xsl:template match="/">x<xsl:call-template name="nowhere"/></xsl:template>)"));
  for (const char* name : {"terminate.xslt", "badcall.xslt"}) {
    TransformResult r = Run("<Quiz/>", name);
    EXPECT_FALSE(r.ok) << name;
    // A call to an unknown template may be noticed while compiling or while running, so either
    // kind of failure is accepted.
    EXPECT_TRUE(r.failure == TransformResult::Failure::Transform || r.failure == TransformResult::Failure::Stylesheet)
        << name;
    EXPECT_TRUE(r.output.empty()) << name;
    EXPECT_FALSE(r.messages.empty()) << name;
  }
  // The stylesheet's own message text has to reach the caller, not just a general error.
  EXPECT_NE(Run("<Quiz/>", "terminate.xslt").messages.find("stopped here"), std::string::npos);
}

TEST_F(XsltTest, DocumentReadsOnlyFromAllowedFolders) {
  Put(m_data / "data.xml", "<v>inside</v>");
  Put(m_outside / "secret.xml", "<v>secret</v>");
  // The file itself is in the allowed folder, but its entity points outside. Reading it must fail,
  // or the entity would bring in the other file's content.
  Put(m_data / "doctype.xml",
      "<!DOCTYPE v [<!ENTITY e SYSTEM \"" + (m_outside / "secret.xml").string() + "\">]><v>&e;</v>");
  Put(m_program / "read.xslt",
      Sheet(R"(<xsl:template match="/"><xsl:value-of select="document(/Quiz/@u)/v"/></xsl:template>)"));
  struct Case {
    std::string uri;
    bool ok;
  };
  // The path with ".." begins with the allowed folder's name, so comparing prefixes without
  // resolving the path would let it through. The web address points at the local machine, so the
  // test depends on no outside server.
  const Case cases[] = {
      {(m_data / "data.xml").string(), true},       {"file://" + (m_data / "data.xml").string(), true},
      {(m_outside / "secret.xml").string(), false}, {(m_data / ".." / "outside" / "secret.xml").string(), false},
      {(m_data / "doctype.xml").string(), false},   {"http://127.0.0.1:9/data.xml", false},
  };
  for (const Case& c : cases) {
    TransformResult r = Run("<Quiz u=\"" + c.uri + "\"/>", "read.xslt");
    EXPECT_EQ(r.ok, c.ok) << c.uri << ": " << r.messages;
    if (c.ok) {
      EXPECT_EQ(r.output, "inside");
    }
    // Checked for the allowed rows as well as the refused ones, so content from the outside folder
    // cannot slip into any output.
    EXPECT_EQ(r.output.find("secret"), std::string::npos) << c.uri;
  }
}

TEST_F(XsltTest, WritingFilesIsRefused) {
  // The target is in the folder opened for reading, which shows that permission to read does not
  // include permission to write.
  const fs::path target = m_data / "written.txt";
  Put(m_program / "write.xslt", Sheet(R"(<xsl:template match="/"><exsl:document href=")" + target.string() +
                                      R"(" method="text">pwned</exsl:document>done</xsl:template>)"));
  TransformResult r = Run("<Quiz/>", "write.xslt");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, TransformResult::Failure::Transform);
  // An error alone would not be enough: the file must not have been created before the call
  // failed.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(m_data / "sub"));
}

TEST_F(XsltTest, StylesheetsAreCachedUntilAFileOfThemChanges) {
  const fs::path sheet = m_program / "v.xslt";
  const fs::path common = m_program / "common.xslt";
  Put(common, Sheet(R"(<xsl:template name="word">one</xsl:template>)"));
  Put(sheet,
      Sheet(
          R"(<xsl:include href="common.xslt"/><xsl:template match="/"><xsl:call-template name="word"/></xsl:template>)"));
  EXPECT_EQ(Run("<Quiz/>", "v.xslt").output, "one");
  EXPECT_EQ(Run("<Quiz/>", "v.xslt").output, "one");
  // Two runs leave one entry, and the included file does not count as an entry of its own.
  EXPECT_EQ(xml::xslt::StylesheetCacheSize(), 1u);

  // Only the included file changes here, so a cached stylesheet has to be checked against its
  // includes and not just its main file. The new text also differs in length, so the two versions
  // can be told apart even if their timestamps are equal.
  Put(common, Sheet(R"(<xsl:template name="word">included again</xsl:template>)"));
  EXPECT_EQ(Run("<Quiz/>", "v.xslt").output, "included again");
  Put(sheet, Sheet(R"(<xsl:template match="/">second</xsl:template>)"));
  EXPECT_EQ(Run("<Quiz/>", "v.xslt").output, "second");
  // A deleted stylesheet must fail and lose its entry, and not go on being served from the cache.
  fs::remove(sheet);
  EXPECT_EQ(Run("<Quiz/>", "v.xslt").failure, TransformResult::Failure::Stylesheet);
  EXPECT_EQ(xml::xslt::StylesheetCacheSize(), 0u);
}

TEST_F(XsltTest, ConcurrentTransformsShareOneStylesheet) {
  // The ~ delimiter is needed because count(//i) is followed by a quote, which would end a plain
  // raw string.
  Put(m_program / "count.xslt",
      Sheet(R"~(<xsl:template match="/"><xsl:value-of select="count(//i)"/></xsl:template>)~"));
  // Sized before the threads start, so it is not reallocated and each thread writes to its own
  // element without a lock.
  std::vector<std::string> outputs(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < outputs.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. The vector is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      std::string text = "<Quiz>";
      // Thread t counts t + 1 elements, giving results from 1 to 8, so a result mixed up between
      // threads would be noticed.
      for (std::size_t i = 0; i <= t; ++i) text += "<i/>";
      text += "</Quiz>";
      for (int round = 0; round < 20; ++round) {
        auto doc = Parse(text);
        TransformResult r = xml::xslt::TransformDocument(*doc, "count.xslt");
        outputs[t] = r.ok ? r.output : "failed: " + r.messages;
        // Stopping here keeps the failure text from being overwritten by a later round.
        if (!r.ok) break;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (std::size_t t = 0; t < outputs.size(); ++t) EXPECT_EQ(outputs[t], std::to_string(t + 1));
  // Up to 160 transforms by eight threads must still leave a single cache entry, even if several
  // found the cache empty at first.
  EXPECT_EQ(xml::xslt::StylesheetCacheSize(), 1u);
}
