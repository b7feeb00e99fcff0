// The page stylesheets of the program folder over the sample quiz documents.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browser/PageTransform.h"
#include "support/XmlText.h"

namespace {

namespace fs = std::filesystem;

// Stylesheets are taken from the program folder, so the tests run the very files the program ships
// with, while the quiz documents come from the test data.
fs::path Sheet(const std::string& name) { return fs::path(MARNIK_PROGRAM_DIR) / name; }
fs::path Sample(const std::string& name) { return fs::path(MARNIK_TEST_DATA) / "xslt" / name; }

// An HTML page parsed by libxml2's HTML parser, with the parser's complaints.
struct Page {
  pages::DocPtr doc;
  std::string errors;
};

// The capture has to exist before the parser runs, since it collects the messages raised while it
// is alive. The page is returned even when there are complaints; the caller decides whether they
// count as a failure.
Page ParseHtml(const std::string& html) {
  Page page;
  pages::ErrorCapture capture;
  // HTML_PARSE_NONET keeps the parser off the network, and the encoding is given so that the
  // result does not depend on a guess.
  page.doc.reset(htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.htm", "UTF-8", HTML_PARSE_NONET));
  page.errors = capture.text();
  return page;
}

// Evaluates an XPath expression and returns text. A node set gives one string per node, any other
// result gives a single string, and an expression that cannot be evaluated gives an empty list.
std::vector<std::string> Strings(xmlDocPtr doc, const std::string& expr) {
  std::vector<std::string> out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx);
  if (obj && obj->type == XPATH_NODESET && obj->nodesetval) {
    for (int i = 0; i < obj->nodesetval->nodeNr; ++i) {
      // libxml2 hands out a new copy of the content, which has to be released with xmlFree once it
      // is in the list.
      xmlChar* s = xmlNodeGetContent(obj->nodesetval->nodeTab[i]);
      out.emplace_back(s ? reinterpret_cast<const char*>(s) : "");
      xmlFree(s);
    }
  } else if (obj) {
    xmlChar* s = xmlXPathCastToString(obj);
    out.emplace_back(reinterpret_cast<const char*>(s));
    xmlFree(s);
  }
  xmlXPathFreeObject(obj);
  xmlXPathFreeContext(ctx);
  return out;
}

// XPath's string() takes only the first matching node and gives "" when there is none, so an
// absent element and an empty one look the same here.
std::string String(xmlDocPtr doc, const std::string& expr) {
  auto v = Strings(doc, "string(" + expr + ")");
  return v.empty() ? "" : v[0];
}

// Meant for counts and other numeric expressions. If the expression cannot be evaluated, the text
// is empty and std::stod throws, which fails the test.
double Number(xmlDocPtr doc, const std::string& expr) { return std::stod(String(doc, "number(" + expr + ")")); }

// Transforms and parses, failing the test on any complaint of either.
Page RenderSample(const std::string& sheet, const std::string& sample, std::string* html = nullptr) {
  pages::TransformResult r = pages::TransformFile(Sheet(sheet), Sample(sample));
  EXPECT_TRUE(r.ok) << r.errors;
  // A transform may succeed and still leave messages, so the text is checked apart from the flag.
  EXPECT_EQ(r.errors, "");
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(r.html.rfind("<!DOCTYPE html>", 0), 0u);
  // The raw text is needed to check escaping, because the parsed tree has already decoded it.
  if (html) *html = r.html;
  Page page = ParseHtml(r.html);
  EXPECT_TRUE(page.doc);
  EXPECT_EQ(page.errors, "");
  return page;
}

// Joins runs of blanks into one and drops them at both ends, so the layout of the markup does not
// affect comparisons. A space is written only when another character follows: " a \n b " becomes
// "a b". Non-breaking spaces are kept.
std::string Squeeze(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = true;
    } else {
      if (space && !out.empty()) out += ' ';
      out += c;
      space = false;
    }
  }
  return out;
}

struct PageCase {
  const char* sheet;
  const char* sample;
  // The number of question blocks expected on the page; it belongs to the sample and not to the
  // stylesheet.
  int questions;
  std::vector<const char*> labels;  // fixed texts the page shows
};

const std::vector<PageCase>& PageCases() {
  // A local static is built on first use, so the table is ready when the suite below asks for it
  // during static initialisation.
  static const std::vector<PageCase> cases = {
      {"quizpreview.xslt",
       "export-sample.xml",
       7,
       {"Quiz Name:", "Teacher:", "Class:", "Instructions:", "Student Name:", "List",
        "Each correct answer is worth 0.5 point(s).", "This question is worth 3 point(s)."}},
      {"quiz.xslt",
       "export-sample.xml",
       7,
       {"Quiz Name:", "Teacher:", "Class:", "Instructions:", "Student Name:", "List", "Submit to Teacher",
        "When you are ready to send the quiz back to the teacher click 'Submit to Teacher'.",
        "Each correct answer is worth 0.5 point(s).", "This question is worth 3 point(s)."}},
      {"quizstudent.xslt",
       "marked-sample.xml",
       6,
       {"Marked Quiz Result", "Quiz Name:", "Teacher:", "Class:", "Instructions:", "Student Name:", "Mark:",
        "Student Answer", "Correct Answer", "Student Order", "Correct Order", "Student Match", "Correct Match",
        "Each correct answer is worth 0.5 point(s).", "This question is worth 3 point(s)."}},
  };
  return cases;
}

class PageTest : public ::testing::TestWithParam<PageCase> {};

// Runs once for each row of the table. The long list of texts is common to both samples, so only
// the labels and the number of questions differ by page.
TEST_P(PageTest, ShowsEveryQuestionAnswerAndImageAsCleanHtml) {
  const PageCase& c = GetParam();
  Page page = RenderSample(c.sheet, c.sample);
  // Stops here if parsing failed, since the checks below use the document pointer.
  ASSERT_TRUE(page.doc);
  xmlDocPtr doc = page.doc.get();

  // no script of any kind, and the page says so to the browser
  EXPECT_EQ(Number(doc, "count(//script)"), 0);
  // Matches event attributes such as onclick on every element, whatever the event is.
  EXPECT_EQ(Number(doc, "count(//@*[starts-with(name(), 'on')])"), 0);
  EXPECT_NE(String(doc, "//meta[@http-equiv='Content-Security-Policy']/@content").find("default-src 'none'"),
            std::string::npos);

  EXPECT_EQ(Number(doc, "count(//div[@class='question'])"), c.questions);
  // The text of all nested elements is joined and squeezed, so a phrase is found even if the
  // markup wraps it over lines or formats a word in it.
  std::string text = Squeeze(String(doc, "/html/body"));
  for (const char* s : {"Geography été Quiz",
                        "Ms. Dupont",
                        "Grade 8 — Room 12",
                        "Answer every question.",
                        "Write clearly & use a pen.",
                        "Which city is the capital of France?",
                        "Which of these is a river?",
                        "Name the river that flows through Paris",
                        "Put these regions in order from west to east:",
                        "Match each country with its capital.",
                        "Describe the climate of Provence",
                        "Lyon",
                        "Paris",
                        "Marseille",
                        "The Loire",
                        "Mont Blanc",
                        "Lake Geneva",
                        "Brittany",
                        "Normandy",
                        "Picardy",
                        "France",
                        "Italy",
                        "Spain",
                        "Madrid",
                        "Rome"}) {
    EXPECT_NE(text.find(s), std::string::npos) << c.sheet << " lacks " << s;
  }
  for (const char* s : c.labels) EXPECT_NE(text.find(s), std::string::npos) << c.sheet << " lacks " << s;

  // rich text keeps its formatting
  EXPECT_EQ(String(doc, "//b[. = 'France']"), "France");
  EXPECT_EQ(String(doc, "//i[. = 'river']"), "river");
  EXPECT_EQ(String(doc, "//u[. = 'Provence']"), "Provence");

  std::vector<std::string> images = Strings(doc, "//img/@src");
  // The set checks the names without regard to order; the size check after it shows that no image
  // appears twice.
  EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
            (std::set<std::string>{"./IMAGE__K3J9QZ0P2A.jpg", "./IMAGE__7RM2XW5TQB.jpg"}));
  EXPECT_EQ(images.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stylesheets, PageTest, ::testing::ValuesIn(PageCases()), [](const auto& info) {
  // Test names may hold only letters, digits and underscores, so "quizpreview.xslt" is cut at the
  // dot to "quizpreview".
  std::string n = info.param.sheet;
  return n.substr(0, n.find('.'));
});

TEST(StylesheetTest, StudentPagesShowNoAnswerKey) {
  for (const char* sheet : {"quizpreview.xslt", "quiz.xslt"}) {
    std::string html;
    Page page = RenderSample(sheet, "export-sample.xml", &html);
    ASSERT_TRUE(page.doc);
    // Uses the first body text for the answers and the raw HTML for "Correct", so that attributes
    // and comments are searched too. The search minds case, which lets the fixed text "Each
    // correct answer" through.
    std::string text = String(page.doc.get(), "/html/body");
    EXPECT_EQ(text.find("Seine"), std::string::npos) << sheet;  // accepted answers of question 3
    EXPECT_EQ(html.find("Correct"), std::string::npos) << sheet;
    // A text that must be there, so the two checks above cannot pass merely because the page is
    // empty.
    EXPECT_NE(text.find("Bonus: draw a map of Zürich"), std::string::npos) << sheet;
  }
}

TEST(StylesheetTest, ExamFormFieldsAreTheAnswerStringKeys) {
  Page page = RenderSample("quiz.xslt", "export-sample.xml");
  ASSERT_TRUE(page.doc);
  xmlDocPtr doc = page.doc.get();
  EXPECT_EQ(Number(doc, "count(//form)"), 1);
  EXPECT_EQ(String(doc, "//form/@method"), "post");

  // Collects the three kinds of form field in the order in which they stand on the page; a button
  // element is not among them.
  std::vector<std::string> names = Strings(doc, "//form//*[self::input or self::select or self::textarea]/@name");
  std::vector<std::string> distinct;
  // Drops only neighbouring repeats, so a group of radio buttons becomes one name, while a name
  // that came back later in the form would show up again and fail the comparison. Here 16 fields
  // shrink to 12 names.
  for (const auto& n : names)
    if (distinct.empty() || distinct.back() != n) distinct.push_back(n);
  // document order; the name comes after every answer and the last field is no answer
  EXPECT_EQ(distinct, (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4B", "Q4C", "Q4A", "Q5A", "Q5B", "Q5C", "Q6",
                                                "StudentName", "End"}));
  EXPECT_EQ(names.size(), distinct.size() + 4);  // three radio buttons each for Q1 and Q2

  struct Field {
    const char* xpath;
    std::vector<std::string> values;
  };
  // The leading empty option of a select stands for no choice made. For Q5A the shown letters and
  // the posted values go together by position: A posts 3, B posts 1 and C posts 2.
  const Field fields[] = {
      {"//input[@name='Q1']/@value", {"1", "2", "3"}},  // empty answers 4 and 5 left out
      {"//input[@name='Q2']/@value", {"2", "1", "4"}},  // DisplayOrder, in document order
      {"//select[@name='Q4A']/option/@value", {"", "1", "2", "3"}},
      {"//select[@name='Q5A']/option/@value", {"", "3", "1", "2"}},  // matches' DisplayOrder
      {"//select[@name='Q5A']/option", {"", "A", "B", "C"}},
      {"//input[@name='Q3']/@type", {"text"}},
      {"//input[@name='End']/@type", {"hidden"}},
  };
  // Whole lists are compared, so an extra option, a lacking one or a changed order all fail.
  for (const Field& f : fields) EXPECT_EQ(Strings(doc, f.xpath), f.values) << f.xpath;
  EXPECT_EQ(Number(doc, "count(//textarea[@name='Q6'])"), 1);
  // the Ordering letter follows the item's DisplayOrder, not its place
  EXPECT_EQ(String(doc, "//label[contains(., 'Brittany')]/select/@name"), "Q4A");
  EXPECT_EQ(String(doc, "//label[contains(., 'Normandy')]/select/@name"), "Q4B");
}

// What the student typed contains tags and accents. It has to appear on the page letter by letter
// and must not turn into markup.
TEST(StylesheetTest, ResultPageShowsStudentTextAsText) {
  std::string html;
  Page page = RenderSample("quizstudent.xslt", "marked-sample.xml", &html);
  ASSERT_TRUE(page.doc);
  xmlDocPtr doc = page.doc.get();
  EXPECT_EQ(String(doc, "//*[@class='student-name']"), "Zoë <i>Ñúñez</i>");
  EXPECT_EQ(String(doc, "//*[@class='student-mark']"), "1.50/7.50");
  // No child elements means that the "<i>" in the name stayed plain text.
  EXPECT_EQ(Number(doc, "count(//*[@class='student-name']/*)"), 0);
  EXPECT_EQ(Number(doc, "count(//b[contains(., 'sunny') or contains(., 'seine')])"), 0);
  EXPECT_EQ(html.find("<b>sunny"), std::string::npos);
  // The source must be escaped exactly once; a second pass would give "&amp;lt;" and show the
  // escapes to the reader.
  EXPECT_NE(html.find("It is &lt;b&gt;sunny&lt;/b&gt; &amp; warm."), std::string::npos);
  std::string text = String(doc, "/html/body");
  // After parsing, the tags are again visible characters in the text.
  EXPECT_NE(text.find("the <b>seine</b>"), std::string::npos);
  EXPECT_NE(text.find("Summers are dry — très sec."), std::string::npos);

  // right: question 2, Brittany's place, France's match; wrong: the rest
  EXPECT_EQ(Number(doc, "count(//span[@class='verdict right'])"), 3);
  EXPECT_EQ(Number(doc, "count(//span[@class='verdict wrong'])"), 6);
  // Reads the rows the student picked, without their letters. "Lyon" has only the student's label
  // and a cross; "The Loire" is right, so it has both labels and a tick.
  EXPECT_EQ(
      Strings(doc, "//div[contains(@class, 'chosen')]/span[@class != 'letter']"),
      (std::vector<std::string>{"Lyon", "Student Answer", "✘", "The Loire", "Student Answer", "✔", "Correct Answer"}));
  // The right choices are marked whether or not they were picked: "Paris" was not, while "The
  // Loire" also appears in the list above.
  EXPECT_EQ(Strings(doc, "//div[contains(@class, 'correct')]/span[@class = 'choice-text']"),
            (std::vector<std::string>{"Paris", "The Loire"}));
  // Finds the row by its country and then reads one column, so the check does not depend on the
  // order of the rows.
  EXPECT_EQ(Squeeze(String(doc, "//tr[td[contains(., 'Italy')]]/td[@class='student']")), "Madrid");
  EXPECT_EQ(Squeeze(String(doc, "//tr[td[contains(., 'Italy')]]/td[@class='correct']")), "Rome");
  EXPECT_EQ(Squeeze(String(doc, "//tr[td[contains(., 'Normandy')]]/td[contains(@class, 'student')]")), "3");
}

// Replaces the text of the first element of that name under the root.
void SetLabel(xmlDocPtr doc, const char* name, const char* text) {
  // Looks only at direct children of the root, so an element of the same name deeper in the quiz
  // is not touched. The document must have a root element.
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name))) {
      // Takes the first child until none is left. Each one is unlinked before it is freed, because
      // xmlFreeNode does not remove a node from its parent.
      while (n->children) {
        xmlNodePtr c = n->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
      }
      // The new text node belongs to the tree from here on and is freed with the document.
      xmlAddChild(n, xmlNewDocText(doc, reinterpret_cast<const xmlChar*>(text)));
      return;
    }
  }
  // Marks the test as failed but does not end it, so the caller goes on with an unchanged
  // document.
  ADD_FAILURE() << "no " << name;
}

// Replaces one label in the quiz and expects the new text on the page and the old one gone. A text
// written into the stylesheet itself would fail the second check.
TEST(StylesheetTest, FixedTextsComeFromTheDisplayLabels) {
  struct Case {
    const char* sheet;
    const char* sample;
    const char* label;
    // Only a part of the label is needed, but it must not occur anywhere else in the body, since
    // the whole text is searched for it.
    const char* oldText;
    const char* newText;
  };
  const Case cases[] = {
      {"quizpreview.xslt", "export-sample.xml", "StudentNameDisplay", "Student Name:", "Nom de l'élève :"},
      {"quizpreview.xslt", "export-sample.xml", "List", "List", "Colonne B"},
      {"quiz.xslt", "export-sample.xml", "QuizSubmitInstructions", "When you are ready", "Cliquez sur Envoyer."},
      {"quiz.xslt", "export-sample.xml", "PointsDisplay", " point(s).", " Punkte."},
      {"quizstudent.xslt", "marked-sample.xml", "CorrectOrderDisplay", "Correct Order", "Ordre correct"},
      {"quizstudent.xslt", "marked-sample.xml", "QuizResultsDisplay", "Marked Quiz Result", "Résultat"},
  };
  for (const Case& c : cases) {
    // Each case parses the sample afresh, because SetLabel changes the tree.
    pages::DocPtr quiz = pages::ReadXml(Sample(c.sample));
    ASSERT_TRUE(quiz);
    SetLabel(quiz.get(), c.label, c.newText);
    // Works on the changed tree in memory, whereas RenderSample transforms the file from disk.
    pages::TransformResult r = pages::Transform(Sheet(c.sheet), quiz.get());
    ASSERT_TRUE(r.ok) << r.errors;
    Page page = ParseHtml(r.html);
    std::string text = String(page.doc.get(), "/html/body");
    EXPECT_NE(text.find(c.newText), std::string::npos) << c.sheet << " " << c.label;
    EXPECT_EQ(text.find(c.oldText), std::string::npos) << c.sheet << " " << c.label;
  }
}

using testsupport::XmlEscape;

TEST(StylesheetTest, FragmentsAreRebuiltFromKnownTagsOnly) {
  // Formatting tags count as such only between these two markers; what follows the end marker is
  // the text they apply to.
  const std::string S = "<!--RTF_DECLARE_START-->", E = "<!--RTF_END-->";
  struct Case {
    std::string text;     // a question text as the document holds it
    std::string visible;  // what the page shows of it
  };
  // The visible text must survive whatever happens to the tags. A script tag between the markers
  // is dropped and the words after it stay as plain text, while tags without markers are shown as
  // typed. Character references are decoded, and a bare "&" is kept.
  const Case cases[] = {
      {S + "<font style = \"font-size: 10pt; font-family:X\" onmouseover=\"alert(1)\" x=\";\" color = \"#000000\">" +
           E + "Hi",
       "Hi"},
      {S + "<img src=x onerror=alert(1)>" + E + "Hi", "Hi"},
      {S + "<script>" + E + "alert(1)", "alert(1)"},
      {"<script>alert(1)</script>Hello", "<script>alert(1)</script>Hello"},  // not a fragment: text
      {S + "<b>" + E + "never closed " + S + "<div ALIGN =\"center\">" + E + "&#233;t&#xe9; & co",
       "never closed été & co"},
      {"caf&#233; &amp; cr&#232;me", "café & crème"},
  };
  for (const char* sheet : {"quizpreview.xslt", "quiz.xslt", "quizstudent.xslt"}) {
    for (const Case& c : cases) {
      // The text is escaped so that the markers and tags reach the stylesheet as characters;
      // otherwise the XML parser would read them as comments and elements. The plain second
      // question is there to show whether the first one spills over.
      std::string xml = "<Quiz Version=\"6.0\"><QuestionList><Question Type=\"Essay\"><Text>" + XmlEscape(c.text) +
                        "</Text><Essay><Number>1</Number></Essay></Question><Question Type=\"Essay\"><Text>Second"
                        "</Text><Essay><Number>2</Number></Essay></Question></QuestionList></Quiz>";
      pages::DocPtr quiz(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "q.xml", nullptr, XML_PARSE_NONET));
      ASSERT_TRUE(quiz);
      pages::TransformResult r = pages::Transform(Sheet(sheet), quiz.get());
      ASSERT_TRUE(r.ok) << r.errors;
      Page page = ParseHtml(r.html);
      ASSERT_TRUE(page.doc);
      EXPECT_EQ(page.errors, "") << sheet << ": " << c.text;
      xmlDocPtr doc = page.doc.get();
      // These documents name no image, so any img on the page could come only from the fragment.
      EXPECT_EQ(Number(doc, "count(//script | //img | //@*[starts-with(name(), 'on')])"), 0) << sheet << ": " << c.text;
      EXPECT_EQ(Squeeze(String(doc, "(//div[@class='qtext'])[1]")), c.visible) << sheet;
      EXPECT_EQ(Squeeze(String(doc, "(//div[@class='qtext'])[2]")), "Second") << sheet;
      // A "b" or "div" left open in the first question must not reach the second, which may hold
      // nothing but span elements.
      EXPECT_EQ(Number(doc, "count((//div[@class='qtext'])[2]//*[not(self::span)])"), 0) << sheet << ": " << c.text;
    }
  }
}

TEST(StylesheetTest, ImagesAreNamedRelativeToThePage) {
  struct Case {
    const char* imagePath;  // the element as the document holds it
    const char* src;
  };
  // The Name attribute is used where there is one, otherwise the last part of the path, after
  // either kind of slash. Characters with a meaning in a URL are percent-encoded: "A B#%1.png"
  // becomes "A%20B%23%251.png". With its colon encoded and "./" in front, "javascript:alert(1)" is
  // just a file name.
  const Case cases[] = {
      {"<ImagePath Name=\"IMAGE__AB12CD34EF.jpg\">C:\\Temp\\vkt1\\IMAGE__AB12CD34EF.jpg</ImagePath>",
       "./IMAGE__AB12CD34EF.jpg"},
      {"<ImagePath>C:\\Temp\\vkt1\\IMAGE__AB12CD34EF.jpg</ImagePath>", "./IMAGE__AB12CD34EF.jpg"},
      {"<ImagePath>/tmp/vkt-0/vkt2/IMAGE__A B#%1.png</ImagePath>", "./IMAGE__A%20B%23%251.png"},
      {"<ImagePath Name=\"javascript:alert(1)\">/tmp/x</ImagePath>", "./javascript%3Aalert(1)"},
  };
  for (const char* sheet : {"quizpreview.xslt", "quiz.xslt", "quizstudent.xslt"}) {
    for (const Case& c : cases) {
      // The image element is inserted unescaped, since here it has to be a real element of the
      // document.
      std::string xml = std::string("<Quiz Version=\"6.0\"><QuestionList><Question Type=\"Essay\"><Text>Look</Text>") +
                        c.imagePath + "<Essay><Number>1</Number></Essay></Question></QuestionList></Quiz>";
      pages::DocPtr quiz(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "q.xml", nullptr, XML_PARSE_NONET));
      ASSERT_TRUE(quiz) << xml;
      pages::TransformResult r = pages::Transform(Sheet(sheet), quiz.get());
      ASSERT_TRUE(r.ok) << r.errors;
      Page page = ParseHtml(r.html);
      // Comparing with a list of one also shows that the page has exactly one image.
      EXPECT_EQ(Strings(page.doc.get(), "//img/@src"), std::vector<std::string>{c.src}) << sheet << " " << c.imagePath;
    }
  }
}

TEST(StylesheetTest, MissingLabelsFallBackToTheBuiltInTexts) {
  // Has neither labels nor questions, so each fixed text on the page must come from the
  // stylesheet.
  std::string xml = "<Quiz Version=\"6.0\"><QuestionList/></Quiz>";
  pages::DocPtr bare(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "q.xml", nullptr, XML_PARSE_NONET));
  pages::TransformResult r = pages::Transform(Sheet("quiz.xslt"), bare.get());
  ASSERT_TRUE(r.ok) << r.errors;
  Page page = ParseHtml(r.html);
  EXPECT_EQ(String(page.doc.get(), "//button"), "Submit to Teacher");
}

}  // namespace
