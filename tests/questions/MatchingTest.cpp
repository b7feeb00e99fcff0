/*
 * Checks the matching question in three forms: as an edited object, as XML and as tagged text.
 * Make fills a question from two bit masks; NewQuestion and Parse supply the XML tree that a save
 * or load works on, and Answers flattens a saved type element into strings that compare in one
 * step. For tagged text, Disassembled parses a converter and asks CQuestionBase for the question,
 * and Normalised evens out the RTF of the left items before two questions are compared. Each case
 * builds its own question and document, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "platform/xml/Xml.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionOrdering.h"
#include "questions/XMLHelper.h"
#include "richtext/IFSRTFXMLConverter.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"
#include "services/Trace.h"
#include "support/TraceCapture.h"

namespace {

// The tagged-text round trip needs items that are RTF documents; the XML tests get by with bare
// strings such as "left 1".
std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

// Left item k is "left k" when bit k-1 of leftMask is set, match k "right k" when bit k-1 of rightMask is.
CQuestionMatching Make(const std::string& text, int leftMask, int rightMask) {
  CQuestionMatching q;
  q.SetText(text);
  for (int k = 1; k <= 5; ++k) {
    // Slots count from 1 and bits from 0, so 0b00101 fills slots 1 and 3 and leaves the others as
    // the constructor set them.
    if ((leftMask >> (k - 1)) & 1) q.SetAnswerA(k, "left " + std::to_string(k));
    if ((rightMask >> (k - 1)) & 1) q.SetAnswerB(k, "right " + std::to_string(k));
  }
  return q;
}

// The document goes back through doc so that it outlives this call; the returned Question node is
// part of its tree.
xml::Node NewQuestion(std::unique_ptr<xml::Document>& doc) {
  doc = xml::Document::Create();
  return doc->AppendChild(doc->CreateElement("Question"));
}

// ASSERT macros cannot be used in a function that returns a value, so a text that fails to load is
// reported with EXPECT and the test carries on.
xml::Node Parse(std::unique_ptr<xml::Document>& doc, const std::string& text) {
  doc = xml::Document::Create();
  EXPECT_TRUE(doc->LoadXML(text).ok) << text;
  return doc->DocumentElement();
}

// name:text:DisplayOrder:CorrectOrder of each child after the marking values.
std::vector<std::string> Answers(xml::Node type) {
  std::vector<std::string> out;
  for (const xml::Node& child : type.ChildNodes()) {
    const std::string name = child.NodeName();
    if (name != "AnswerA" && name != "AnswerB") continue;
    // A missing attribute becomes "-", so it cannot pass for a number or an empty value. Left item
    // 3 in its own place gives "AnswerA:left 3:3:3".
    out.push_back(name + ":" + child.Text() + ":" + child.GetAttribute("DisplayOrder").value_or("-") + ":" +
                  child.GetAttribute("CorrectOrder").value_or("-"));
  }
  return out;
}

// All three values differ from those of a new question (true, 1 and 1.0), so a load that skipped
// one would be noticed. 0.25 is exact in binary, which allows an exact float comparison.
const char kMarking[] =
    "<MarkAll xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"int\">0</MarkAll>"
    "<EntireQuestionValue xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"int\">2</EntireQuestionValue>"
    "<CorrectAnswerValue xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"float\">0.25</CorrectAnswerValue>";

// The marking values stand between Number and the answers, the same places in which the save test
// finds them.
std::string MatchingElement(const std::string& marking, const std::string& answers) {
  return "<Question Type=\"Matching\"><Text>T</Text><Matching><Number>1</Number>" + marking + answers +
         "</Matching></Question>";
}

// Touches left items only, since matches are expected to come back letter for letter. An item that
// is empty, or that RewriteInOwnForm refuses, keeps its text from the copy and is not blanked.
CQuestionMatching Normalised(const CQuestionMatching& q) {
  CQuestionMatching out(q);
  for (int k = 1; k <= 5; ++k) {
    std::string own;
    if (!q.GetAnswerA(k).empty() && CIFSRTFXMLConverter::RewriteInOwnForm(q.GetAnswerA(k), own, false))
      out.SetAnswerA(k, own);
  }
  return out;
}

// Goes through the base class so that the choice of class by the "<MATCH>" tag is exercised too.
// The cast gives null when the result is not a matching question, which callers assert on first.
std::unique_ptr<CQuestionMatching> Disassembled(const std::string& tagged, const std::string& header) {
  CIFSRTFXMLConverter converter(tagged);
  converter.Parse();
  auto q = CQuestionBase::Disassemble("<MATCH>", header, "question", &converter);
  return std::unique_ptr<CQuestionMatching>(dynamic_cast<CQuestionMatching*>(q.release()));
}

// The outermost brace is left open: a test body or an expected item is appended and closes it.
const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";

}  // namespace

TEST(Matching, NewObjectHasTheDefaults) {
  CQuestionMatching q;
  EXPECT_EQ(q.GetType(), Matching);
  EXPECT_TRUE(q.GetMarkAll());
  EXPECT_EQ(q.GetEntireQuestionValue(), 1);
  EXPECT_EQ(q.GetCorrectAnswerValue(), 1.0f);
  EXPECT_EQ(q.GetCorrectCount(), 0.0f);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(q.GetAnswerA(k), "");
    EXPECT_EQ(q.GetAnswerB(k), "");
  }
  EXPECT_TRUE(q.IsBlank());
  EXPECT_FALSE(q.IsComplete());
  EXPECT_EQ(q.GetIFSTag(), "<MATCH>");
  // The temporary that owns the new question dies at the end of this statement, so the pointer is
  // compared here and not kept.
  EXPECT_NE(dynamic_cast<CQuestionMatching*>(CreateQuestionByType(Matching).get()), nullptr);
}

// Complete only with at least two complete pairs and no half-filled pair, which a save would lose.
TEST(Matching, BlankAndComplete) {
  // Rows hold the text, the two masks, then the expected blank and complete flags. 0b00101 on both
  // sides is complete despite the gap at pair 2, while 0b00111 against 0b00101 is not, because
  // left item 2 has no match. The last row has two full pairs but no text.
  struct Case {
    std::string text;
    int left, right;
    bool blank, complete;
  } cases[] = {
      {"", 0, 0, true, false},
      {"", 0, 0b00100, false, false},
      {"Q", 0b00011, 0, false, false},
      {"Q", 0b00011, 0b00011, false, true},
      {"Q", 0b00101, 0b00101, false, true},
      {"Q", 0b00111, 0b00101, false, false},
      {"Q", 0b00011, 0b00111, false, false},
      {"Q", 0b00001, 0b00001, false, false},
      {"", 0b00011, 0b00011, false, false},
  };
  for (const Case& c : cases) {
    const CQuestionMatching q = Make(c.text, c.left, c.right);
    // The masks print in decimal, so a failure for 0b00101 shows as 5.
    EXPECT_EQ(q.IsBlank(), c.blank) << c.text << " " << c.left << " " << c.right;
    EXPECT_EQ(q.IsComplete(), c.complete) << c.text << " " << c.left << " " << c.right;
  }
}

TEST(Matching, EqualityAndCopy) {
  const CQuestionMatching base = Make("Q", 0b111, 0b111);
  // Five copies, each changed in one property, so a comparison that ignored that property fails on
  // its own copy. The trailing space and the change of case show that items are compared exactly.
  std::vector<CQuestionMatching> differing(5, base);
  differing[0].SetAnswerA(2, "left 2 ");
  differing[1].SetAnswerB(3, "RIGHT 3");
  differing[2].SetMarkAll(false);
  differing[3].SetEntireQuestionValue(3);
  differing[4].SetCorrectAnswerValue(2.0f);
  for (const CQuestionMatching& d : differing) EXPECT_TRUE(d != base);
  // Same items in an Ordering are another question.
  CQuestionOrdering ordering("Q", "left 1", "left 2", "left 3", "", "", true, 1, 1.0f);
  // The cast makes the right side a plain base reference, so the class has to be told apart at run
  // time.
  EXPECT_FALSE(base == static_cast<const CQuestionBase&>(ordering));

  CQuestionMatching copy;
  // This source carries 2.0 instead of the default 1.0, so a copy that left out the marking values
  // would be unequal.
  ASSERT_TRUE(copy.CopyFrom(&differing[4]));
  EXPECT_TRUE(copy == differing[4]);
  // A source of another class is refused with the target unchanged, as the next comparison shows.
  EXPECT_FALSE(copy.CopyFrom(&ordering));
  EXPECT_TRUE(copy == differing[4]);
  EXPECT_FALSE(copy.CopyFrom(nullptr));
}

TEST(Matching, CompactAnswersTakesCompletePairsOnly) {
  CQuestionMatching q = Make("Q", 0b00111, 0b00101);  // pair 2 has only its left item
  // Packs the complete pairs to the front of two work arrays and returns their number. The arrays
  // count from 0 and the slots from 1, so pair 3 lands at index 1 once pair 2 is passed over.
  EXPECT_EQ(q.CompactAnswers(), 2);
  EXPECT_EQ(q.GetCompactAnswersA()[0], "left 1");
  EXPECT_EQ(q.GetCompactAnswersB()[0], "right 1");
  EXPECT_EQ(q.GetCompactAnswersA()[1], "left 3");
  EXPECT_EQ(q.GetCompactAnswersB()[1], "right 3");
  // Five texts are set, three left and two right, yet the result is 3: the two sides are not added
  // together. Slot 2 counts here although it is no complete pair.
  EXPECT_EQ(q.CountFilledItems(), 3);
  EXPECT_EQ(q.CountCompletePairs(), 2);
  EXPECT_EQ(Make("Q", 0b11, 0).CompactAnswers(), 0);
}

TEST(Matching, SaveWritesCompletePairsNumberedByTheirPlace) {
  // Pairs keep their slot number in both attributes: with pair 2 incomplete, pair 3 is still
  // written as 3. All left items precede all matches. The first row has no complete pair, so no
  // answers are written, yet the save succeeds.
  struct Case {
    int left, right;
    std::vector<std::string> answers;
  } cases[] = {
      {0b00011, 0, {}},
      {0b00111, 0b00101, {"AnswerA:left 1:1:1", "AnswerA:left 3:3:3", "AnswerB:right 1:1:1", "AnswerB:right 3:3:3"}},
      {0b11111,
       0b11111,
       {"AnswerA:left 1:1:1", "AnswerA:left 2:2:2", "AnswerA:left 3:3:3", "AnswerA:left 4:4:4", "AnswerA:left 5:5:5",
        "AnswerB:right 1:1:1", "AnswerB:right 2:2:2", "AnswerB:right 3:3:3", "AnswerB:right 4:4:4",
        "AnswerB:right 5:5:5"}},
  };
  for (const Case& c : cases) {
    CQuestionMatching q = Make("Q", c.left, c.right);
    q.SetEntireQuestionValue(5);
    std::unique_ptr<xml::Document> doc;
    xml::Node node = NewQuestion(doc);
    ASSERT_TRUE(q.SaveQuestionDataTo(node, 3, false));
    xml::Node type = node.LastChild();
    ASSERT_EQ(type.NodeName(), "Matching");
    // Items 0 to 3 are Number, MarkAll and the two values, checked by position because the load
    // tests expect errors when something else stands in those places.
    EXPECT_EQ(type.ChildNodes().Item(0).Text(), "3");
    EXPECT_EQ(type.ChildNodes().Item(1).NodeName(), "MarkAll");
    // The typed value must be a 32-bit integer here and a double on the next line, not just equal
    // as text.
    EXPECT_EQ(type.ChildNodes().Item(2).NodeTypedValue(), xml::TypedValue(std::int32_t{5}));
    EXPECT_EQ(type.ChildNodes().Item(3).NodeTypedValue(), xml::TypedValue(1.0));
    EXPECT_EQ(Answers(type), c.answers);
  }
}

TEST(Matching, LoadReadsPairsByCorrectOrderInAnyOrder) {
  std::unique_ptr<xml::Document> doc;
  // Matches come first and in reverse, so reading by position would swap b1 and b2. The last three
  // must be dropped: 6 is past the fifth slot, "01" is not accepted as 1 and would otherwise
  // overwrite a1, and the final one has no order at all.
  xml::Node node = Parse(doc, MatchingElement(kMarking,
                                              "<AnswerB DisplayOrder=\"2\" CorrectOrder=\"2\">b2</AnswerB>"
                                              "<AnswerB DisplayOrder=\"1\" CorrectOrder=\"1\">b1</AnswerB>"
                                              "<AnswerA DisplayOrder=\"1\" CorrectOrder=\"1\">a1</AnswerA>"
                                              "<AnswerA DisplayOrder=\"2\" CorrectOrder=\"2\">a2</AnswerA>"
                                              "<AnswerA CorrectOrder=\"6\">six</AnswerA>"
                                              "<AnswerA CorrectOrder=\"01\">zero one</AnswerA>"
                                              "<AnswerB>none</AnswerB>"));
  CQuestionMatching q;
  ASSERT_TRUE(q.LoadQuestionDataFrom(node));
  EXPECT_EQ(q.GetText(), "T");
  EXPECT_FALSE(q.GetMarkAll());
  EXPECT_EQ(q.GetEntireQuestionValue(), 2);
  EXPECT_EQ(q.GetCorrectAnswerValue(), 0.25f);
  EXPECT_EQ(q.GetAnswerA1(), "a1");
  EXPECT_EQ(q.GetAnswerB1(), "b1");
  EXPECT_EQ(q.GetAnswerA2(), "a2");
  EXPECT_EQ(q.GetAnswerB2(), "b2");
  // The joined text is empty only if both sides of the slot are.
  for (int k = 3; k <= 5; ++k) EXPECT_EQ(q.GetAnswerA(k) + q.GetAnswerB(k), "");
}

TEST(Matching, LoadRefusesMissingBadOrOutOfRangeMarkingValues) {
  const std::string dt = " xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"";
  const std::string markAll = "<MarkAll" + dt + " dt:dt=\"int\">1</MarkAll>";
  const std::string entire = "<EntireQuestionValue" + dt + " dt:dt=\"int\">2</EntireQuestionValue>";
  auto correct = [&](const std::string& v) {
    return "<CorrectAnswerValue" + dt + " dt:dt=\"float\">" + v + "</CorrectAnswerValue>";
  };
  // The rows fail one step later each time: too few children, no MarkAll where it belongs, an
  // unreadable MarkAll, then each of the two values missing. "<Other/>" fills the gap so that the
  // child count suffices and the load reaches the value named in the trace.
  struct Case {
    std::string marking, trace;
  } cases[] = {
      {markAll, "should have at least 3 children"},
      {entire + correct("1") + "<Other/>", "XML_MARK_ALL node"},
      {"<MarkAll" + dt + " dt:dt=\"int\">x</MarkAll>" + entire + correct("1"), "node type value for XML_MARK_ALL"},
      {markAll + "<Other/>" + correct("1"), "XML_ENTIRE_QUESTION_VALUE node"},
      {markAll + entire + "<Other/>", "XML_CORRECT_ANSWER_VALUE node"},
  };
  for (const Case& c : cases) {
    // Set up before the load and anew for each row, so that the trace looked for belongs to this
    // load.
    TraceCapture traces;
    std::unique_ptr<xml::Document> doc;
    xml::Node node = Parse(doc, MatchingElement(c.marking, ""));
    CQuestionMatching q;
    EXPECT_FALSE(q.LoadQuestionDataFrom(node)) << c.trace;
    EXPECT_TRUE(traces.Contains(TRACE_ERROR, c.trace)) << c.trace;
    // The document does have the text "T", so a refused load must not leave it behind in the
    // question.
    EXPECT_EQ(q.GetText(), "");
    EXPECT_EQ(q.GetCorrectAnswerValue(), 1.0f);
  }
  std::unique_ptr<xml::Document> doc;
  CQuestionMatching q;
  EXPECT_FALSE(q.LoadQuestionDataFrom(Parse(doc, "<Question><Text>T</Text></Question>")));
  // A default-constructed node is refused with false as well.
  EXPECT_FALSE(q.LoadQuestionDataFrom(xml::Node()));
}

TEST(Matching, OutOfRangeMarkingValuesAreRefusedButTheQuestionLoads) {
  const std::string dt = " xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"";
  const std::string markAll = "<MarkAll" + dt + " dt:dt=\"int\">1</MarkAll>";
  const std::string entire = "<EntireQuestionValue" + dt + " dt:dt=\"int\">2</EntireQuestionValue>";
  auto correct = [&](const std::string& v) {
    return "<CorrectAnswerValue" + dt + " dt:dt=\"float\">" + v + "</CorrectAnswerValue>";
  };
  // These values are present but outside the accepted range, which costs a warning and not the
  // question. A refused value keeps its default: 5000 leaves the entire value at 1, while the
  // other rows have already accepted 2. NaN needs its own row because it fails every ordered
  // comparison and can slip past a plain range check. The double space in the trace text is part
  // of what is searched for.
  struct Case {
    std::string marking, trace;
    int expectedEntire;
  } cases[] = {
      {markAll + "<EntireQuestionValue" + dt + " dt:dt=\"int\">5000</EntireQuestionValue>" + correct("1"),
       "node type value for XML_ENTIRE_QUESTION_VALUE", 1},
      {markAll + entire + correct("NaN"), "node type value for  XML_CORRECT_ANSWER_VALUE", 2},
      {markAll + entire + correct("-1"), "node type value for  XML_CORRECT_ANSWER_VALUE", 2},
      {markAll + entire + correct("1000.5"), "node type value for  XML_CORRECT_ANSWER_VALUE", 2},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    std::unique_ptr<xml::Document> doc;
    xml::Node node = Parse(doc, MatchingElement(c.marking, ""));
    CQuestionMatching q;
    EXPECT_TRUE(q.LoadQuestionDataFrom(node)) << c.trace;
    EXPECT_TRUE(traces.Contains(TRACE_WARNING, c.trace)) << c.trace;
    EXPECT_FALSE(q.GetText().empty()) << c.trace;
    EXPECT_EQ(q.GetEntireQuestionValue(), c.expectedEntire) << c.trace;
    EXPECT_EQ(q.GetCorrectAnswerValue(), 1.0f) << c.trace;
  }
}

TEST(Matching, SaveThenLoadKeepsPairsWhereTheyWere) {
  // Pairs 1 and 3 complete, pair 2 empty: they come back as pairs 1 and 3.
  CQuestionMatching q = Make("Q", 0b00101, 0b00101);
  std::unique_ptr<xml::Document> doc;
  xml::Node node = NewQuestion(doc);
  ASSERT_TRUE(q.SaveQuestionDataTo(node, 1, false));
  CQuestionMatching loaded;
  ASSERT_TRUE(loaded.LoadQuestionDataFrom(node));
  // Whole questions are compared, so the marking values and the empty slots have to survive too.
  EXPECT_TRUE(loaded == q);
  EXPECT_TRUE(loaded.IsComplete());
}

// Tagged text

TEST(Matching, TaggedPairsReadBackAsTheSameQuestion) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::vector<Pairs> cases = {
      {{"France", "Paris"}, {"Italy", "Rome"}},
      {{"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"}},
      {{"Fish & chips", "C:\\path {x}"}, {"\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "k\xC5\xAF\xC5\x88 \xE2\x82\xAC"}},
  };
  for (const Pairs& pairs : cases) {
    CQuestionMatching q;
    q.SetText("question");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const int k = static_cast<int>(i) + 1;
      q.SetAnswerA(k, Rtf(pairs[i].first));
      // Matches are read back as plain text in the default header, so they are made that way.
      q.SetAnswerB(k, Rtf(pairs[i].second));
    }
    const std::string tagged = q.GetIFSAns();
    // Each kind of tag must stand straight after a "\pard ", which puts it at the start of an
    // item's body and not in a header.
    EXPECT_NE(tagged.find("\\pard <A>"), std::string::npos);
    EXPECT_NE(tagged.find("\\pard <M>"), std::string::npos);
    // Everything before the first "\pard" is the header, which Disassemble puts in front of each
    // left item.
    auto back = Disassembled(tagged, str::Left(tagged, CIFSRTFXMLConverter::FindFirstPard(tagged)));
    ASSERT_NE(back, nullptr);
    // Left items may return with their RTF spelled differently, so both sides are normalised; the
    // loop after this compares the matches exactly.
    EXPECT_TRUE(Normalised(*back) == Normalised(q)) << tagged;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(back->GetAnswerB(k), q.GetAnswerB(k)) << tagged;
  }
}

TEST(Matching, DisassembleEdgeCases) {
  const std::string def(tagged::kDefaultRTFHeader);
  // Left items are rebuilt under the document's header, matches as plain text under the default
  // one, so "\b Paris\b0" becomes just "Paris". Font tags in force before a left item are carried
  // into it: "\f1\fs20" goes to a, and "\f2\fs30", which stands behind b, goes to c and not to the
  // match.
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> left, right;
  } cases[] = {
      {"TwoPairsMatchesAsPlainText",
       "\\pard <A>France <M>\\b Paris\\b0 <A>Italy <M>Rome\\par}",
       {kHeader + " France}", kHeader + "\\f0 Italy}"},
       {def + " Paris}", def + " Rome}"}},
      // A missing match tag: the second "<A>" is the first match, which runs to the end.
      {"MissingMatchTag", "\\pard <A>one <A>two <M>three\\par}", {kHeader + " one}"}, {def + " two <M>three}"}},
      {"AdjacentTags", "\\pard <A><M>x\\par}", {kHeader + " }"}, {def + " x}"}},
      {"FontTagsBetweenPairs",
       "\\pard\\f1\\fs20 <A>a <M>b\\f2\\fs30 <A>c <M>d\\par}",
       {kHeader + "\\f1\\fs20 a}", kHeader + "\\f2\\fs30 c}"},
       {def + " b}", def + " d}"}},
  };
  for (const Case& c : cases) {
    auto q = Disassembled(kHeader + c.body, kHeader);
    ASSERT_NE(q, nullptr) << c.name;
    EXPECT_EQ(q->GetText(), "question");
    for (int k = 1; k <= 5; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      // Slots beyond the end of a row's list must be empty.
      EXPECT_EQ(q->GetAnswerA(k), i < c.left.size() ? c.left[i] : "") << c.name << " left " << k;
      EXPECT_EQ(q->GetAnswerB(k), i < c.right.size() ? c.right[i] : "") << c.name << " right " << k;
    }
  }
}

// A match is plain text put into RTF: its backslashes and braces must be escaped.
TEST(Matching, MatchesAreEscapedAsRtfText) {
  CIFSRTFXMLConverter converter("<Q>Match<MATCH><A>path <M>C:\\new {dir} caf\xC3\xA9");
  // Guards the premise: the input must be taken as plain text, or the escaping would not be
  // exercised. Having no header of its own, it is given the default one.
  ASSERT_FALSE(converter.IsRTF());
  auto q = CQuestionMatching::Disassemble(std::string(tagged::kDefaultRTFHeader), "question", &converter);
  auto* matching = dynamic_cast<CQuestionMatching*>(q.get());
  ASSERT_NE(matching, nullptr);
  // WrapInDefaultHeader serves as the reference for the escaping; the conversion back to plain
  // text then confirms it independently.
  EXPECT_EQ(matching->GetAnswerB1(), WrapInDefaultHeader("C:\\new {dir} caf\xC3\xA9"));
  // A copy, because ConvertRTFToPlainText rewrites its argument in place.
  std::string plain = matching->GetAnswerB1();
  ConvertRTFToPlainText(plain);
  EXPECT_EQ(plain, "C:\\new {dir} caf\xC3\xA9");
  EXPECT_EQ(matching->GetAnswerA1(), WrapInDefaultHeader("path"));
}
