/*
 * Checks the rich text field against the windowless text core: what a field gives back must equal
 * the core's canonical RTF of the same text. Each test gets a fresh frame with one field, fills
 * it, then acts on it by calls, simulated keys or the clipboard, and reads it back. A shared
 * counter records change events, which the field reports only after SetDefaultEventMask. Tests
 * that type need the field shown and focused first, and must pump events until the text has
 * arrived.
 */
#include "platform/wx/RichField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "platform/wx/GuiTestSupport.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

using marnik::gui::PumpUntil;

// Ends inside the open RTF group, so each text built on it has to supply the closing brace.
const std::string kHead = DEFAULT_RTF_HEADER;

// The space after the header ends its last control word; without it the first letters of a plain
// body could be read as part of that word.
std::string Rtf(const std::string& body) { return kHead + " " + body + "\\par\r\n}"; }

// The core's canonical RTF of a text: what reading a filled field must give.
std::string Canonical(const std::string& rtfText) {
  // Runs the text through a bare document, with the same default wrapping for plain text that the
  // field applies, and so gives an expected value in which no widget took part.
  rtf::Document d;
  EXPECT_TRUE(SetFormattedTextWithDefault(d, rtfText)) << rtfText;
  std::string out;
  GetFormattedText(d, out);
  return out;
}

// Owns the frame and its panel for one test. The fields are children of the panel and go away with
// the frame, so the tests do not delete them.
class RichFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "RichField", wxPoint(0, 0), wxSize(640, 420));
    m_panel = new wxPanel(m_frame);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_panel->SetSizer(m_sizer);
    m_field = Add();
  }
  void TearDown() override {
    // The deletion is deferred, so TearDown pumps until no top-level window is left; otherwise the
    // old frame could still hold the focus when the next test types.
    m_frame->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
  }

  // Adds a field below the earlier ones. All fields share m_changes, so a test with several fields
  // counts their changes together.
  RichField* Add(int style = RichField::kRichText, int height = 60) {
    auto* f = new RichField(m_panel, wxID_ANY, wxDefaultPosition, wxSize(-1, height), style);
    m_sizer->Add(f, 0, wxEXPAND | wxALL, 4);
    f->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
      ++m_changes;
      // Skip lets the event travel on, so that counting does not swallow it.
      e.Skip();
    });
    return f;
  }

  // Lays out frame and panel first, so that a field added by the test has its real size before it
  // takes the focus. The function must return void because ASSERT_TRUE leaves it with a plain
  // return.
  void ShowAndFocus(RichField* f) {
    m_frame->Layout();
    m_panel->Layout();
    ASSERT_TRUE(marnik::gui::FocusForInput(f));
  }

  // Drops the result of GetFormattedText; an empty field shows up as an empty string.
  std::string Read(RichField* f) {
    std::string out;
    f->GetFormattedText(out);
    return out;
  }

  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
  wxBoxSizer* m_sizer = nullptr;
  RichField* m_field = nullptr;
  // Tests set this to 0 just before the action they measure, so changes from the setup do not
  // count.
  int m_changes = 0;
};

TEST_F(RichFieldTest, FillAndReadReachTheCoreFixedPoint) {
  // The texts cover one feature each, such as faces, colours, bullets, code page bytes and
  // surrogate pairs. The second one puts more fonts into the header: replacing the first brace of
  // "}}" closes the Tahoma entry, adds three entries and leaves the second brace to close the
  // table. This works on the result of Rtf because that begins with kHead.
  const std::vector<std::string> cases = {
      Rtf("plain text"),
      Rtf("\\f1\\fs24 Arial text \\f2 Times text \\f3 Courier text")
          .replace(kHead.find("}}"), 1,
                   "}{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}{\\f2\\froman\\fcharset0 Times New Roman;}"
                   "{\\f3\\fmodern\\fcharset0 Courier New;}"),
      Rtf("\\fs17 small \\fs40 large \\fs8 tiny"),
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
      "\\pard\\f0\\fs17 auto \\cf1 red \\cf2 blue\\cf0  auto\\par}",
      Rtf("\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\strike struck\\strike0  \\b\\i\\ul all three"),
      Rtf("H\\sub 2\\nosupersub O and x\\super 2\\nosupersub  + y\\up6 3\\up0"),
      Rtf("left\\par\\pard\\qc centred\\par\\pard\\qr right\\par\\pard\\qj justified"),
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1"
      "\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10\\f0\\fs17 first\\par{\\pntext\\f1\\'B7\\tab}second\\par"
      "\\pard after\\par}",
      Rtf("Gr\\'fc\\'dfe, caf\\'e9 \\'96 \\'80 5"),
      Rtf("\\u1044?\\u1072? \\u8364? \\u-3913? \\u20320?\\u22909? \\u55357?\\u56832?"),
      Rtf("tab\\tab after\\line next line\\par\\par\\par after two empty"),
      Rtf("\\b bold end\\par\\b0"),
      Rtf("\\li720\\ri360\\fi-360\\sb120\\sa240 indented and spaced"),
      "Plain words, not RTF { with braces } and \\ backslash",
  };
  for (const std::string& c : cases) {
    const std::string expected = Canonical(c);
    ASSERT_TRUE(m_field->SetFormattedTextWithDefault(c)) << c;
    EXPECT_EQ(Read(m_field), expected) << c;
    // Filling with the canonical text must give it back unchanged; otherwise a text would drift a
    // little with each load and save.
    ASSERT_TRUE(m_field->SetFormattedText(expected));
    EXPECT_EQ(Read(m_field), expected) << "refill of " << c;
  }
}

TEST_F(RichFieldTest, FillStoresModelAndCaretAtEnd) {
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("ab\\par cd")));
  EXPECT_EQ(m_field->GetPlainText(), "ab\r\ncd");
  const RichSelection sel = m_field->GetRichSelection();
  // A paragraph break counts as one position although the plain text shows it as two characters:
  // "ab", break, "cd" is 2 + 1 + 2 = 5.
  EXPECT_EQ(sel.start, 5u);
  EXPECT_EQ(sel.end, 5u);
  EXPECT_FALSE(m_field->IsModified());
}

TEST_F(RichFieldTest, EmptyAndForeignTexts) {
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("keep")));
  const std::string before = Read(m_field);
  // A refused fill must leave the field as it was, which the comparison with before checks after
  // all three attempts.
  EXPECT_FALSE(m_field->SetFormattedText(""));
  EXPECT_FALSE(m_field->SetFormattedText("not rtf"));
  EXPECT_FALSE(m_field->SetFormattedTextWithDefault(""));
  EXPECT_EQ(Read(m_field), before);
  // "Hello" is wrapped in the default header.
  ASSERT_TRUE(m_field->SetFormattedTextWithDefault("  Hello \r\n"));
  EXPECT_EQ(Read(m_field), Canonical(kHead + " Hello}"));
  // An empty field reads as nothing.
  m_field->ChangeValue(wxString());
  // Starts non-empty to show that a failed read clears the string and does not leave the old
  // value.
  std::string out = "x";
  EXPECT_FALSE(m_field->GetFormattedText(out));
  EXPECT_EQ(out, "");
}

TEST_F(RichFieldTest, FillSendsNoChangeEvent) {
  // Change reporting is switched on first; without it a count of 0 would prove nothing about
  // filling.
  SetDefaultEventMask(m_field);
  ShowAndFocus(m_field);
  m_changes = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(SetFormattedText(m_field, Rtf("\\b filled " + std::to_string(i))));
    ASSERT_TRUE(SetFormattedTextWithDefault(m_field, "plain " + std::to_string(i)));
  }
  // Delivers events that may still be queued before the counter is looked at.
  marnik::gui::PumpPending();
  EXPECT_EQ(m_changes, 0);
  EXPECT_FALSE(m_field->IsModified());
}

TEST_F(RichFieldTest, TypingSendsChangesAndTakesTheCaretFormat) {
  SetDefaultEventMask(m_field);
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("\\b Hello")));
  ShowAndFocus(m_field);
  // Puts the caret behind the bold "Hello", so the typed text has a bold neighbour to take its
  // format from.
  m_field->SetRichSelection(5, 5);
  m_changes = 0;
  wxUIActionSimulator sim;
  ASSERT_TRUE(sim.Text(" you"));
  // Simulated keys arrive as events of their own, so the text is complete only after pumping.
  ASSERT_TRUE(PumpUntil([&] { return m_field->GetPlainText() == "Hello you"; })) << m_field->GetPlainText();
  // A lower bound, since the number of events for four typed characters is not fixed here.
  EXPECT_GE(m_changes, 1);
  EXPECT_TRUE(m_field->IsModified());
  EXPECT_EQ(Read(m_field), Canonical(Rtf("\\b Hello you")));
  marnik::gui::SaveScreenshot(m_frame, "RichField_Typing");
}

TEST_F(RichFieldTest, WithoutTheEventMaskNoChangeIsReported) {
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("text")));
  ShowAndFocus(m_field);
  m_changes = 0;
  wxUIActionSimulator sim;
  ASSERT_TRUE(sim.Text("x"));
  ASSERT_TRUE(PumpUntil([&] { return m_field->GetPlainText() == "textx"; }));
  EXPECT_EQ(m_changes, 0);
  // The switch covers changes made by calls as well as typed ones: the toggle succeeds but is not
  // counted.
  EXPECT_TRUE(m_field->ToggleFormat(CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_EQ(m_changes, 0);
}

TEST_F(RichFieldTest, ToggleBoldOnASelectionReadsBackAsBold) {
  SetDefaultEventMask(m_field);
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("one two three")));
  // Positions 4 to 7 are the word "two".
  m_field->SetRichSelection(4, 7);
  EXPECT_FALSE(IsFormatSet(m_field, CFE_BOLD, FORMAT_TYPE_EFFECT));
  m_changes = 0;
  ASSERT_TRUE(ToggleFormat(m_field, CFE_BOLD, FORMAT_TYPE_EFFECT));
  // One toggle is one change event, however many characters it covers.
  EXPECT_EQ(m_changes, 1);
  EXPECT_TRUE(m_field->IsModified());
  EXPECT_EQ(Read(m_field), Canonical(Rtf("one \\b two\\b0  three")));
  // Looks for the literal control words too, so the test does not rest on the canonical form
  // alone.
  EXPECT_NE(Read(m_field).find("\\b two\\b0"), std::string::npos);
  EXPECT_TRUE(IsFormatSet(m_field, CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_FALSE(IsFormatSet(m_field, CFE_ITALIC, FORMAT_TYPE_EFFECT));
  // Superscript over it, then bold again: bold goes, superscript stays.
  ASSERT_TRUE(ToggleFormat(m_field, CFE_SUPERSCRIPT, FORMAT_TYPE_EFFECT));
  ASSERT_TRUE(ToggleFormat(m_field, CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_EQ(Read(m_field), Canonical(Rtf("one \\super two\\nosupersub  three")));
  // A selection only partly bold is not bold.
  m_field->SetRichSelection(0, 7);
  // The range joins the plain "one " to the superscript "two", so the effect does not hold
  // throughout and counts as not set.
  EXPECT_FALSE(IsFormatSet(m_field, CFE_SUPERSCRIPT, FORMAT_TYPE_EFFECT));
}

TEST_F(RichFieldTest, IsFormatSetByType) {
  ASSERT_TRUE(m_field->SetFormattedText(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}\\pard\\qc\\f0\\fs17\\i\\ul centred\\par}"));
  m_field->SetRichSelection(2, 5);
  EXPECT_TRUE(m_field->IsFormatSet(CFE_ITALIC, FORMAT_TYPE_EFFECT));
  // With several effect bits in the value one match is enough: the text is underlined but not
  // bold, and bold alone fails on the next line.
  EXPECT_TRUE(m_field->IsFormatSet(CFE_UNDERLINE | CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_FALSE(m_field->IsFormatSet(CFE_BOLD, FORMAT_TYPE_EFFECT));
  EXPECT_TRUE(m_field->IsFormatSet(PFA_CENTER, FORMAT_TYPE_ALIGNMENT));
  EXPECT_FALSE(m_field->IsFormatSet(PFA_LEFT, FORMAT_TYPE_ALIGNMENT));
  EXPECT_FALSE(m_field->IsFormatSet(PFN_BULLET, FORMAT_TYPE_BULLET));
  // This type has no yes or no answer: the result is false although the text is italic, and
  // toggling with it below is refused too.
  EXPECT_FALSE(m_field->IsFormatSet(CFE_ITALIC, FORMAT_TYPE_CHARFORMAT));
  // The free functions accept a null field and answer false.
  EXPECT_FALSE(IsFormatSet(nullptr, CFE_ITALIC, FORMAT_TYPE_EFFECT));
  EXPECT_FALSE(ToggleFormat(nullptr, CFE_ITALIC, FORMAT_TYPE_EFFECT));
  EXPECT_FALSE(SetDefaultEventMask(nullptr));
  EXPECT_FALSE(m_field->ToggleFormat(1, FORMAT_TYPE_CHARFORMAT));
}

TEST_F(RichFieldTest, ParagraphTogglesReadBack) {
  SetDefaultEventMask(m_field);
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("first\\par second\\par third")));
  // The breaks are at 5 and 12, so the range begins inside "second" and ends inside "third".
  // Paragraph formats still apply to both paragraphs as a whole.
  m_field->SetRichSelection(7, 14);  // second and third
  m_changes = 0;
  ASSERT_TRUE(m_field->ToggleFormat(PFA_CENTER, FORMAT_TYPE_ALIGNMENT));
  ASSERT_TRUE(m_field->ToggleFormat(PFN_BULLET, FORMAT_TYPE_BULLET));
  EXPECT_EQ(m_changes, 2);
  EXPECT_TRUE(m_field->IsFormatSet(PFN_BULLET, FORMAT_TYPE_BULLET));
  EXPECT_TRUE(m_field->IsFormatSet(PFA_CENTER, FORMAT_TYPE_ALIGNMENT));
  // The expected text comes from the same two toggles on a bare document, in the same order and
  // with the same range, which ties the field to the core's behaviour.
  rtf::Document expected;
  ASSERT_TRUE(SetFormattedText(expected, Rtf("first\\par second\\par third")));
  RichSelection sel{7, 14, {}};
  ToggleFormat(expected, sel, PFA_CENTER, FORMAT_TYPE_ALIGNMENT);
  ToggleFormat(expected, sel, PFN_BULLET, FORMAT_TYPE_BULLET);
  EXPECT_EQ(Read(m_field), rtf::Write(expected));
  EXPECT_NE(Read(m_field).find("\\pntext"), std::string::npos);
  // Value 0 changes nothing and still succeeds.
  m_changes = 0;
  EXPECT_TRUE(m_field->ToggleFormat(0, FORMAT_TYPE_ALIGNMENT));
  EXPECT_EQ(m_changes, 0);
}

TEST_F(RichFieldTest, CaretToggleFormatsTheNextTypedText) {
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("plain ")));
  ShowAndFocus(m_field);
  m_field->SetRichSelection(6, 6);
  // With nothing selected the toggle changes no text; it sets the format that the next typed
  // characters will take, and IsFormatSet already reports it.
  ASSERT_TRUE(m_field->ToggleFormat(CFE_ITALIC, FORMAT_TYPE_EFFECT));
  EXPECT_TRUE(m_field->IsFormatSet(CFE_ITALIC, FORMAT_TYPE_EFFECT));
  wxUIActionSimulator sim;
  ASSERT_TRUE(sim.Text("it"));
  ASSERT_TRUE(PumpUntil([&] { return m_field->GetPlainText() == "plain it"; }));
  EXPECT_EQ(Read(m_field), Canonical(Rtf("plain \\i it\\i0")));
}

TEST_F(RichFieldTest, SelectionCharFormatAppliesFaceSizeAndColour) {
  SetDefaultEventMask(m_field);
  ASSERT_TRUE(m_field->SetFormattedText(Rtf("aaa bbb")));
  m_field->SetRichSelection(4, 7);
  RichCharFormat rec;
  // Only the fields named in the mask are applied; the effects of the selected text stay as they
  // are.
  rec.mask = CFM_FACE | CFM_SIZE | CFM_COLOR;
  rec.face = "Arial";
  rec.height = 240;      // 12 points
  rec.color = 0x0000FF;  // red
  m_changes = 0;
  ASSERT_TRUE(m_field->SetSelectionCharFormat(rec));
  EXPECT_EQ(m_changes, 1);
  const std::string out = Read(m_field);
  // The new face joins the font table as \f1 behind the default font, and the colour becomes entry
  // 1, as 0 is the automatic one.
  EXPECT_NE(out.find("{\\f1\\fnil\\fcharset0 Arial;}"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\colortbl ;\\red255\\green0\\blue0;}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\cf1\\f1\\fs24 bbb"), std::string::npos) << out;
  const RichCharFormat got = m_field->GetSelectionCharFormat();
  EXPECT_EQ(got.face, "Arial");
  EXPECT_EQ(got.height, 240);
  EXPECT_EQ(got.color, 0x0000FFu);
  // The selection is uniform now, so the mask names every field and not only the three that were
  // set.
  EXPECT_EQ(got.mask & CFM_ALL_FIELDS, CFM_ALL_FIELDS);
  // Across both words the face, size and colour differ; the effects agree.
  m_field->SetRichSelection(0, 7);
  const RichCharFormat mixed = m_field->GetSelectionCharFormat();
  EXPECT_EQ(mixed.mask & (CFM_FACE | CFM_SIZE | CFM_COLOR), 0u);
  EXPECT_EQ(mixed.mask & CFM_BOLD, CFM_BOLD);
  EXPECT_EQ(Read(m_field), out);  // a fixed point after the style change too
}

TEST_F(RichFieldTest, PlainTextPasteTakesTheCaretFormat) {
  RichField* plain = Add(RichField::kPlainTextPaste);
  // The two style flags combine: this field takes pasted text without its formatting and also
  // keeps to one line.
  RichField* single = Add(RichField::kSingleLine | RichField::kPlainTextPaste, 28);
  ASSERT_TRUE(plain->SetFormattedText(Rtf("\\b bold ")));
  ASSERT_TRUE(single->SetFormattedText(Rtf("one")));
  ShowAndFocus(plain);
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes ownership of the data object, so the test must not delete it.
  ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("caf\xC3\xA9\r\nline"))));
  wxTheClipboard->Close();
  plain->SetRichSelection(5, 5);
  plain->Paste();  // through the view's paste signal
  ASSERT_TRUE(PumpUntil([&] { return plain->GetPlainText() == "bold caf\xC3\xA9\r\nline"; })) << plain->GetPlainText();
  // The pasted words are bold like the text before the caret, and the line break has become a
  // paragraph.
  EXPECT_EQ(Read(plain), Canonical(Rtf("\\b bold caf\\'e9\\par line")));
  single->SetFocus();
  single->SetRichSelection(3, 3);
  ASSERT_TRUE(single->PasteAsPlainText());
  // In the single-line field the pasted line break turns into a space, so both lines are kept.
  ASSERT_TRUE(PumpUntil([&] { return single->GetPlainText() == "onecaf\xC3\xA9 line"; })) << single->GetPlainText();
  marnik::gui::SaveScreenshot(m_frame, "RichField_PlainPaste");
}

TEST_F(RichFieldTest, SingleLineFieldTakesNoTypedLineBreak) {
  RichField* single = Add(RichField::kSingleLine, 28);
  ASSERT_TRUE(single->SetFormattedText(Rtf("name")));
  ShowAndFocus(single);
  single->SetRichSelection(4, 4);
  wxUIActionSimulator sim;
  ASSERT_TRUE(sim.Char(WXK_RETURN));
  // The "s" marks the end of the input: once it shows, Return has been handled as well, so "names"
  // proves that no break was inserted.
  ASSERT_TRUE(sim.Text("s"));
  ASSERT_TRUE(PumpUntil([&] { return single->GetPlainText() == "names"; })) << single->GetPlainText();
}

TEST_F(RichFieldTest, CompareRTFThroughTheField) {
  const std::string a = Rtf("\\b same\\b0");
  // Says the same as a in other words: bold ends with its group instead of \b0, and the header
  // differs. The two match only after both are brought to one form.
  const std::string b =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\\pard\\plain\\f0\\fs17{\\b same}\\par}";
  EXPECT_TRUE(CompareRTF(a, b, m_frame));
  EXPECT_FALSE(CompareRTF(a, Rtf("\\i same\\i0"), m_frame));
  EXPECT_FALSE(CompareRTF(a, "", m_frame));
  EXPECT_TRUE(CompareRTF("", "", m_frame));
  EXPECT_FALSE(CompareRTF(a, b, nullptr));  // no main window: the texts as they are
  // A plain text equals its RTF form, because it is wrapped in the default header first.
  EXPECT_TRUE(CompareRTF(Rtf("Hello"), "Hello", m_frame));
  std::string text = Rtf("\\b one\\b0\\par two");
  ConvertRTFToPlainText(text, m_frame);
  EXPECT_EQ(text, "one\r\ntwo");
  std::string kept = Rtf("x");
  // Without a window there is no conversion, and the text stays RTF.
  ConvertRTFToPlainText(kept, nullptr);
  EXPECT_EQ(kept, Rtf("x"));
}

TEST_F(RichFieldTest, ScreenshotOfFilledFields) {
  m_frame->SetSize(720, 560);
  const std::string fonts =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\froman\\fcharset0 Times New Roman;}{\\f3\\fmodern\\fcharset0 Courier "
      "New;}{\\f4\\fnil\\fcharset2 Symbol;}}{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green100\\blue200;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
  const std::vector<std::string> texts = {
      fonts + "\\f1\\fs32\\b Quiz title in Arial 16\\b0\\fs17\\f0  and Tahoma 8.5\\par}",
      fonts +
          "\\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone , \\strike struck\\strike0 , "
          "\\cf1 red\\cf0  and \\cf2 blue\\cf0  text\\par}",
      fonts +
          "\\fs24 Water is H\\sub 2\\nosupersub O and E = mc\\super 2\\nosupersub ; "
          "Gr\\'fc\\'dfe, caf\\'e9, \\u1044?\\u1072?, \\u8364? 5\\par}",
      fonts + "\\pard\\qc\\f2\\fs24 Centred in Times New Roman\\par\\pard\\qr\\f3\\fs20 right in Courier New\\par}",
      fonts +
          "\\pard{\\pntext\\f4\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf4\\pnindent0{\\pntxtb\\'B7}}\\fi-10\\li10 "
          "first bullet\\par{\\pntext\\f4\\'B7\\tab}second bullet\\par\\pard after the list\\par}",
  };
  m_field->SetFormattedText(texts[0]);
  std::vector<RichField*> fields{m_field};
  for (std::size_t i = 1; i < texts.size(); ++i) {
    // The bulleted list at index 4 has three paragraphs and needs more height than the others.
    fields.push_back(Add(RichField::kRichText, i == 4 ? 70 : 56));
    ASSERT_TRUE(fields.back()->SetFormattedText(texts[i]));
  }
  RichField* single = Add(RichField::kSingleLine, 28);
  single->SetFormattedText(Rtf("\\b Single-line\\b0  field"));
  m_frame->Show();
  m_frame->Layout();
  m_panel->Layout();
  ASSERT_TRUE(PumpUntil([&] { return single->IsShownOnScreen(); }));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Read(fields[i]), Canonical(texts[i]));
  const wxImage img = marnik::gui::CaptureWindow(m_frame);
  ASSERT_FALSE(marnik::gui::IsBlankImage(img));
  // Text was drawn: dark pixels, and red ones from the coloured word.
  int dark = 0, red = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) {
      const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
      // The limits leave room for smoothed letter edges: black text passes the first test at its
      // core, and the red word (200, 0, 0) passes the second one.
      if (r < 80 && g < 80 && b < 80) ++dark;
      if (r > 150 && g < 60 && b < 60) ++red;
    }
  EXPECT_GT(dark, 500);
  EXPECT_GT(red, 10);
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, "RichField_Filled").empty());
}

}  // namespace
