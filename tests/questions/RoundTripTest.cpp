// Question object -> Question element -> question object -> Question element, for every question
// type: the two objects must be equal and the two elements' XML identical.
//
// The table is AllRows(): one RoundTripRow per question, each a name (unique, letters, digits and
// "_" only) and a function making the question. To add a type, write a function that appends its rows (cover the
// patterns of filled and empty answers, and use Texts() for the answer texts so that "&", "<", "\" and non-ASCII
// letters are in play) and call it from AllRows(). A row whose load reports failure by design
// sets loadFails.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/Question.h"
#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionEssay.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"
#include "questions/XMLHelper.h"
#include "richtext/RTFCtrlUtilities.h"

namespace {

struct RoundTripRow {
  std::string name;
  std::function<std::unique_ptr<CQuestionBase>()> make;
  bool loadFails = false;
};

// Answer texts with the characters that XML and RTF escape, and letters outside ASCII.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "Fish & chips", "a < b > c", "C:\\path \\par {x}", "Žluťoučký kůň \xE2\x82\xAC", "plain",
  };
  return texts;
}

std::string Rtf(const std::string& text) { return WrapInDefaultHeader(text); }

const char kImage[] = "/tmp/vkt-1000/vkt1/picture one.png";

// Slot k (1-based) is filled when bit k-1 of mask is set.
bool Filled(int mask, int k) { return (mask >> (k - 1)) & 1; }

void AddMultipleChoiceRows(std::vector<RoundTripRow>& rows) {
  for (int mask = 0; mask < 32; ++mask) {
    const std::string pattern = std::to_string(mask);
    rows.push_back({"Random_" + pattern, [mask] {
                      auto q = std::make_unique<CQuestionMultipleChoiceRandom>();
                      q->SetText(Rtf("Which one?"));
                      for (int k = 1; k <= 5; ++k)
                        if (Filled(mask, k)) q->SetAnswer(k, Rtf(Texts()[static_cast<std::size_t>(k - 1)]));
                      return q;
                    }});
    for (int correct = 1; correct <= 5; ++correct) {
      rows.push_back({"Static_" + pattern + "_correct" + std::to_string(correct), [mask, correct] {
                        auto q = std::make_unique<CQuestionMultipleChoiceStatic>();
                        q->SetText(Rtf("Which one? \xC3\xA9"));
                        q->SetImagePath(kImage);
                        for (int k = 1; k <= 5; ++k)
                          if (Filled(mask, k)) q->SetAnswer(k, Rtf(Texts()[static_cast<std::size_t>(5 - k)]));
                        q->SetCorrectAnswer(correct);
                        return q;
                      }});
    }
  }
  // No correct answer: saved without CorrectAnswer; the load reports it.
  rows.push_back(
      {"Static_NoCorrect",
       [] { return std::make_unique<CQuestionMultipleChoiceStatic>(Rtf("Q"), Rtf("a"), Rtf("b"), "", "", "", 0); },
       true});
}

void AddEssayRows(std::vector<RoundTripRow>& rows) {
  rows.push_back({"Essay_Text", [] { return std::make_unique<CQuestionEssay>(Rtf(Texts()[3])); }});
  rows.push_back({"Essay_LineEnds", [] {
                    return std::make_unique<CQuestionEssay>(
                        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                        "\\viewkind4\\uc1\\pard\\f0\\fs17 one\\par\r\ntwo\\par\r\n}\r\n");
                  }});
  rows.push_back({"Essay_TextAndImage", [] {
                    auto q = std::make_unique<CQuestionEssay>(Rtf("Describe & explain"));
                    q->SetImagePath(kImage);
                    return q;
                  }});
  rows.push_back({"Essay_ImageOnly", [] {
                    auto q = std::make_unique<CQuestionEssay>();
                    q->SetImagePath("C:\\Temp\\vkt1\\image.jpg");
                    return q;
                  }});
}

void AddQuestionAndAnswerRows(std::vector<RoundTripRow>& rows) {
  for (int mask = 0; mask < 8; ++mask) {
    rows.push_back({"QandA_Auto_" + std::to_string(mask), [mask] {
                      auto q = std::make_unique<CQuestionAndAnswer>();
                      q->SetText(Rtf("Name it"));
                      q->SetAutoMark(1);
                      for (int k = 1; k <= 3; ++k)
                        if (Filled(mask, k)) q->SetAnswer(k, Texts()[static_cast<std::size_t>(k)]);
                      return q;
                    }});
  }
  // Marked by hand: no accepted answers are kept.
  rows.push_back({"QandA_ByHand", [] {
                    auto q = std::make_unique<CQuestionAndAnswer>(Rtf("Discuss"), 0, "", "", "");
                    q->SetImagePath(kImage);
                    return q;
                  }});
}

// Marking values: the defaults of either type, and values at the ends of the accepted range.
struct MarkingRow {
  const char* name;
  bool markAll;
  int entire;
  float correct;
};
const MarkingRow kMarkingRows[] = {{"PerItem", false, 1, 1.0f},
                                   {"AllOrNothing", true, 1, 1.0f},
                                   {"Tenth", false, 0, 0.1f},
                                   {"Max", true, 1000, 1000.0f}};

void AddOrderingRows(std::vector<RoundTripRow>& rows) {
  for (int mask = 0; mask < 32; ++mask) {
    const MarkingRow& m = kMarkingRows[mask % 4];
    rows.push_back({"Ordering_" + std::to_string(mask) + "_" + m.name, [mask, m] {
                      auto q = std::make_unique<CQuestionOrdering>();
                      q->SetText(Rtf("Put in order \xC3\xA9"));
                      if (mask % 3 == 0) q->SetImagePath(kImage);
                      for (int k = 1; k <= 5; ++k)
                        if (Filled(mask, k)) q->SetAnswer(k, Rtf(Texts()[static_cast<std::size_t>(k - 1)]));
                      q->SetMarkAll(m.markAll);
                      q->SetEntireQuestionValue(m.entire);
                      q->SetCorrectAnswerValue(m.correct);
                      return q;
                    }});
  }
}

void AddMatchingRows(std::vector<RoundTripRow>& rows) {
  // Patterns of complete and empty pairs (the file holds complete pairs only).
  for (int mask = 0; mask < 32; ++mask) {
    const MarkingRow& m = kMarkingRows[(mask + 1) % 4];
    rows.push_back({"Matching_" + std::to_string(mask) + "_" + m.name, [mask, m] {
                      auto q = std::make_unique<CQuestionMatching>();
                      q->SetText(Rtf("Match them"));
                      if (mask % 5 == 0) q->SetImagePath(kImage);
                      for (int k = 1; k <= 5; ++k) {
                        if (!Filled(mask, k)) continue;
                        q->SetAnswerA(k, Rtf(Texts()[static_cast<std::size_t>(k - 1)]));
                        q->SetAnswerB(k, Rtf(Texts()[static_cast<std::size_t>(5 - k)]));
                      }
                      q->SetMarkAll(m.markAll);
                      q->SetEntireQuestionValue(m.entire);
                      q->SetCorrectAnswerValue(m.correct);
                      return q;
                    }});
  }
}

std::vector<RoundTripRow> AllRows() {
  std::vector<RoundTripRow> rows;
  AddMultipleChoiceRows(rows);
  AddEssayRows(rows);
  AddQuestionAndAnswerRows(rows);
  AddOrderingRows(rows);
  AddMatchingRows(rows);
  return rows;
}

// gtest shows a row by its name.
void PrintTo(const RoundTripRow& row, std::ostream* os) { *os << row.name; }

class RoundTrip : public ::testing::TestWithParam<RoundTripRow> {};

// A Question element appended to the document's QuestionList.
xml::Node NewQuestion(xml::Document& doc) {
  if (doc.DocumentElement().IsNull()) doc.AppendChild(doc.CreateElement("QuestionList"));
  return doc.DocumentElement().AppendChild(doc.CreateElement("Question"));
}

}  // namespace

TEST_P(RoundTrip, SaveLoadSaveGivesTheSameQuestionAndXml) {
  const std::unique_ptr<CQuestionBase> original = GetParam().make();
  auto doc = xml::Document::Create();
  xml::Node first = NewQuestion(*doc);
  ASSERT_TRUE(original->SaveQuestionDataTo(first, 7, false));

  std::unique_ptr<CQuestionBase> loaded = CreateQuestionByType(XMLHelper::GetQuestionType(first));
  ASSERT_EQ(loaded->GetType(), original->GetType());
  EXPECT_EQ(loaded->LoadQuestionDataFrom(first), !GetParam().loadFails);
  EXPECT_TRUE(*loaded == *original);
  EXPECT_EQ(loaded->IsComplete(), original->IsComplete());

  xml::Node second = NewQuestion(*doc);
  ASSERT_TRUE(loaded->SaveQuestionDataTo(second, 7, false));
  EXPECT_EQ(second.Xml(), first.Xml());
}

// The XML survives a parse of its text, as a saved file would be read again.
TEST_P(RoundTrip, TheElementReadsBackFromItsText) {
  const std::unique_ptr<CQuestionBase> original = GetParam().make();
  auto doc = xml::Document::Create();
  xml::Node element = NewQuestion(*doc);
  ASSERT_TRUE(original->SaveQuestionDataTo(element, 1, false));

  auto reread = xml::Document::Create();
  ASSERT_TRUE(reread->LoadXML(doc->Xml()).ok);
  xml::Node parsed = reread->SelectNodes("//QuestionList/*").Item(0);
  std::unique_ptr<CQuestionBase> loaded = CreateQuestionByType(XMLHelper::GetQuestionType(parsed));
  loaded->LoadQuestionDataFrom(parsed);
  EXPECT_TRUE(*loaded == *original);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RoundTrip, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });
