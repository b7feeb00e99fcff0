// The editor program from start to finish, driven from outside with real X input: a teacher writes a
// quiz (with math symbols and a font face among its formats), saves it under a new name, opens it
// again, previews it, prints it to a PDF file, and opens it in a second editor.
// Saved files are checked with the project's own loader. Screenshots: ${build}/artifacts/E2E_<step>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "e2e/E2EFixture.h"

#include "questions/QuestionAndAnswer.h"
#include "questions/QuestionMatching.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "questions/QuestionOrdering.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The questions as the teacher enters them, in the order typed; the type is the type list's index.
enum Kind { kRandom = 0, kStatic = 1, kQandA = 2, kOrdering = 3, kMatching = 4, kEssay = 5 };
struct QuestionEntry {
  std::string text;
  Kind type;
  std::vector<std::string> answers;  // field order; Matching: item, match, item, match ...
};

// Two symbols from the palette's "=" strip (its cells 5 and 7) follow the Q&A question's text; the
// Essay's last two words get a face from the font dialog.
constexpr const char* kNotEqual = "\xE2\x89\xA0";
constexpr const char* kCongruent = "\xE2\x89\x85";
constexpr const char* kFace = "DejaVu Serif";

// The place of a face in the font dialog's list: the installed families (fontconfig's first name
// of each), sorted.
int FaceListIndex(const std::string& face) {
  std::string out;
  if (e2e::Run({"fc-list", ":", "family"}, &out) != 0) return -1;
  std::set<std::string> families;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find(','));
    if (!line.empty() && line[0] != '@') families.insert(line);
  }
  const auto it = families.find(face);
  return it == families.end() ? -1 : static_cast<int>(std::distance(families.begin(), it));
}

// The number of a face's entry in an RTF font table, -1 when the table lacks it.
int FontNumber(const std::string& rtf, const std::string& face) {
  const std::size_t table = rtf.find("{\\fonttbl");
  const std::size_t at = rtf.find(" " + face + ";", table);
  if (table == std::string::npos || at == std::string::npos) return -1;
  const std::size_t f = rtf.rfind("{\\f", at);
  return f == std::string::npos || f < table ? -1 : std::atoi(rtf.c_str() + f + 3);
}

// The font in effect at a position of RTF text: the number of the last \fN before it; -1 for none.
int FontAt(const std::string& rtf, std::size_t pos) {
  for (std::size_t i = std::min(pos, rtf.size()); i-- > 0;) {
    if (rtf.compare(i, 2, "\\f") == 0 && i + 2 < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i + 2])) &&
        (i == 0 || rtf[i - 1] != '\\'))
      return std::atoi(rtf.c_str() + i + 2);
  }
  return -1;
}

const std::vector<QuestionEntry>& Entries() {
  static const std::vector<QuestionEntry> entries{
      {"Which cloud brings steady rain", kRandom, {"Nimbostratus", "Cirrus", "Cumulus"}},
      {"Which of these is a liquid", kStatic, {"Ice", "Water", "Steam"}},
      {"Name the gas plants take in", kQandA, {"carbon dioxide", "CO2"}},
      {"Order the seasons from spring", kOrdering, {"Spring", "Summer", "Autumn", "Winter"}},
      {"Match each tool to its use", kMatching, {"Thermometer", "temperature", "Barometer", "pressure"}},
      {"Describe the water cycle", kEssay, {}},
  };
  return entries;
}

class EditorE2E : public EditorFixture {
 protected:
  fs::path m_quiz = m_dir / "weather.vkt";

  // Step 1: no file; the title block, the quiz name centred.
  void TypeTitle(Editor& e) {
    EXPECT_EQ(e.MainTitle(), "Untitled - Lumivane(TM) Marnik");
    Type(e, "Weather Week");
    Key(e, {"ctrl+e"});
    Key(e, {"Tab"});
    Type(e, "Class 5B");
    Key(e, {"Tab"});
    Type(e, "Ms Rowan");
    Key(e, {"Tab"});
    Type(e, "Answer every question.");
    Screenshot("1_Title");
  }

  // The Customized Marking dialog: all-or-nothing with the points item, or each item with the value item.
  void Marking(Editor& e, int marker, int offset, bool bAll, int downs) {
    Click(e, 204, marker + offset);
    const unsigned long w = Dialog(e, "^Customized Marking$");
    ASSERT_NE(w, 0u) << "no Customized Marking dialog";
    int x = 0, y = 0;
    ASSERT_TRUE(WindowOrigin(w, x, y));
    Click(e, x + 34, y + (bAll ? 58 : 92));
    Key(e, {"Tab"});
    for (int i = 0; i < downs; ++i) Key(e, {"Down"});
    Screenshot(std::string("2_Marking") + (bAll ? "All" : "Each"));
    Click(e, x + 327, y + 134);  // OK
    EXPECT_TRUE(WaitFor([&] { return e.FindWindow("^Customized Marking$") == 0; }));
    e.InputIdle();
  }

  // Format > Mathematical Symbols: the palette, its "=" strip's pop-up walked with the arrow keys
  // from the last pick, Return picks; the palette is closed after two picks.
  void InsertSymbols(Editor& e) {
    Type(e, " ");
    OpenMenuBarMenu(e, 3);
    Key(e, {"Down", "Down", "Down", "Return"});
    const unsigned long palette = Dialog(e, "Mathematical Symbols$");
    ASSERT_NE(palette, 0u) << "no math palette";
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(WindowOrigin(palette, x, y) && WindowSize(palette, w, h));
    // The strip button at (7, 7) of the palette's 252 x 42 dialog units, 34 x 14 units large.
    const double unit = w / 252.0;
    const auto openStrip = [&] {
      Raise(e, palette);
      Click(e, x + static_cast<int>(24 * unit), y + static_cast<int>(14 * unit));
    };
    openStrip();
    Key(e, {"Down", "Down", "Right"});  // 0 -> 5: not equal
    Screenshot("2_MathPopup");
    Key(e, {"Return"});
    openStrip();
    Key(e, {"Down"});  // 5 -> 7: congruent
    Key(e, {"Return"});
    Raise(e, palette);
    Key(e, {"Tab", "Escape"});  // a button focused takes the key to the palette
    EXPECT_TRUE(WaitFor([&] { return e.FindWindow("Mathematical Symbols$") == 0; })) << "the palette stays up";
    Focus(e, e.FindWindow(kMain));
    Screenshot("2_MathSymbols");
  }

  // Format > Font: the face list reached with Tab from OK (Cancel, Help, three check boxes, the
  // colour list), the face chosen with End, Home (each selects the row it moves to) and Down, OK
  // clicked.
  void ChooseFace(Editor& e, const std::string& face) {
    const int index = FaceListIndex(face);
    ASSERT_GE(index, 0) << face << " is not installed";
    OpenMenuBarMenu(e, 3);
    Key(e, {"Down", "Return"});
    const unsigned long dialog = Dialog(e, "^Font$");
    ASSERT_NE(dialog, 0u) << "no font dialog";
    std::vector<std::string> keys(7, "Tab");
    keys.insert(keys.end(), {"End", "Home"});
    keys.insert(keys.end(), static_cast<std::size_t>(index), "Down");
    KeysInOneWindow(e, keys);
    Screenshot("2_FontDialog");
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(WindowOrigin(dialog, x, y) && WindowSize(dialog, w, h));
    const double unit = w / 309.0;  // OK: (255, 4) of 309 x 177 dialog units, 47 x 17 large
    Click(e, x + static_cast<int>(278 * unit), y + static_cast<int>(12 * unit));
    EXPECT_TRUE(WaitFor([&] { return e.FindWindow("^Font$") == 0; })) << "the font dialog stays up";
    Focus(e, e.FindWindow(kMain));
  }

  // Step 2: one question of each type; the focus starts in the Instructions field.
  void AddSixQuestions(Editor& e) {
    Key(e, {"Tab"});  // the first question's text
    for (std::size_t i = 0; i < Entries().size(); ++i) {
      const QuestionEntry& q = Entries()[i];
      if (i > 0) Key(e, {"Insert"});  // a new question after the current one, its text focused
      Type(e, q.text);
      switch (q.type) {
        case kRandom:  // "steady rain" bold
          SelectWordsBack(e, 2);
          Key(e, {"ctrl+b"});
          break;
        case kStatic:  // "liquid" red, from the style bar's colour menu
          SelectWordsBack(e, 1);
          Click(e, 651, 88);
          for (int k = 0; k < 10; ++k) Key(e, {"Down"});
          Key(e, {"Return"});
          break;
        case kQandA: InsertSymbols(e); break;
        case kOrdering: Click(e, 690, 88); break;  // bulleted
        case kMatching: Key(e, {"ctrl+e"}); break;  // centred
        case kEssay:  // "water cycle" in another face
          SelectWordsBack(e, 2);
          ChooseFace(e, kFace);
          break;
      }
      Key(e, {"End", "Tab"});  // the type list
      // Each step through the list builds that type's answers: the shorter way, from the end
      // ("Select Question Type") up or from the first type down.
      if (q.type <= kQandA) {
        Key(e, {"Home"});
        for (int k = 0; k < q.type; ++k) Key(e, {"Down"});
      } else {
        for (int k = q.type; k < 6; ++k) Key(e, {"Up"});
      }
      const int marker = ShowCurrent(e, q.type == kEssay ? 800 : 440);
      ASSERT_GT(marker, 0) << "no current question marker";
      // A keyboard type switch leaves the focus nowhere: the first answer field is clicked.
      const auto typeAnswers = [&](int x, int y) {
        Click(e, x, y);
        for (std::size_t a = 0; a < q.answers.size(); ++a) {
          if (a > 0) Key(e, {"Tab"});
          Type(e, q.answers[a]);
        }
      };
      switch (q.type) {
        case kRandom: typeAnswers(387, marker + 145); break;
        case kStatic:
          typeAnswers(345, marker + 117);
          Click(e, 598, marker + 117 + 26);  // B. is correct
          break;
        case kQandA:
          Click(e, 145, marker + 95);  // Mark Automatically
          typeAnswers(387, marker + 166);
          break;
        case kOrdering:
          typeAnswers(387, marker + 158);
          Marking(e, marker, 312, false, 1);  // 0.5 for each item
          break;
        case kMatching:
          typeAnswers(258, marker + 146);
          Marking(e, marker, 305, true, 2);  // 3 points for all
          break;
        case kEssay: Click(e, 300, marker + 10); break;  // out of the type list: its keys change the type
      }
      Screenshot("2_Question" + std::to_string(i + 1));
    }
  }

  // Step 3: an image for the Q&A question, the Static question moved up, the Essay cut and pasted back.
  void EditQuestions(Editor& e, const fs::path& image) {
    Key(e, {"Prior", "Prior", "Prior"});  // the Q&A question
    int marker = ShowCurrent(e);
    Click(e, 300, marker + 5);
    Key(e, {"ctrl+a"});
    ChooseFile(e, "^Insert an Image File$", image);
    Screenshot("3_Image");
    Key(e, {"Prior"});  // the Static question
    ShowCurrent(e);
    Key(e, {"ctrl+Prior"});
    Screenshot("3_MovedUp");
    for (int k = 0; k < 5; ++k) Key(e, {"Next"});  // the Essay
    marker = ShowCurrent(e, 700);
    Click(e, 60, marker + 60);  // the question itself, no field
    Key(e, {"ctrl+x"});
    Screenshot("3_Cut");
    marker = ShowCurrent(e, 800);  // the blank last question
    Click(e, 60, marker + 60);
    Key(e, {"ctrl+v"});
    Screenshot("3_Pasted");
  }

  // Save As through the quiz file chooser; no question is incomplete, so no warning comes.
  void SaveAs(Editor& e, const fs::path& path) {
    Focus(e, e.FindWindow(kMain));
    OpenFileMenu(e);
    Key(e, {"Down", "Down", "Down", "Down"});  // mnemonics are off in a menu opened by the mouse
    Screenshot("4_FileMenu");
    Key(e, {"Return"});
    const unsigned long chooser = Dialog(e, "^Save As$");
    ASSERT_NE(chooser, 0u) << "no Save As chooser";
    Key(e, {"ctrl+a"});
    Type(e, path.string());
    Screenshot("4_SaveAsChooser_" + path.stem().string());
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return (fs::exists(path) && SaveTemps(path).empty()) || e.FindWindow("^Invalid") != 0; }))
        << path << " not saved";
    EXPECT_EQ(e.FindWindow("^Invalid Questions$"), 0u) << "a complete quiz was called invalid";
    e.InputIdle();
  }

  // The quiz as typed, after the edits of step 3.
  void CheckSavedQuiz(const fs::path& path) {
    std::unique_ptr<CQuiz> quiz = Load(path);
    ASSERT_TRUE(quiz);
    EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week")) << quiz->GetQuizName();
    EXPECT_TRUE(Contains(quiz->GetQuizName(), "\\qc")) << "not centred: " << quiz->GetQuizName();
    EXPECT_TRUE(Contains(quiz->GetClass(), "Class 5B"));
    EXPECT_TRUE(Contains(quiz->GetTeacher(), "Ms Rowan"));
    EXPECT_TRUE(Contains(quiz->GetQuizInstructions(), "Answer every question."));
    // Six questions and the blank last one the editor keeps.
    ASSERT_GE(quiz->GetQuestionCount(), 6);
    const std::vector<std::size_t> order{1, 0, 2, 3, 4, 5};  // the Static question moved up
    for (std::size_t i = 0; i < order.size(); ++i) {
      const QuestionEntry& q = Entries()[order[i]];
      CQuestionBase* p = quiz->GetQuestion(static_cast<int>(i));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(static_cast<int>(p->GetType()), q.type) << i;
      EXPECT_TRUE(Contains(p->GetText(), q.text.substr(0, 12))) << i << ": " << p->GetText();
      const auto answer = [&](int k) -> std::string {
        if (auto* a = dynamic_cast<CQuestionMultipleChoiceRandom*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionMultipleChoiceStatic*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionAndAnswer*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionOrdering*>(p)) return a->GetAnswer(k);
        if (auto* a = dynamic_cast<CQuestionMatching*>(p)) return k % 2 ? a->GetAnswerA(k / 2 + 1) : a->GetAnswerB(k / 2);
        return {};
      };
      for (std::size_t a = 0; a < q.answers.size(); ++a)
        EXPECT_TRUE(Contains(answer(static_cast<int>(a) + 1), q.answers[a])) << i << "/" << a << ": " << answer(static_cast<int>(a) + 1);
      switch (q.type) {
        case kRandom: EXPECT_TRUE(Contains(p->GetText(), "\\b")) << "not bold: " << p->GetText(); break;
        case kStatic:
          EXPECT_EQ(dynamic_cast<CQuestionMultipleChoiceStatic*>(p)->GetCorrectAnswer(), 2);
          EXPECT_TRUE(Contains(p->GetText(), "\\red255\\green0\\blue0") && Contains(p->GetText(), "\\cf"))
              << "not red: " << p->GetText();
          break;
        case kQandA: {
          // The symbols as the field shows them, or as RTF escapes.
          for (const auto& [utf8, escape] : {std::pair{kNotEqual, "\\u8800"}, std::pair{kCongruent, "\\u8773"}})
            EXPECT_TRUE(Contains(p->GetText(), utf8) || Contains(p->GetText(), escape))
                << "no symbol " << utf8 << ": " << p->GetText();
          auto* qa = dynamic_cast<CQuestionAndAnswer*>(p);
          EXPECT_EQ(qa->GetAutoMark(), 1);
          EXPECT_FALSE(p->GetImagePath().empty()) << "the image is lost";
          if (!p->GetImagePath().empty()) {
            EXPECT_GT(fs::file_size(p->GetImagePath()), 1000u);
          }
          break;
        }
        case kOrdering: {
          auto* o = dynamic_cast<CQuestionOrdering*>(p);
          EXPECT_FALSE(o->GetMarkAll());
          EXPECT_FLOAT_EQ(o->GetCorrectAnswerValue(), 0.5f);
          EXPECT_TRUE(Contains(p->GetText(), "\\pn")) << "not bulleted: " << p->GetText();
          break;
        }
        case kMatching: {
          auto* m = dynamic_cast<CQuestionMatching*>(p);
          EXPECT_TRUE(m->GetMarkAll());
          EXPECT_EQ(m->GetEntireQuestionValue(), 3);
          EXPECT_TRUE(Contains(p->GetText(), "\\qc")) << "not centred: " << p->GetText();
          break;
        }
        case kEssay: {
          const int font = FontNumber(p->GetText(), kFace);
          ASSERT_GE(font, 0) << "no " << kFace << " in the font table: " << p->GetText();
          const std::size_t words = p->GetText().find("water cycle");
          ASSERT_NE(words, std::string::npos) << p->GetText();
          EXPECT_EQ(FontAt(p->GetText(), words), font)
              << "the words are not in " << kFace << ": " << p->GetText();
          break;
        }
      }
    }
  }

  // Step 6: File > Print: the Print Preview, its Print... (the default button) opens the GTK print
  // dialog: Tab selects its one printer, Print to File; Tab and Return open the file button's
  // chooser; the path typed into its Name field; Print (Alt+P).
  void PrintToPdf(Editor& e, const fs::path& pdf) {
    Focus(e, e.FindWindow(kMain));
    Key(e, {"ctrl+p"});
    const unsigned long preview = Dialog(e, "^Print Preview$", 30000ms);
    ASSERT_NE(preview, 0u) << "no Print Preview";
    Screenshot("6_PrintPreview");
    Key(e, {"Return"});
    const unsigned long dialog = Dialog(e, "^Print$", 30000ms);
    ASSERT_NE(dialog, 0u) << "no print dialog";
    Key(e, {"Tab"});
    Screenshot("6_PrintDialog");
    Key(e, {"Tab", "Return"});
    const unsigned long chooser = Dialog(e, "^Select a filename$");
    ASSERT_NE(chooser, 0u) << "no file chooser for the output";
    Key(e, {"ctrl+a"});
    Type(e, pdf.string());
    Screenshot("6_PrintFile");
    Key(e, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return e.FindWindow("^Select a filename$") == 0; })) << "the chooser stays up";
    Focus(e, dialog);
    Screenshot("6_PrintDialogToFile");
    Key(e, {"alt+p"});
    ASSERT_TRUE(WaitFor([&] { return e.FindWindow("^Print$") == 0; })) << "the print dialog stays up";
    EXPECT_TRUE(WaitFor([&] { return PdfComplete(pdf); }, 60000ms)) << pdf << " is not written";
    // The preview ends itself once the print dialog has printed; closed here if it stays up.
    if (!WaitFor([&] { return e.FindWindow("^Print Preview$") == 0; }, 5000ms)) {
      Focus(e, e.FindWindow("^Print Preview$"));
      Key(e, {"Escape"});
      EXPECT_TRUE(WaitFor([&] { return e.FindWindow("^Print Preview$") == 0; })) << "the Print Preview stays up";
    }
    e.InputIdle();
    Screenshot("6_Printed");
  }

  // Step 5: View > Preview Quiz and back to View > Create/Edit Quiz.
  void PreviewAndBack(Editor& e) {
    Key(e, {"alt+v", "p"});
    Screenshot("5_Preview");
    Key(e, {"alt+v", "c"});
    Screenshot("5_BackToEdit");
    EXPECT_EQ(e.MainTitle(), "weather.vkt - Lumivane(TM) Marnik");
  }
};

TEST_F(EditorE2E, ATeachersQuizFromStartToFinish) {
  const fs::path image = m_dir / "cloud.png";
  ASSERT_EQ(e2e::Run({"gm", "convert", "-size", "320x200", "gradient:skyblue-white", "PNG:" + image.string()}), 0);
  {
    std::unique_ptr<Editor> e;
    {
      StepTime t("start");
      e = StartEditor("first");
    }
    ASSERT_TRUE(e->Running());
    {
      StepTime t("1 title");
      TypeTitle(*e);
    }
    {
      StepTime t("2 questions");
      AddSixQuestions(*e);
    }
    {
      StepTime t("3 edits");
      EditQuestions(*e, image);
    }
    StepTime t("4 save and exit");
    SaveAs(*e, m_quiz);
    Screenshot("4_Saved");
    ExitThroughMenu(*e);
  }
  CheckSavedQuiz(m_quiz);
  EXPECT_FALSE(fs::exists(m_quiz.string() + "~")) << "the lock outlived the editor";

  // Again on the file: preview, then a second editor on the same file.
  auto t5 = std::make_unique<StepTime>("5 reopen and preview");
  std::unique_ptr<Editor> first = StartEditor("again", {m_quiz.string()});
  EXPECT_EQ(first->MainTitle(), "weather.vkt - Lumivane(TM) Marnik");
  Screenshot("4_Reopened");
  PreviewAndBack(*first);

  t5.reset();
  {
    StepTime t6("6 print to PDF");
    const fs::path pdf = m_dir / "weather.pdf";
    PrintToPdf(*first, pdf);
    const std::string text = PdfText(pdf);
    for (const QuestionEntry& q : Entries()) EXPECT_TRUE(Contains(text, q.text)) << q.text << "\n--- PDF text:\n" << text;
    EXPECT_TRUE(Contains(text, kNotEqual) && Contains(text, kCongruent)) << "no symbols in the PDF:\n" << text;
  }

  StepTime t7("7 second editor and save prompt");
  // The second editor tells that the file is in use before its main window shows.
  fs::remove_all(TestScratchDir() / "second");
  auto second = std::make_unique<Editor>(TestScratchDir() / "second");
  ASSERT_TRUE(second->Start({m_quiz.string()}));
  unsigned long note = 0;
  WaitFor([&] { return (note = second->FindWindow("^Lumivane.TM. Marnik$")) != 0; });
  ASSERT_NE(note, 0u) << "no in-use note";
  Focus(*second, note);
  Screenshot("7_SecondEditorInUse");
  Key(*second, {"Return"});
  const unsigned long w2 = second->WaitWindow(kMain);
  ASSERT_NE(w2, 0u);
  Resize(*second, w2, 1280, 1024);
  EXPECT_NE(second->MainTitle().find("(Read Only)"), std::string::npos) << second->MainTitle();
  Screenshot("7_SecondEditorReadOnly");
  ExitThroughMenu(*second);

  // The first editor changes the quiz name and exits; its save prompt is answered Yes.
  Focus(*first, first->FindWindow(kMain));
  Click(*first, 600, 125);
  Key(*first, {"End"});
  Type(*first, " Two");
  ChooseExit(*first);
  unsigned long p = 0;
  WaitFor([&] { return (p = OtherWindow(*first)) != 0; });
  if (p != 0) Focus(*first, p);
  ASSERT_NE(p, 0u) << "no save prompt";
  Screenshot("7_SavePrompt");
  Key(*first, {"Return"});
  EXPECT_TRUE(first->WaitExit());
  std::unique_ptr<CQuiz> quiz = Load(m_quiz);
  ASSERT_TRUE(quiz);
  EXPECT_TRUE(Contains(quiz->GetQuizName(), "Weather Week Two")) << quiz->GetQuizName();
}

}  // namespace
