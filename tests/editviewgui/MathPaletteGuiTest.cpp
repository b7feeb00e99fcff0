// Window tests of the math symbol palette and the font dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "editview/MathDialog.h"
#include "editview/XFontDialog.h"
#include "platform/wx/GuiTestSupport.h"
#include "platform/wx/RichField.h"
#include "richtext/RTFCtrlUtilities.h"
#include "support/FontDialogFixtures.h"

namespace {

using marnik::gui::FocusForInput;
using marnik::gui::PumpPending;
using marnik::gui::PumpUntil;
using namespace std::chrono_literals;

// Drives the symbol palette and the font dialog with simulated mouse and keyboard input, then
// checks what reaches a rich text field. Each test gets a new frame, field and palette, with the
// field, holding "x", as the palette's target. Input and window changes arrive through the event
// loop, so the tests pump until a condition holds before they go on. A pick travels from a strip
// button to its pop-up grid and on into the target field. The font dialog tests share the same
// frame but leave the palette idle.
std::string Utf8(const wxString& s) { return std::string(s.utf8_str().data()); }

class MathPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Field", wxPoint(40, 300), wxSize(520, 220));
    m_field = new RichField(m_frame, 2001, wxDefaultPosition, wxDefaultSize);
    m_field->SetFormattedTextWithDefault("x");
    m_frame->Show();
    m_palette = new CMathDialog(m_frame);
    m_palette->Move(40, 40);
    m_palette->SetTarget(m_field);
    m_palette->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_palette->IsShownOnScreen() && m_frame->IsShownOnScreen(); }));
  }
  // The palette goes before the frame that is its parent. Destroy on a top-level window is
  // deferred, so the pump lets both really go before the next test builds its own.
  void TearDown() override {
    if (m_palette) m_palette->Destroy();
    if (m_frame) m_frame->Destroy();
    PumpPending();
  }
  // A simulated click in the middle of a window.
  void ClickOn(wxWindow* w) {
    wxUIActionSimulator sim;
    sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    PumpPending();
    sim.MouseClick();
  }
  // Gives null if the pop-up does not appear in time, so callers assert on the result before using
  // it. The pointer is good only until the pop-up closes; each opening needs a fresh one.
  CToolBarDlg* OpenWithClick(CToolBarBtn* b) {
    FocusForInput(m_palette);
    ClickOn(b);
    if (!PumpUntil([&] { return b->GetPopup() != nullptr && b->GetPopup()->IsShownOnScreen(); })) return nullptr;
    return b->GetPopup();
  }
  // Waits for both signs of a finished close: the button has dropped its pop-up and can be clicked
  // again, having been disabled while it was open.
  bool Closed(CToolBarBtn* b) {
    return PumpUntil([&] { return b->GetPopup() == nullptr && b->IsEnabled(); });
  }
  // The result points into doc, so the caller must keep the document in a named variable while
  // using the run. A run's font number indexes the font table directly, from 0. Null means no run
  // uses that face.
  const rtf::Run* FindRun(const rtf::Document& doc, const std::string& face) {
    for (const rtf::Paragraph& p : doc.paragraphs)
      for (const rtf::Run& r : p.runs)
        if (doc.fonts[static_cast<std::size_t>(r.format.font)].name == face) return &r;
    return nullptr;
  }

  wxFrame* m_frame = nullptr;
  RichField* m_field = nullptr;
  // Weak, because a test may destroy the palette itself; TearDown then sees null and skips it.
  wxWeakRef<CMathDialog> m_palette;
};

TEST_F(MathPaletteTest, PaletteShowsTheThirteenStripsAndEachPopup) {
  for (CToolBarBtn* b : m_palette->GetButtons()) EXPECT_TRUE(b->IsEnabled());
  EXPECT_EQ(Utf8(m_palette->GetTitle()), " Mathematical Symbols");
  EXPECT_EQ(Utf8(m_palette->GetButton(1083)->GetToolTipText()), "Set Theory Symbols");
  FocusForInput(m_palette);
  // The pointer off the buttons: a tooltip window would lie over the picture.
  wxUIActionSimulator().MouseMove(m_frame->GetScreenRect().GetBottomRight() - wxPoint(10, 10));
  // The result is not asserted, since a pointer still over the palette would only affect the
  // picture.
  PumpUntil([&] { return !m_palette->GetScreenRect().Contains(wxGetMousePosition()); });
  PumpPending();
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_palette, "MathPalette").empty());
  for (CToolBarBtn* b : m_palette->GetButtons()) {
    CToolBarDlg* popup = OpenWithClick(b);
    ASSERT_NE(popup, nullptr) << b->GetStrip().caption;
    EXPECT_FALSE(b->IsEnabled());
    // Right under the button, left edges aligned, sized to the grid.
    EXPECT_EQ(popup->GetScreenPosition().x, b->GetScreenPosition().x);
    EXPECT_EQ(popup->GetScreenPosition().y, b->GetScreenPosition().y + b->GetSize().y);
    const mathsym::Strip& s = b->GetStrip();
    // The row count must follow from the strip's own symbol count and column count, so a changed
    // table needs no change here.
    EXPECT_EQ(popup->GetGrid()->GetRows(), mathsym::GridRows(s.count, s.columns));
    FocusForInput(popup);
    std::string name = std::string("MathPopup_") + std::to_string(s.id);
    EXPECT_FALSE(marnik::gui::SaveScreenshot(popup, name).empty());
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    // The next button is clicked only after this pop-up has gone, so two are not open at once.
    ASSERT_TRUE(Closed(b)) << s.caption;
  }
  // Each pop-up was left with Escape, so the field still holds its starting text.
  EXPECT_EQ(m_field->GetPlainText(), "x");
}

TEST_F(MathPaletteTest, PickInsertsIntoTheFieldAndGivesItTheFocus) {
  CToolBarBtn* b = m_palette->GetButton(1070);
  CToolBarDlg* popup = OpenWithClick(b);
  ASSERT_NE(popup, nullptr);
  FocusForInput(popup);
  CToolBarBtnCtrl* grid = popup->GetGrid();
  const wxRect cell = grid->GetCellRect(1);
  wxUIActionSimulator sim;
  sim.MouseMove(grid->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
  // The grid has to register the pointer over cell 1, the second cell, before the button goes
  // down.
  ASSERT_TRUE(PumpUntil([&] { return grid->GetHotCell() == 1; }));
  sim.MouseClick();
  ASSERT_TRUE(Closed(b));
  // The insertion is waited for separately, as the pop-up may close before the text changes.
  ASSERT_TRUE(PumpUntil([&] { return m_field->GetPlainText() != "x"; }));
  EXPECT_EQ(b->GetLastSelected(), 1);
  // Stored: position 163 in the Symbol font; shown: the less-than-or-equal sign.
  const rtf::Document doc = m_field->GetDocument();
  const rtf::Run* run = FindRun(doc, "Symbol");
  ASSERT_NE(run, nullptr);
  // These two bytes are the UTF-8 form of code 163, kept as the font position rather than as the
  // sign it draws.
  EXPECT_EQ(run->text, "\xC2\xA3");
  // The shown text holds the real sign, U+2264, and a space after it, so the stored and the shown
  // text differ on purpose.
  EXPECT_EQ(Utf8(m_field->GetValue()), "x\xE2\x89\xA4 ");
  std::string rtf;
  ASSERT_TRUE(m_field->GetFormattedText(rtf));
  EXPECT_NE(rtf.find("\\fcharset2 Symbol;"), std::string::npos) << rtf;
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_field; }));
  EXPECT_EQ(m_field->GetInsertionPoint(), m_field->GetLastPosition());

  // Enter in the next pop-up picks the remembered cell again, after an arrow key moved it on.
  popup = OpenWithClick(b);
  ASSERT_NE(popup, nullptr);
  // The button's last pick, cell 1, is already selected in the new pop-up, which is why a single
  // Left leads to cell 0.
  EXPECT_EQ(popup->GetGrid()->GetSelected(), 1);
  FocusForInput(popup);
  popup->GetGrid()->SetFocus();
  PumpPending();
  sim.Char(WXK_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return popup->GetGrid()->GetSelected() == 0; }));
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(Closed(b));
  // Cell 0 inserts an equals sign and a space. The first pick put no equals sign in the field, so
  // finding one proves the second pick arrived.
  ASSERT_TRUE(PumpUntil([&] { return Utf8(m_field->GetValue()).find("= ") != std::string::npos; }));
}

TEST_F(MathPaletteTest, EscapeAndAReleaseOutsideTheGridInsertNothing) {
  CToolBarBtn* b = m_palette->GetButton(1080);
  CToolBarDlg* popup = OpenWithClick(b);
  ASSERT_NE(popup, nullptr);
  FocusForInput(popup);
  wxUIActionSimulator sim;
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(Closed(b));
  EXPECT_TRUE(b->IsEnabled());

  popup = OpenWithClick(b);
  ASSERT_NE(popup, nullptr);
  FocusForInput(popup);
  CToolBarBtnCtrl* grid = popup->GetGrid();
  // The press starts 3 pixels inside cell 2, so it is a real press on a symbol that the later move
  // takes outside the grid.
  sim.MouseMove(grid->ClientToScreen(grid->GetCellRect(2).GetPosition() + wxPoint(3, 3)));
  PumpPending();
  sim.MouseDown();
  PumpPending();
  sim.MouseMove(grid->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
  PumpPending();
  sim.MouseUp();
  ASSERT_TRUE(Closed(b));
  // A late insertion gets its chance to arrive before the text is checked; the one check covers
  // both the Escape and the release outside.
  PumpPending();
  EXPECT_EQ(m_field->GetPlainText(), "x");
}

TEST_F(MathPaletteTest, DestroyedTargetDisablesEveryButton) {
  auto* other = new RichField(m_frame, 2002, wxPoint(0, 120), wxSize(200, 40));
  // The target changes before the old field is destroyed, so the palette must follow the new field
  // only.
  m_palette->SetTarget(other);
  m_field->Destroy();
  m_field = nullptr;
  PumpPending();
  for (CToolBarBtn* b : m_palette->GetButtons()) EXPECT_TRUE(b->IsEnabled());  // the old target does not matter
  other->Destroy();
  PumpPending();
  EXPECT_EQ(m_palette->GetTarget(), nullptr);
  for (CToolBarBtn* b : m_palette->GetButtons()) EXPECT_FALSE(b->IsEnabled()) << b->GetStrip().caption;
  // With no target the call reports 0 and inserts nothing, even for a valid cell and strip.
  EXPECT_EQ(m_palette->OnMathSymbol(0, 1070), 0);
  // Clearing the target by hand must give the same disabled state as losing it, and setting a live
  // field must undo it.
  m_palette->SetTarget(nullptr);
  for (CToolBarBtn* b : m_palette->GetButtons()) EXPECT_FALSE(b->IsEnabled());
  auto* again = new RichField(m_frame, 2003, wxPoint(0, 120), wxSize(200, 40));
  m_palette->SetTarget(again);
  for (CToolBarBtn* b : m_palette->GetButtons()) EXPECT_TRUE(b->IsEnabled());
  // A palette that goes first leaves the field alone.
  m_palette->Destroy();
  // The weak reference turning null shows that the palette is really gone before its target is
  // destroyed.
  PumpUntil([&] { return !m_palette; });
  again->Destroy();
  PumpPending();
}

TEST_F(MathPaletteTest, FieldShowsInsertedSymbols) {
  m_field->SetFormattedTextWithDefault("Symbols: ");
  // The first argument is the cell counted from 0, the second the strip's id. The result is 1 when
  // the call was handled, which includes an unknown strip, and 0 for a negative cell.
  EXPECT_EQ(m_palette->OnMathSymbol(0, 1080), 1);  // alpha
  EXPECT_EQ(m_palette->OnMathSymbol(0, 1081), 1);  // sum with limits
  EXPECT_EQ(m_palette->OnMathSymbol(2, 1074), 1);  // integral a..b
  EXPECT_EQ(m_palette->OnMathSymbol(1, 1070), 1);  // less or equal
  EXPECT_EQ(m_palette->OnMathSymbol(5, 1070), 1);  // not equal (Lucida)
  EXPECT_EQ(m_palette->OnMathSymbol(-1, 1070), 0);
  EXPECT_EQ(m_palette->OnMathSymbol(0, 9999), 1);  // unknown strip: nothing, focus back
  std::string rtf;
  ASSERT_TRUE(m_field->GetFormattedText(rtf));
  // One Symbol and one Lucida entry, reused.
  rtf::Document doc;
  ASSERT_TRUE(SetFormattedText(doc, rtf));
  // Three fonts are the text's own and the two symbol fonts. Five insertions adding an entry each
  // would give more.
  EXPECT_EQ(doc.fonts.size(), 3u) << rtf;
  const std::string shown = Utf8(m_field->GetValue());
  // In order: alpha, capital sigma, integral, less or equal, not equal, and the "dx" that comes
  // with the integral.
  for (const char* s : {"\xCE\xB1", "\xCE\xA3", "\xE2\x88\xAB", "\xE2\x89\xA4", "\xE2\x89\xA0", "dx"})
    EXPECT_NE(shown.find(s), std::string::npos) << s << " in " << shown;
  // Typing goes on after the inserted symbols.
  EXPECT_EQ(m_field->GetInsertionPoint(), m_field->GetLastPosition());
  FocusForInput(m_field);
  EXPECT_FALSE(marnik::gui::SaveScreenshot(m_frame, "MathField").empty());
}

// The font dialog.

TEST_F(MathPaletteTest, FontDialogAppliesFaceSizeColourAndSuperscript) {
  m_field->SetFormattedTextWithDefault("Hello world");
  m_field->SetRichSelection(0, 5);
  const RichCharFormat current = m_field->GetSelectionCharFormat();
  std::string face;
  RichCharFormat chosen;
  {
    CXFontDialog dlg(current, m_frame);
    // DoModal blocks, so the choices are made by the hook, which runs in place of a user and ends
    // the dialog with wxID_OK.
    wxTEST_DIALOG(EXPECT_EQ(dlg.DoModal(), wxID_OK), ExpectFont([&](CXFontDialog* d) {
                    face = SomeFace(d);
                    EXPECT_TRUE(d->SelectFace(face));
                    d->SelectSize(13);
                    d->SelectColor(9);
                    d->ClickCheck(xfont::IDC_SUBSCRIPT);
                    // The two boxes exclude each other: checking superscript clears the subscript
                    // set just before.
                    d->ClickCheck(xfont::IDC_SUPERSCRIPT);
                    EXPECT_FALSE(d->GetState().bSubscript);
                    EXPECT_TRUE(d->GetState().bSuperscript);
                    return wxID_OK;
                  }));
    chosen = dlg.GetCharFormat();
  }
  // An empty face means the hook found no font to choose or did not run, and the checks below
  // would mean nothing.
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(chosen.face, face);
  EXPECT_EQ(chosen.height, 640);
  EXPECT_EQ(chosen.color, 0x0000FFu);
  // The mask must name both bits, so that applying the format also clears the one that is off.
  EXPECT_EQ(chosen.mask & xfont::kSubSuperMask, xfont::kSubSuperMask);
  // The dialog only returns a format; the field changes here, and the same range is selected again
  // to read it back.
  ASSERT_TRUE(m_field->SetSelectionCharFormat(chosen));
  m_field->SetRichSelection(0, 5);
  const RichCharFormat back = m_field->GetSelectionCharFormat();
  EXPECT_EQ(back.face, face);
  EXPECT_EQ(back.height, 640);
  EXPECT_EQ(back.color, 0x0000FFu);
  EXPECT_EQ(back.effects & xfont::kSubSuperMask, CFE_SUPERSCRIPT);
  m_field->SetRichSelection(6, 11);
  // Characters 6 to 11, "world", lay outside the selection and must stay at normal height.
  EXPECT_EQ(m_field->GetSelectionCharFormat().effects & xfont::kSubSuperMask, 0u);
}

TEST_F(MathPaletteTest, FontDialogSampleShowsTheTableColourAndFollowsTheSize) {
  RichCharFormat f;
  f.mask = CFM_ALL_FIELDS;
  f.height = 200;
  f.face = "Tahoma";
  // Shown without a modal loop, so the test can pump events, take pictures and resize it; it is
  // therefore made with new and ended with Destroy.
  auto* dlg = new CXFontDialog(f, m_frame);
  dlg->SelectSize(8);
  dlg->SelectColor(14);
  dlg->ClickCheck(xfont::IDC_UNDERLINE);
  dlg->ClickCheck(xfont::IDC_SUBSCRIPT);
  dlg->Show();
  ASSERT_TRUE(PumpUntil([&] { return dlg->IsShownOnScreen(); }));
  const rtf::Document doc = dlg->GetSample()->GetDocument();
  ASSERT_FALSE(doc.paragraphs.empty());
  // The sample splits in two because the subscript applies to its second part only; colour and
  // underline are read from the first.
  ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
  const rtf::CharFormat& cf = doc.paragraphs[0].runs[0].format;
  ASSERT_GT(cf.color, 0);
  // Colour numbers count from 1, with 0 meaning no table entry, so number 1 is colors[0]. The
  // check for a positive number above keeps this index from going below zero.
  const rtf::Color c = doc.colors[static_cast<std::size_t>(cf.color - 1)];
  EXPECT_EQ(c.red, 0x00);
  EXPECT_EQ(c.green, 0xE1);
  EXPECT_EQ(c.blue, 0xE1);
  EXPECT_TRUE(cf.underline);
  EXPECT_EQ(doc.paragraphs[0].runs[1].format.vertical, rtf::VerticalPos::Sub);
  FocusForInput(dlg);
  EXPECT_FALSE(marnik::gui::SaveScreenshot(dlg, "FontDialog").empty());
  const wxSize before = dlg->GetSample()->GetSize();
  dlg->SetClientSize(dlg->GetClientSize() + wxSize(120, 60));
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetSample()->GetSize().x > before.x; }));
  // The sample takes up all the added space: 120 wider and 60 taller, just as the client area
  // grew.
  EXPECT_EQ(dlg->GetSample()->GetSize().x, before.x + 120);
  EXPECT_EQ(dlg->GetSample()->GetSize().y, before.y + 60);
  dlg->SelectFace("Symbol");  // may be missing; the sample text follows the state
  EXPECT_FALSE(marnik::gui::SaveScreenshot(dlg, "FontDialogWide").empty());
  dlg->Destroy();
}

}  // namespace
