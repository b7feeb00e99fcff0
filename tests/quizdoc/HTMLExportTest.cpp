// The quiz as an HTML page: the stylesheet of each page type, blank questions, a failing stylesheet
// or transform leaving the old page, images kept to the temp folder, and the real preview and exam
// pages of a quiz with every question type.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/xml/Xslt.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/RTFContainer.h"
#include "richtext/RTFCtrlUtilities.h"
#include "services/DirectoryHelper.h"
#include "services/Random.h"
#include "services/StrUtil.h"
#include "support/QuizFixtures.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte-order mark, which the expected pages below all start with.
const std::string kBOM = "\xEF\xBB\xBF";

std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

// A stylesheet that names itself and lists what it was given.
std::string EchoSheet(const std::string& name, const std::string& encoding = "UTF-8") {
  // The output is one line of five fields split by bars: sheet name, question types, image names,
  // quiz name and class. Types and images each end in a comma, so one essay without titles gives
  // "quizpreview|Essay,|||".
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding=")" +
         encoding + R"("/>
<xsl:template match="/">)" +
         name +
         R"(|<xsl:for-each select="/Quiz/QuestionList/Question"><xsl:value-of select="@Type"/>,</xsl:for-each>|<xsl:for-each select="//ImagePath"><xsl:value-of select="@Name"/>,</xsl:for-each>|<xsl:value-of select="/Quiz/QuizName"/>|<xsl:value-of select="/Quiz/Class"/></xsl:template>
</xsl:stylesheet>)";
}

// Runs exports against small echo stylesheets instead of the real ones, so a test can compare the
// whole page as a short string. The stylesheets stand in m_program, while the page and its images
// belong in m_temp.
class HTMLExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so a test that replaces or removes a stylesheet
    // does not disturb another one's.
    m_program = TestScratchDir() / "program" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(m_program);
    for (const char* sheet : {"quiz", "quizstudent", "quizpreview"})
      WriteFileBytes(m_program / (std::string(sheet) + ".xslt"), EchoSheet(sheet));
    xml::xslt::SetProgramFolder(m_program.string());
    // With a fatal failure in SetUp the test body is not run. The tests append file names straight
    // to m_temp, so it has to end with a path separator.
    ASSERT_TRUE(CreateTempFolder("vkt", &m_temp));
  }
  void TearDown() override {
    xml::xslt::SetProgramFolder("");
    // The program folder and the stylesheet cache are shared by the whole process. Without this
    // reset, a later test could get this test's folder or a sheet compiled from it.
    xml::xslt::ClearStylesheetCache();
  }

  std::string PagePath() const { return m_temp + "Quiz_Preview.htm"; }

  // Files of the temp folder other than the page (what a failed write must not leave behind).
  std::set<std::string> Leftovers() const {
    // Erasing the page's name does nothing when there is no page, so the same check serves exports
    // that succeeded and exports that failed.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(m_temp)) names.insert(e.path().filename().string());
    names.erase("Quiz_Preview.htm");
    return names;
  }

  fs::path m_program;
  std::string m_temp;
};

std::unique_ptr<CQuestionBase> MakeEssay(const std::string& text) {
  return std::make_unique<CQuestionEssay>(Rtf(text));
}

}  // namespace

TEST(HTMLExportStylesheets, PageTypeChoosesTheStylesheet) {
  struct Case {
    int type;
    const char* sheet;
  };
  // Types 2 and 3 share the preview sheet. Numbers outside the known types, such as 7 and -1, fall
  // back to quiz.xslt and are not an error.
  for (const Case& c : {Case{0, "quiz.xslt"}, Case{1, "quizstudent.xslt"}, Case{2, "quizpreview.xslt"},
                        Case{3, "quizpreview.xslt"}, Case{7, "quiz.xslt"}, Case{-1, "quiz.xslt"}})
    EXPECT_EQ(CQuizDocumentXML::GetStylesheetName(c.type), c.sheet) << c.type;
}

TEST_F(HTMLExportTest, EveryPageTypeGoesThroughItsStylesheet) {
  CQuiz quiz;
  // The essay is destroyed at the end of this statement, yet it is exported later on, so the tests
  // depend on the quiz keeping a copy of its own.
  quiz.AddQuestion(MakeEssay("Q1").get());
  struct Case {
    int type;
    const char* sheet;
  };
  for (const Case& c :
       {Case{0, "quiz"}, Case{1, "quizstudent"}, Case{2, "quizpreview"}, Case{3, "quizpreview"}, Case{7, "quiz"}}) {
    ASSERT_TRUE(quiz.SaveQuizAsHTML(PagePath(), c.type)) << c.type;
    // Each round writes to the same path, so the full comparison also shows that the previous page
    // was replaced and not appended to.
    EXPECT_EQ(ReadFileBytes(PagePath()), kBOM + c.sheet + "|Essay,|||") << c.type;
  }
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(HTMLExportTest, BlankQuestionsAreDroppedAndTitlesAreFragments) {
  CQuiz quiz;
  quiz.SetQuizName(Rtf("My quiz"));
  quiz.AddQuestion(MakeEssay("Q1").get());
  // Having text is what keeps this question: it appears as "Undefined," in the expected line,
  // while the one without text below leaves no entry.
  CQuestionUndefined withText(Rtf("kept"));
  quiz.AddQuestion(&withText);
  CQuestionUndefined blank;
  quiz.AddQuestion(&blank);
  ASSERT_TRUE(quiz.SaveQuizAsHTML(PagePath(), 3));
  std::string name;
  // The expected name comes from the same converter that the export uses, so this test does not
  // fix the exact markup a title turns into.
  ASSERT_TRUE(ConvertRTFToHTML(name, quiz.GetQuizName()));
  // the quiz name as its HTML fragment, the empty class as an empty item
  EXPECT_EQ(ReadFileBytes(PagePath()), kBOM + "quizpreview|Essay,Undefined,||" + name + "|");
  EXPECT_EQ(quiz.GetQuestionCount(), 3);  // the quiz itself is not changed
}

TEST_F(HTMLExportTest, AFailedExportLeavesTheOldPage) {
  CQuiz quiz;
  quiz.AddQuestion(MakeEssay("Q1").get());
  struct Case {
    const char* what;
    std::string sheet;  // quizpreview.xslt's text; empty: no such file
  };
  // The last sheet writes "half" before it stops the transform, so output exists at the moment of
  // failure and must still not reach the page.
  const Case cases[] = {
      {"missing stylesheet", ""},
      {"broken stylesheet", "<xsl:stylesheet"},
      {"transform error",
       R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:template match="/">half<xsl:message terminate="yes">stop</xsl:message></xsl:template></xsl:stylesheet>)"},
  };
  for (const Case& c : cases) {
    fs::remove(m_program / "quizpreview.xslt");
    if (!c.sheet.empty()) WriteFileBytes(m_program / "quizpreview.xslt", c.sheet);
    // Each broken sheet is tried twice: first with no page present, where none may appear, and
    // then over an old page, which must keep its content. Types 3 and 2 both use the sheet that
    // was just replaced.
    fs::remove(PagePath());
    EXPECT_FALSE(quiz.SaveQuizAsHTML(PagePath(), 3)) << c.what;
    EXPECT_FALSE(fs::exists(PagePath())) << c.what;  // no page at all, not one holding only the mark
    WriteFileBytes(PagePath(), "old page");
    EXPECT_FALSE(quiz.SaveQuizAsHTML(PagePath(), 2)) << c.what;
    EXPECT_EQ(ReadFileBytes(PagePath()), "old page") << c.what;
    // An interrupted export must not leave a work file next to the page either.
    EXPECT_TRUE(Leftovers().empty()) << c.what;
  }
  // A folder that does not exist and an empty path both make the export return false; the missing
  // folder is not created for the caller.
  EXPECT_FALSE(quiz.SaveQuizAsHTML(m_temp + "missing/Quiz_Preview.htm", 3));
  EXPECT_FALSE(quiz.SaveQuizAsHTML("", 3));
}

TEST_F(HTMLExportTest, ThePageIsUtf8WithAByteOrderMark) {
  // whatever encoding the stylesheet declares
  WriteFileBytes(m_program / "quizpreview.xslt",
                 R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                 R"(<xsl:output method="text" encoding="ISO-8859-1"/>)"
                 "<xsl:template match=\"/\">\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</xsl:template></xsl:stylesheet>");
  CQuiz quiz;
  quiz.AddQuestion(MakeEssay("Q").get());
  ASSERT_TRUE(quiz.SaveQuizAsHTML(PagePath(), 3));
  // The sheet asks for ISO-8859-1, where the accented letter would be the single byte E9 and the
  // euro sign has no code. Finding C3 A9 and E2 82 AC shows that the declared encoding was not
  // used for the file.
  EXPECT_EQ(ReadFileBytes(PagePath()), kBOM + "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(HTMLExportTest, ImagesComeOnlyFromTheTempFolder) {
  const fs::path sample = fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg";
  const fs::path outside = TestScratchDir() / "outside";
  fs::create_directories(outside);
  fs::copy_file(sample, outside / "IMAGE__OUTSIDE0001.jpg", fs::copy_options::overwrite_existing);
  fs::copy_file(sample, fs::path(m_temp) / "IMAGE__INSIDE00001.jpg", fs::copy_options::overwrite_existing);
  // The link has a proper image name and sits in the right folder, but its target lies elsewhere.
  // With the folder named like an image below, it shows that a matching name and place are not
  // enough.
  fs::create_symlink(outside / "IMAGE__OUTSIDE0001.jpg", fs::path(m_temp) / "IMAGE__LINK000001.jpg");
  fs::create_directories(fs::path(m_temp) / "IMAGE__DIR0000001.jpg");
  fs::create_directories(fs::path(m_temp) / "sub");
  fs::copy_file(sample, fs::path(m_temp) / "sub" / "IMAGE__SUB0000001.jpg", fs::copy_options::overwrite_existing);
  struct Case {
    std::string path;
    bool kept;
  };
  // A path is judged by where it leads: "sub/.." comes back to the temp folder and is kept, while
  // a real file one level down in sub is not.
  const Case cases[] = {
      {m_temp + "IMAGE__INSIDE00001.jpg", true},
      {m_temp + "sub/../IMAGE__INSIDE00001.jpg", true},
      {(outside / "IMAGE__OUTSIDE0001.jpg").string(), false},
      {m_temp + "../outside/IMAGE__OUTSIDE0001.jpg", false},
      {m_temp + "IMAGE__LINK000001.jpg", false},
      {m_temp + "IMAGE__DIR0000001.jpg", false},
      {m_temp + "sub/IMAGE__SUB0000001.jpg", false},
      {m_temp + "IMAGE__MISSING0001.jpg", false},
      {"/etc/passwd", false},
  };
  for (const Case& c : cases) {
    CQuiz quiz;
    auto question = MakeEssay("Q");
    question->SetImagePath(c.path);
    quiz.AddQuestion(question.get());
    // A refused image does not fail the export. The question still appears, just without an image
    // name.
    ASSERT_TRUE(quiz.SaveQuizAsHTML(PagePath(), 3)) << c.path;
    // A kept image is listed by its bare file name, even when the question's path took a detour
    // through sub.
    const std::string name = c.kept ? "IMAGE__INSIDE00001.jpg," : "";
    EXPECT_EQ(ReadFileBytes(PagePath()), kBOM + "quizpreview|Essay,|" + name + "||") << c.path;
  }
}

TEST_F(HTMLExportTest, AnOpenFileGetsThePageAndIsClosed) {
  CQuiz quiz;
  quiz.AddQuestion(MakeEssay("Q1").get());
  std::FILE* file = std::fopen(PagePath().c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  // The stream is handed over and this test must not close it. Reading the file by its path right
  // afterwards finds the page only if the stream's buffer has been written out by then.
  EXPECT_TRUE(quiz.SaveQuizAsHTML(file, 2));
  EXPECT_EQ(ReadFileBytes(PagePath()), kBOM + "quizpreview|Essay,|||");
}

// ---------------------------------------------------------------------------------------------
// The real stylesheets over a quiz with every question type

namespace {

// Owns the parsed document and frees it at the end of the scope; xmlFreeDoc accepts null, so a
// failed parse needs no special care. A copy would free the same document twice, which is why the
// page is passed by reference.
struct HtmlPage {
  xmlDocPtr doc = nullptr;
  std::string errors;
  ~HtmlPage() { xmlFreeDoc(doc); }
};

// libxml2 hands back the pointer given at registration, here the errors string of the page being
// parsed. Messages are joined without a separator, since callers just ask whether there were any.
void CollectHtmlError(void* ctx, xmlErrorPtr error) {
  if (error != nullptr && error->message != nullptr) static_cast<std::string*>(ctx)->append(error->message);
}

void ParseHtml(const std::string& bytes, HtmlPage& page) {
  // The handler stays registered until it is replaced, so it is removed right after the parse.
  // Otherwise a later libxml2 error would be written to a page that may already be gone.
  xmlSetStructuredErrorFunc(&page.errors, CollectHtmlError);
  // No encoding is passed, so the parser has to find it in the page itself. Callers strip the
  // byte-order mark first.
  page.doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.htm", nullptr,
                            HTML_PARSE_NONET | HTML_PARSE_NOBLANKS);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

std::vector<std::string> XPathStrings(xmlDocPtr doc, const char* expr) {
  std::vector<std::string> out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr), ctx);
  // An expression that cannot be evaluated, or that gives a number or a string, ends in an empty
  // list, which looks the same as no match.
  if (obj != nullptr && obj->type == XPATH_NODESET && obj->nodesetval != nullptr) {
    for (int i = 0; i < obj->nodesetval->nodeNr; ++i) {
      // xmlNodeGetContent returns a new string that the caller owns, so it is copied into the
      // result and freed in each round.
      xmlChar* s = xmlNodeGetContent(obj->nodesetval->nodeTab[i]);
      out.emplace_back(s != nullptr ? reinterpret_cast<const char*>(s) : "");
      xmlFree(s);
    }
  }
  xmlXPathFreeObject(obj);
  xmlXPathFreeContext(ctx);
  return out;
}

std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    // A run of white space shrinks to its first character, written as a space, and leading white
    // space is dropped. One space can stay at the end: " a \n b " becomes "a b ". A no-break space
    // is not in the list and is kept.
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

}  // namespace

TEST(HTMLExportPages, EveryQuestionAnswerAndImageReachesTheRealPages) {
  std::string temp;
  ASSERT_TRUE(CreateTempFolder("vkt", &temp));
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  // The image must lie in the temp folder, because the export drops images from other places.
  const std::string image = temp + "IMAGE__K3J9QZ0P2A.jpg";
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "xslt" / "IMAGE__K3J9QZ0P2A.jpg", image);
  CQuiz quiz;
  FillSixTypeQuiz(quiz, image, Rtf("Géographie d'été"), Rtf("Answer every question."));
  ASSERT_EQ(quiz.GetQuestionCount(), 6);

  // The two types cover both the preview sheet and the exam sheet with the same quiz and the same
  // checks.
  for (int type : {3, 0}) {
    const std::string path = temp + (type == 3 ? "Quiz_Preview.htm" : "Quiz_Exam.htm");
    ASSERT_TRUE(quiz.SaveQuizAsHTML(path, type)) << type;
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.substr(0, 3), kBOM);
    HtmlPage page;
    ParseHtml(bytes.substr(3), page);
    ASSERT_NE(page.doc, nullptr) << type;
    // An empty string means that the HTML parser had nothing to report about the page's markup.
    EXPECT_EQ(page.errors, "") << type;

    EXPECT_EQ(XPathStrings(page.doc, "//div[@class='question']").size(), 6u) << type;
    const std::vector<std::string> body = XPathStrings(page.doc, "/html/body");
    ASSERT_EQ(body.size(), 1u);
    const std::string text = Squeeze(body[0]);
    // The phrases are searched in squeezed text, so a line break or indentation inside a sentence
    // on the page does not hide it.
    for (const char* s : {"Géographie d'été",
                          "Grade 8 – Room 12",
                          "Ms. Dupont",
                          "Answer every question.",
                          "Which city is the capital of France?",
                          "Lyon",
                          "Paris",
                          "Marseille",
                          "Which of these is a river?",
                          "The Loire",
                          "Mont Blanc",
                          "Lake Geneva",
                          "Name the river that flows through Paris",
                          "Put these regions in order from west to east:",
                          "Brittany",
                          "Normandy",
                          "Picardy",
                          "Match each country with its capital.",
                          "Italy",
                          "Spain",
                          "Rome",
                          "Madrid",
                          "Décrivez le climat de Zürich"})
      EXPECT_NE(text.find(s), std::string::npos) << type << " lacks " << s << " in " << text;
    EXPECT_EQ(text.find("Seine"), std::string::npos) << type << " shows an accepted answer";
    // Matches an element whose whole text is "France", so it checks that the bold word arrives as
    // its own b element and not just as plain text.
    EXPECT_EQ(XPathStrings(page.doc, "//b[. = 'France']").size(), 1u) << type;
    // The source is relative to the page, so page and image have to stay in the same folder. The
    // comparison also rules out a second image.
    EXPECT_EQ(XPathStrings(page.doc, "//img/@src"), std::vector<std::string>{"./IMAGE__K3J9QZ0P2A.jpg"}) << type;
  }
  xml::xslt::SetProgramFolder("");
}

// The print and preview pages give nothing of the answer key away by position: the random
// choice's correct answer, the order of Ordering items and the pairs of a Matching question are
// shuffled on the page, while the quiz keeps the teacher's order.
TEST(HTMLExportPages, PrintAndPreviewShowTheAnswersShuffled) {
  std::string temp;
  ASSERT_TRUE(CreateTempFolder("vkt", &temp));
  xml::xslt::SetProgramFolder(MARNIK_PROGRAM_DIR);
  const std::vector<std::string> choices = {"Loire", "Alps", "Sahara", "Etna"};  // the first is right
  const std::vector<std::string> items = {"Brest", "Rennes", "Paris", "Metz"};
  const std::vector<std::string> left = {"France", "Italy", "Spain", "Wales"};
  const std::vector<std::string> right = {"Paris", "Rome", "Madrid", "Cardiff"};
  CQuiz quiz;
  const CQuestionMultipleChoiceRandom mcr(Rtf("Which is a river?"), Rtf(choices[0]), Rtf(choices[1]), Rtf(choices[2]),
                                          Rtf(choices[3]), "");
  const CQuestionOrdering ordering(Rtf("West to east"), Rtf(items[0]), Rtf(items[1]), Rtf(items[2]), Rtf(items[3]), "",
                                   false, 1, 1.0f);
  // Both columns have an empty fifth entry. The checks below expect just the four filled ones, so
  // an empty pair must not show up on the page.
  const CQuestionMatching matching(Rtf("Capitals"), {Rtf(left[0]), Rtf(left[1]), Rtf(left[2]), Rtf(left[3]), ""},
                                   {Rtf(right[0]), Rtf(right[1]), Rtf(right[2]), Rtf(right[3]), ""}, false, 1, 1.0f);
  // The list type is spelled out because the three pointers have different classes and no common
  // type can be deduced from them.
  for (const CQuestionBase* q : std::initializer_list<const CQuestionBase*>{&mcr, &ordering, &matching})
    ASSERT_TRUE(quiz.AddQuestion(q));

  // Squeeze may leave a space at the end, so each text is trimmed too before it is compared with
  // the plain words above.
  const auto texts = [](xmlDocPtr doc, const char* expr) {
    std::vector<std::string> out;
    for (const std::string& s : XPathStrings(doc, expr)) out.push_back(str::TrimWhitespace(Squeeze(s)));
    return out;
  };
  // The list is taken by value, so the order shown on the page is still there for the position
  // checks that follow.
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  for (int type : {2, 3}) {
    std::set<std::size_t> correctPlaces;
    bool itemsMoved = false;
    bool pairsMoved = false;
    // A single shuffle can keep the original order by chance, one time in 24 for four entries. The
    // results are therefore gathered over twelve seeds, and fixed seeds make each run repeat the
    // same shuffles.
    for (unsigned seed = 1; seed <= 12; ++seed) {
      RandomSeed(seed);
      const std::string path = temp + "Quiz_Page.htm";
      ASSERT_TRUE(quiz.SaveQuizAsHTML(path, type)) << type;
      HtmlPage page;
      ParseHtml(ReadFileBytes(path).substr(3), page);
      ASSERT_NE(page.doc, nullptr);
      const auto shownChoices = texts(page.doc, "//ol[contains(@class,'choices')]/li/span[@class='rtf']");
      const auto shownItems = texts(page.doc, "//ul[contains(@class,'ordering')]/li/span[@class='rtf']");
      const auto shownLeft = texts(page.doc, "//ol[@class='match-left']/li/span[@class='rtf']");
      const auto shownRight = texts(page.doc, "//div[@class='match-right']/ol/li/span[@class='rtf']");
      // Equal sorted lists prove that nothing was lost, doubled or changed. This has to come
      // before the position checks, which look up each text and take for granted that it is there.
      ASSERT_EQ(sorted(shownChoices), sorted(choices)) << type << " seed " << seed;
      ASSERT_EQ(sorted(shownItems), sorted(items)) << type << " seed " << seed;
      ASSERT_EQ(sorted(shownLeft), sorted(left)) << type << " seed " << seed;
      ASSERT_EQ(sorted(shownRight), sorted(right)) << type << " seed " << seed;
      // Records the place of the right choice: for a page showing Alps, Etna, Loire, Sahara it
      // adds 2. The set keeps different places only.
      correctPlaces.insert(std::find(shownChoices.begin(), shownChoices.end(), choices[0]) - shownChoices.begin());
      itemsMoved = itemsMoved || shownItems != items;
      for (std::size_t k = 0; k < left.size(); ++k) {
        const auto at = [](const std::vector<std::string>& v, const std::string& s) {
          return std::find(v.begin(), v.end(), s) - v.begin();
        };
        // Compares the row of each country with the row of its own capital. If Italy and France
        // swap on the left while Paris stays first on the right, France is in row 1 and Paris in
        // row 0, so the pair has moved. Shuffling both columns in the same way would leave this
        // false, because the answers would still line up.
        pairsMoved = pairsMoved || at(shownLeft, left[k]) != at(shownRight, right[k]);
      }
    }
    // With four choices there are four places, and twelve seeds must reach at least three of them;
    // a swap between two fixed places would not be enough.
    EXPECT_GE(correctPlaces.size(), 3u) << type << ": the right choice stands in too few places";
    EXPECT_TRUE(itemsMoved) << type;
    EXPECT_TRUE(pairsMoved) << type;
  }
  // The quiz itself is not shuffled.
  EXPECT_TRUE(*quiz.GetQuestion(0) == mcr);
  // These comparisons come after 24 exports, so they cover changes built up over repeated saving
  // as well as those of a single one.
  EXPECT_TRUE(*quiz.GetQuestion(1) == ordering);
  EXPECT_TRUE(*quiz.GetQuestion(2) == matching);
  // This test has no fixture to clean up after it, so it resets the shared program folder itself.
  xml::xslt::SetProgramFolder("");
}
