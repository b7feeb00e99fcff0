/*
 * Tests the ordering question, a text with up to five items, from its defaults and comparison to
 * its two stored forms, XML and tagged text. Small helpers build questions from a bit mask and
 * Question elements from text fragments. The XML tests save into an element or parse one, then
 * load it and check both the values and the traces. The tagged-text tests turn items into tagged
 * sections with GetIFSAns and rebuild the question with Disassemble through a converter. Each test
 * builds its own questions and documents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionOrdering.h"
#include "questions/XMLHelper.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFContainer.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

// Items k (1-based) whose bit k-1 is set hold "item k".
CQuestionOrdering Make(const std::string& text, int mask) {
  CQuestionOrdering q;
  q.SetText(text);
  // The mask 0b10010 has bits 1 and 4 set, so it fills items 2 and 5 and leaves the others empty.
  for (int k = 1; k <= 5; ++k)
    if ((mask >> (k - 1)) & 1) q.SetAnswer(k, Rtf("item " + std::to_string(k)));
  return q;
}

// The caller's doc takes ownership of the new document and drops the one it held, so nodes taken
// from the earlier document must not be used after this call.
xml::Node NewQuestion(std::unique_ptr<xml::Document>& doc) {
  doc = xml::Document::Create();
  return doc->AppendChild(doc->CreateElement("Question"));
}

std::vector<std::string> ChildNames(xml::Node node) {
  std::vector<std::string> names;
  for (const xml::Node& child : node.ChildNodes()) names.push_back(child.NodeName());
  return names;
}

// A Question element parsed from text.
xml::Node Parse(std::unique_ptr<xml::Document>& doc, const std::string& text) {
  doc = xml::Document::Create();
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns one. After a failed parse the run continues with whatever the document
  // then holds.
  EXPECT_TRUE(doc->LoadXML(text).ok) << text;
  return doc->DocumentElement();
}

// XML requires a namespace prefix to be declared in scope. Typed puts this declaration on every
// element it makes, so each fragment can be inserted anywhere without help from its parent.
const char kDt[] = "xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"";

// The arguments are raw XML, not values: passing an empty string leaves that element out
// altogether, which is how the tests for missing elements work.
std::string OrderingElement(const std::string& markAll, const std::string& entire, const std::string& correct,
                            const std::string& answers) {
  return std::string("<Question Type=\"Ordering\"><Text>T</Text><Ordering><Number>1</Number>") + markAll + entire +
         correct + answers + "</Ordering></Question>";
}
std::string Typed(const std::string& name, const std::string& type, const std::string& value) {
  return "<" + name + " " + kDt + " dt:dt=\"" + type + "\">" + value + "</" + name + ">";
}
// These are the valid fragments. The values 4 and 0.5 differ from the defaults of 1 and 1.0, so a
// test can tell a value that was loaded from one that was refused and left at its default.
const std::string kMarkAll = Typed("MarkAll", "int", "1");
const std::string kEntire = Typed("EntireQuestionValue", "int", "4");
const std::string kCorrect = Typed("CorrectAnswerValue", "float", "0.5");
// The second item is written first, so that document order and correct order differ.
const std::string kTwoAnswers =
    "<Answer DisplayOrder=\"2\" CorrectOrder=\"2\">second</Answer><Answer DisplayOrder=\"1\" "
    "CorrectOrder=\"1\">first</Answer>";

// Every item in the program's own RTF form, so that texts that read the same compare equal.
CQuestionOrdering Normalised(const CQuestionOrdering& q) {
  // Starting from a copy keeps the text, image and marking values, and also leaves an item as it
  // was when it is empty or cannot be rewritten.
  CQuestionOrdering out(q);
  for (int k = 1; k <= 5; ++k) {
    std::string own;
    if (!q.GetAnswer(k).empty() && CIFSRTFXMLConverter::RewriteInOwnForm(q.GetAnswer(k), own, false))
      out.SetAnswer(k, own);
  }
  return out;
}

// The question read back from its own tagged answers, as tagged-text import reads them.
std::unique_ptr<CQuestionOrdering> ReadTagged(const std::string& tagged, const std::string& text) {
  CIFSRTFXMLConverter converter(tagged);
  converter.Parse();
  // For RTF, the header is everything before the first \pard, which holds the font table that the
  // items refer to. Plain text has no such part, so the default header stands in for it.
  const long long pard = CIFSRTFXMLConverter::FindFirstPard(tagged);
  const std::string header = converter.IsRTF() ? str::Left(tagged, pard) : std::string(tagged::kDefaultRTFHeader);
  auto q = CQuestionOrdering::Disassemble(header, text, &converter);
  // The result is null when the object is not an ordering question, so callers check the pointer
  // before using it.
  return std::unique_ptr<CQuestionOrdering>(dynamic_cast<CQuestionOrdering*>(q.release()));
}

}  // namespace

TEST(Ordering, NewObjectHasTheDefaults) {
  CQuestionOrdering q;
  EXPECT_EQ(q.GetType(), Ordering);
  EXPECT_FALSE(q.GetMarkAll());
  EXPECT_EQ(q.GetEntireQuestionValue(), 1);
  EXPECT_EQ(q.GetCorrectAnswerValue(), 1.0f);
  EXPECT_EQ(q.GetCorrectCount(), 0.0f);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(q.GetAnswer(k), "");
  EXPECT_TRUE(q.IsBlank());
  EXPECT_FALSE(q.IsComplete());
  EXPECT_EQ(q.GetIFSTag(), "<ORDER>");
  // The temporary returned by the factory lives until the end of the full expression, so the raw
  // pointer is still valid while it is compared.
  EXPECT_NE(dynamic_cast<CQuestionOrdering*>(CreateQuestionByType(Ordering).get()), nullptr);
}

// An image or a single item is enough to make a question not blank. The complete rows have text
// and at least two items, and the items need not be adjacent: mask 0b10010 passes with items 2 and
// 5, while 0b00100 fails with one item.
TEST(Ordering, BlankAndComplete) {
  struct Case {
    std::string text;
    int mask;
    bool image;
    bool blank;
    bool complete;
  } cases[] = {
      {"", 0, false, true, false},        {"", 0, true, false, false},         {"", 0b00100, false, false, false},
      {"Q", 0b10010, false, false, true}, {"Q", 0b00100, false, false, false}, {"", 0b00011, false, false, false},
      {"Q", 0b11111, true, false, true},  {"Q", 0, false, false, false},
  };
  for (const Case& c : cases) {
    CQuestionOrdering q = Make(c.text, c.mask);
    if (c.image) q.SetImagePath("/tmp/p.png");
    EXPECT_EQ(q.IsBlank(), c.blank) << c.text << " " << c.mask;
    EXPECT_EQ(q.IsComplete(), c.complete) << c.text << " " << c.mask;
  }
}

TEST(Ordering, EqualityIgnoresOnlyTheCorrectCount) {
  const CQuestionOrdering base = Make("Q", 0b00111);
  CQuestionOrdering counted = base;
  std::unique_ptr<xml::Document> doc;
  // Saving and then applying an answer raises the correct count to 1, while everything else in the
  // question stays equal to base. The ASSERT on the count matters: without a changed count the
  // comparison would prove nothing.
  xml::Node node = NewQuestion(doc);
  ASSERT_TRUE(counted.SaveQuestionDataTo(node, 1, false));
  ASSERT_TRUE(counted.SetStudentAnswer(node, "Q1A=1", nullptr, nullptr));
  ASSERT_EQ(counted.GetCorrectCount(), 1.0f);
  EXPECT_TRUE(counted == base);

  // Each of the six copies differs from base in one property, so a comparison that skips a field
  // fails for that copy. The first differs by no more than a trailing space in item 3.
  std::vector<CQuestionOrdering> differing(6, base);
  differing[0].SetAnswer(3, Rtf("item 3 "));
  differing[1].SetMarkAll(true);
  differing[2].SetEntireQuestionValue(2);
  differing[3].SetCorrectAnswerValue(0.5f);
  differing[4].SetText("Q2");
  differing[5].SetImagePath("/tmp/p.png");
  for (const CQuestionOrdering& d : differing) EXPECT_TRUE(d != base);

  // Both directions are tried because the two operands have different types, and the result must
  // not depend on which stands on the left.
  CQuestionEssay essay("Q");
  EXPECT_FALSE(base == essay);
  EXPECT_FALSE(essay == base);
}

TEST(Ordering, CopyFromTakesEverythingFromAnOrderingOnly) {
  // The values all differ from the defaults and items 2 and 4 are empty, so a field that the copy
  // misses or shifts shows up in the comparison.
  CQuestionOrdering source("Q", "a", "", "c", "", "e", true, 7, 0.25f);
  source.SetImagePath("/tmp/p.png");
  std::unique_ptr<xml::Document> doc;
  xml::Node node = NewQuestion(doc);
  ASSERT_TRUE(source.SaveQuestionDataTo(node, 1, false));
  float score = 0;
  ASSERT_TRUE(source.SetStudentAnswer(node, "Q1A=1", &score, nullptr));
  ASSERT_EQ(source.GetCorrectCount(), 1.0f);

  CQuestionOrdering copy;
  ASSERT_TRUE(copy.CopyFrom(&source));
  EXPECT_TRUE(copy == source);
  // The count needs its own check, since equality ignores it and would not notice that it was
  // lost.
  EXPECT_EQ(copy.GetCorrectCount(), 1.0f);
  EXPECT_EQ(copy.GetImagePath(), "/tmp/p.png");

  // A refused copy must leave the target as it was. Copying an object onto itself succeeds and
  // changes nothing.
  CQuestionOrdering untouched = Make("Q", 1);
  CQuestionEssay essay("other");
  EXPECT_FALSE(untouched.CopyFrom(&essay));
  EXPECT_FALSE(untouched.CopyFrom(nullptr));
  EXPECT_TRUE(untouched.CopyFrom(&untouched));
  EXPECT_TRUE(untouched == Make("Q", 1));
}

TEST(Ordering, CompactAnswersMovesFilledItemsToTheFront) {
  CQuestionOrdering q("Q", "", "two", "", "four", "", false, 1, 1.0f);
  EXPECT_EQ(q.CompactAnswers(), 2);
  // Compact entries count from 0, while GetAnswer and SetAnswer count items from 1.
  EXPECT_EQ(q.GetCompactAnswers()[0], "two");
  EXPECT_EQ(q.GetCompactAnswers()[1], "four");
  EXPECT_EQ(q.CountFilledItems(), 2);
  // Entries past the count keep what they held.
  CQuestionOrdering full("Q", "1", "2", "3", "4", "5", false, 1, 1.0f);
  ASSERT_EQ(full.CompactAnswers(), 5);
  full.SetAnswer(1, "");
  full.SetAnswer(2, "");
  // After items 1 and 2 are emptied, "3", "4" and "5" move to entries 0 to 2. Entry 3 still holds
  // "4" from the first call, so readers must stop at the returned count.
  EXPECT_EQ(full.CompactAnswers(), 3);
  EXPECT_EQ(full.GetCompactAnswers()[3], "4");
}

TEST(Ordering, SaveWritesNumberTypedMarkingValuesAndNumberedAnswers) {
  CQuestionOrdering q("Q", "a", "b", "", "d", "", true, 3, 0.5f);
  std::unique_ptr<xml::Document> doc;
  xml::Node node = NewQuestion(doc);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 12, false));
  EXPECT_EQ(node.GetAttribute("Type"), "Ordering");
  xml::Node type = node.LastChild();
  EXPECT_EQ(ChildNames(type), (std::vector<std::string>{"Number", "MarkAll", "EntireQuestionValue",
                                                        "CorrectAnswerValue", "Answer", "Answer", "Answer"}));
  EXPECT_EQ(type.ChildNodes().Item(0).Text(), "12");
  // The comparison covers type as well as value: the flag is stored as the 32-bit integer 1, and
  // the float is read back as a double. The value 0.5 is exact in binary, so no tolerance is
  // needed.
  EXPECT_EQ(type.ChildNodes().Item(1).NodeTypedValue(), xml::TypedValue(std::int32_t{1}));
  EXPECT_EQ(type.ChildNodes().Item(2).NodeTypedValue(), xml::TypedValue(std::int32_t{3}));
  EXPECT_EQ(type.ChildNodes().Item(3).NodeTypedValue(), xml::TypedValue(0.5));
  // Answers keep their place among the five items.
  const std::pair<const char*, const char*> expected[] = {{"a", "1"}, {"b", "2"}, {"d", "4"}};
  for (int i = 0; i < 3; ++i) {
    // The first four children are the number and the three marking values, so answers start at
    // index 4. Empty item 3 writes no element, and "d" keeps order 4 instead of moving up to 3.
    xml::Node answer = type.ChildNodes().Item(4 + i);
    EXPECT_EQ(answer.Text(), expected[i].first);
    EXPECT_EQ(answer.GetAttribute("DisplayOrder"), expected[i].second);
    EXPECT_EQ(answer.GetAttribute("CorrectOrder"), expected[i].second);
  }
}

TEST(Ordering, SaveForHtmlWritesFragmentsAndLoadKeepsThem) {
  CQuestionOrdering q = Make(Rtf("Q"), 0b00011);
  std::unique_ptr<xml::Document> doc;
  xml::Node node = NewQuestion(doc);
  // The last argument selects HTML output. Loading does not turn it back into RTF, so the loaded
  // item equals the HTML fragment and not the item that was saved.
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, true));
  std::string html;
  ASSERT_TRUE(ConvertRTFToHTML(html, q.GetAnswer(1)));
  xml::Node first = XMLHelper::GetChildNodeByName(node.LastChild(), "Answer");
  EXPECT_EQ(first.Text(), html);
  CQuestionOrdering loaded;
  ASSERT_TRUE(loaded.LoadQuestionDataFrom(node));
  EXPECT_EQ(loaded.GetAnswer(1), html);
}

TEST(Ordering, SaveLeavesAnElementThatHoldsTextAlone) {
  std::unique_ptr<xml::Document> doc;
  xml::Node node = NewQuestion(doc);
  node.SetText("already here");
  // An element that already has text counts as success and is left untouched, while a null node is
  // a failure.
  EXPECT_TRUE(Make("Q", 3).SaveQuestionDataTo(node, 1, false));
  EXPECT_EQ(node.Xml(), "<Question>already here</Question>");
  EXPECT_FALSE(Make("Q", 3).SaveQuestionDataTo(xml::Node(), 1, false));
}

TEST(Ordering, LoadPlacesAnswersByCorrectOrderAndReadsUntypedNumbers) {
  std::unique_ptr<xml::Document> doc;
  // Answers out of document order; a gap (1, 3); untyped marking values as plain decimal text.
  xml::Node node =
      Parse(doc, OrderingElement("<MarkAll>0</MarkAll>", "<EntireQuestionValue>2</EntireQuestionValue>",
                                 "<CorrectAnswerValue>1.5</CorrectAnswerValue>",
                                 "<Answer DisplayOrder=\"3\" CorrectOrder=\"3\">third</Answer>" +
                                     std::string("<Answer DisplayOrder=\"1\" CorrectOrder=\"1\">first</Answer>") +
                                     "<Answer CorrectOrder=\"6\">ignored</Answer>"));
  CQuestionOrdering q;
  // Placement follows the order attribute: the element with 3 comes first in the document but
  // fills item 3, item 2 stays empty, and 6 lies beyond the five items and is dropped.
  ASSERT_TRUE(q.LoadQuestionDataFrom(node));
  EXPECT_EQ(q.GetText(), "T");
  EXPECT_EQ(q.GetAnswer(1), "first");
  EXPECT_EQ(q.GetAnswer(2), "");
  EXPECT_EQ(q.GetAnswer(3), "third");
  EXPECT_FALSE(q.GetMarkAll());
  EXPECT_EQ(q.GetEntireQuestionValue(), 2);
  EXPECT_EQ(q.GetCorrectAnswerValue(), 1.5f);
}

TEST(Ordering, LoadRefusesMissingOrUnreadableMarkingElements) {
  // Each row removes or spoils one element, and the expected trace proves that this element caused
  // the refusal. An unreadable MarkAll fails the whole load, unlike unreadable values in the other
  // two.
  struct Case {
    std::string markAll, entire, correct, trace;
  } cases[] = {
      {"", kEntire, kCorrect, "Error getting MARK_ALL node"},
      {Typed("MarkAll", "int", "yes"), kEntire, kCorrect, "Attempting to get Mark All"},
      {kMarkAll, "", kCorrect, "XML_ENTIRE_QUESTION_VALUE"},
      {kMarkAll, kEntire, "", "XML_CORRECT_ANSWER_VALUE"},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    std::unique_ptr<xml::Document> doc;
    xml::Node node = Parse(doc, OrderingElement(c.markAll, c.entire, c.correct, kTwoAnswers));
    CQuestionOrdering q;
    EXPECT_FALSE(q.LoadQuestionDataFrom(node)) << c.trace;
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, c.trace)) << c.trace;
    // A failed load leaves the text empty, even though the Text element itself was present and
    // readable.
    EXPECT_EQ(q.GetText(), "");
  }
}

TEST(Ordering, OutOfRangeMarkingValuesAreRefusedButTheQuestionLoads) {
  // The rows cover values below and above the range, an integer too large for 32 bits, a number
  // too large for a float, values that are not finite and text that is no number.
  struct Case {
    std::string entire, correct, trace;
  } cases[] = {
      {Typed("EntireQuestionValue", "int", "-1"), kCorrect, "Attempting to get EntireQuestionValue"},
      {Typed("EntireQuestionValue", "int", "1001"), kCorrect, "Attempting to get EntireQuestionValue"},
      {Typed("EntireQuestionValue", "int", "99999999999"), kCorrect, "Attempting to get EntireQuestionValue"},
      {kEntire, Typed("CorrectAnswerValue", "float", "NaN"), "Correct Order Value"},
      {kEntire, Typed("CorrectAnswerValue", "float", "INF"), "Correct Order Value"},
      {kEntire, Typed("CorrectAnswerValue", "float", "-0.5"), "Correct Order Value"},
      {kEntire, Typed("CorrectAnswerValue", "float", "1e300"), "Correct Order Value"},
      {kEntire, "<CorrectAnswerValue>half</CorrectAnswerValue>", "Correct Order Value"},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    std::unique_ptr<xml::Document> doc;
    xml::Node node = Parse(doc, OrderingElement(kMarkAll, c.entire, c.correct, kTwoAnswers));
    CQuestionOrdering q;
    EXPECT_TRUE(q.LoadQuestionDataFrom(node)) << c.trace;
    EXPECT_TRUE(traces.Contains(TRACE_WARNING, c.trace)) << c.trace;
    // The refused value is not used; the rest of the question is kept.
    EXPECT_EQ(q.GetText(), "T") << c.trace;
    EXPECT_FALSE(q.GetAnswer(1).empty()) << c.trace;
    // A row spoils one value and the other must still load. With the whole-question value refused
    // the results are 1 (default) and 0.5 (loaded); otherwise they are 4 (loaded) and 1.0
    // (default).
    const bool bEntireRefused = c.entire != kEntire;
    EXPECT_EQ(q.GetEntireQuestionValue(), bEntireRefused ? 1 : 4) << c.trace;
    EXPECT_EQ(q.GetCorrectAnswerValue(), bEntireRefused ? 0.5f : 1.0f) << c.trace;
  }
  // The ends of the accepted range load.
  std::unique_ptr<xml::Document> doc;
  xml::Node node = Parse(doc, OrderingElement(kMarkAll, Typed("EntireQuestionValue", "int", "1000"),
                                              Typed("CorrectAnswerValue", "float", "0"), kTwoAnswers));
  CQuestionOrdering q;
  ASSERT_TRUE(q.LoadQuestionDataFrom(node));
  EXPECT_EQ(q.GetEntireQuestionValue(), 1000);
  EXPECT_EQ(q.GetCorrectAnswerValue(), 0.0f);
}

TEST(Ordering, LoadFailsWithoutItsTypeElement) {
  TraceCapture traces;
  std::unique_ptr<xml::Document> doc;
  CQuestionOrdering q;
  EXPECT_FALSE(
      q.LoadQuestionDataFrom(Parse(doc, "<Question><Text>T</Text><Essay><Number>1</Number></Essay></Question>")));
  // Tells this failure, a missing type element, apart from the others that also return false.
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "Index of Answer Node is -1"));
  EXPECT_FALSE(q.LoadQuestionDataFrom(Parse(doc, "<Question/>")));
  EXPECT_FALSE(q.LoadQuestionDataFrom(xml::Node()));
}

// Setters clamp finite values to 0 to 1000: -3 becomes 0 and 5000 becomes 1000. NaN and infinity
// have no sensible clamp and give 1.0, so infinity does not end up at 1000. The setters must agree
// with the range that loading accepts, or a saved question would not come back equal.
TEST(Ordering, SettersKeepMarkingValuesThatLoadBack) {
  struct Case {
    int entire;
    float correct;
    int expectedEntire;
    float expectedCorrect;
  } cases[] = {{-3, -0.5f, 0, 0.0f},
               {5000, 1e30f, 1000, 1000.0f},
               {7, std::numeric_limits<float>::quiet_NaN(), 7, 1.0f},
               {2, std::numeric_limits<float>::infinity(), 2, 1.0f}};
  for (const Case& c : cases) {
    CQuestionOrdering q = Make("Q", 3);
    q.SetEntireQuestionValue(c.entire);
    q.SetCorrectAnswerValue(c.correct);
    EXPECT_EQ(q.GetEntireQuestionValue(), c.expectedEntire);
    EXPECT_EQ(q.GetCorrectAnswerValue(), c.expectedCorrect);
    std::unique_ptr<xml::Document> doc;
    xml::Node node = NewQuestion(doc);
    ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
    CQuestionOrdering loaded;
    ASSERT_TRUE(loaded.LoadQuestionDataFrom(node));
    EXPECT_TRUE(loaded == q);
  }
}

// Tagged text

TEST(Ordering, TaggedAnswersReadBackAsTheSameQuestion) {
  // The last row mixes characters special to XML and RTF with text outside ASCII. A hex escape
  // runs on through any hex digits after it, so a letter from a to f directly behind one needs a
  // split literal.
  const std::vector<std::vector<std::string>> cases = {
      {"one", "two", "three", "four", "five"},
      {"first", "", "third", "", ""},
      {"", "", "", "", "only last"},
      {"Fish & chips", "C:\\path {x}", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "", "\xE2\x82\xAC 5"},
  };
  for (const auto& items : cases) {
    CQuestionOrdering q;
    q.SetText(Rtf("Put these in order"));
    int filled = 0;
    for (int k = 1; k <= 5; ++k) {
      if (items[k - 1].empty()) continue;
      // Tagged text keeps the filled items in order, from the first on.
      q.SetAnswer(++filled, Rtf(items[k - 1]));
    }
    const std::string tagged = q.GetIFSAns();
    int tags = 0;
    // Searching again from p + 1 steps past the last match; restarting at p would find the same
    // tag forever.
    for (long long p = str::Find(tagged, "\\pard <A>"); p >= 0; p = str::Find(tagged, "\\pard <A>", p + 1)) ++tags;
    EXPECT_EQ(tags, filled);
    auto back = ReadTagged(tagged, q.GetText());
    ASSERT_NE(back, nullptr);
    // RTF rebuilt from tagged text can be spelled differently and still read the same, so both
    // sides are rewritten before they are compared.
    EXPECT_TRUE(Normalised(*back) == Normalised(q)) << tagged;
  }
}

TEST(Ordering, GetIfsAnsOfItemsOneAndThreeHoldsBoth) {
  const CQuestionOrdering q("Q", Rtf("alpha"), "", Rtf("gamma"), "", "", false, 1, 1.0f);
  CQuestionOrdering copy = q;
  const std::string tagged = copy.GetIFSAns();
  const long long a = str::Find(tagged, "\\pard <A>");
  // The gap at item 2 must not end the output: a second tag has to follow the first, with the
  // items in their order.
  ASSERT_GE(a, 0);
  EXPECT_GE(str::Find(tagged, "\\pard <A>", a + 1), 0);
  EXPECT_LT(str::Find(tagged, "alpha"), str::Find(tagged, "gamma"));
  EXPECT_EQ(CQuestionOrdering().GetIFSAns(), "");
}

TEST(Ordering, DisassembleEdgeCases) {
  const std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";
  // Formatting between \pard and the first tag is repeated in each item, as with \f1\fs24 in the
  // third row. A piece that starts with a backslash is joined directly, others after a space. Text
  // behind the fifth tag stays in item 5, later tag included. An empty piece still gives an item
  // with a header, while text without tags gives empty strings.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"SixTagsMakeFiveItems",
       header + "\\pard <A>a <A>b <A>c <A>d <A>e <A>f\\par}",
       {header + " a}", header + "\\f0 b}", header + "\\f0 c}", header + "\\f0 d}", header + "\\f0 e <A>f\\par}"}},
      {"AdjacentTagsGiveAnEmptyItem",
       header + "\\pard <A><A>b\\par}",
       {header + " }", header + "\\f0 b\\par}", "", "", ""}},
      {"NoSpaceBeforeABackslash",
       header + "\\pard\\f1\\fs24 <A>\\b bold\\b0 <A>x\\par}",
       {header + "\\f1\\fs24\\b bold\\b0}", header + "\\f1\\fs24 x\\par}", "", "", ""}},
      {"NoTags", header + "\\pard nothing here\\par}", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    CIFSRTFXMLConverter converter(c.text);
    // This goes through the base class, where the type tag decides which kind of question is made,
    // so the result must be cast before its items can be read.
    auto q = CQuestionBase::Disassemble("<ORDER>", header, "question", &converter);
    auto* ordering = dynamic_cast<CQuestionOrdering*>(q.get());
    ASSERT_NE(ordering, nullptr) << c.name;
    EXPECT_EQ(ordering->GetText(), "question");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(ordering->GetAnswer(k), c.items[k - 1]) << c.name << " item " << k;
  }
}

TEST(Ordering, DisassembleOfPlainTextEscapesItForRtf) {
  CIFSRTFXMLConverter converter("<Q>Order<ORDER><A>C:\\temp {1} <A>caf\xC3\xA9");
  ASSERT_FALSE(converter.IsRTF());
  const std::string header(tagged::kDefaultRTFHeader);
  auto q = CQuestionOrdering::Disassemble(header, "question", &converter);
  auto* ordering = dynamic_cast<CQuestionOrdering*>(q.get());
  ASSERT_NE(ordering, nullptr);
  // Plain text may contain backslashes and braces, which RTF would take as control characters, so
  // the item must match the escaped form that the wrapper makes. The space before the next tag is
  // not part of the item.
  EXPECT_EQ(ordering->GetAnswer(1), WrapInDefaultHeader("C:\\temp {1}"));
  EXPECT_EQ(ordering->GetAnswer(2), WrapInDefaultHeader("caf\xC3\xA9"));
  std::string plain = ordering->GetAnswer(1);
  // Converts in place. Getting the original characters back shows that the escaping loses nothing.
  ConvertRTFToPlainText(plain);
  EXPECT_EQ(plain, "C:\\temp {1}");
}
