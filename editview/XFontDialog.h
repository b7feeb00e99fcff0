// CXFontDialog: the Format Font dialog. Our own window (the system chooser cannot be extended):
// the system's font faces, the four styles, 17 sizes, 16 colours, Superscript and Subscript (one
// at a time) and Underline, and a sample that shows the choice with the colour that will be
// applied. It takes the selection's character format and gives back one that always states sub-
// and superscript (mask 0x30000), so applying it also removes them. Help context 5.
//
// The state logic (xfont::) needs no window and is what the dialog runs on every change.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dialog.h>

#include "platform/wx/RichCharFormat.h"

class wxBitmapComboBox;
class wxCheckBox;
class wxListBox;
class wxStaticBox;
class RichField;

namespace xfont {

// Control ids of the dialog.
inline constexpr int IDC_FACE = 1136;
inline constexpr int IDC_STYLE = 1137;
inline constexpr int IDC_SIZE = 1138;
inline constexpr int IDC_COLOR = 1139;
inline constexpr int IDC_SUPERSCRIPT = 1065;
inline constexpr int IDC_SUBSCRIPT = 1066;
inline constexpr int IDC_UNDERLINE = 1041;
inline constexpr int IDC_HELP = 1038;
inline constexpr int IDC_APPLY = 1026;
inline constexpr int IDC_SAMPLE = 129;
// Change codes besides the list ids.
inline constexpr int CHANGE_UNDERLINE = 1;
inline constexpr int CHANGE_SUBSUPER = 2;
inline constexpr unsigned long kSubSuperMask = 0x30000;

// Points of the size list's positions; 0 outside the list.
const std::array<int, 17>& Sizes();
int SizeAt(int position);
// The colours (0x00bbggrr) of the colour list's positions; 0 outside the list.
const std::array<unsigned long, 16>& Colors();
unsigned long ColorAt(int position);
const std::array<const char*, 16>& ColorNames();
// The style list.
const std::array<const char*, 4>& Styles();
// True for the symbol fonts (exact names); their sample text is "Symbol".
bool IsSymbolFont(std::string_view face);

struct State {
  RichCharFormat cfSample;
  bool bSubscript = false;
  bool bSuperscript = false;
  bool bUnderline = false;
  std::string sampleText = "AaBbYyZz";
};

// The state for a selection's format.
State Init(const RichCharFormat& format);
// The check boxes: Subscript and Superscript clear each other.
void ClickSubscript(State& s);
void ClickSuperscript(State& s);
void ClickUnderline(State& s);
// A list's new position (the text for the face and style lists).
void SelChange(State& s, int id, int position, std::string_view text);
// The sample's two formats: characters 0..8 and, with sub- or superscript, 5..8.
RichCharFormat SampleFormat(const State& s);
RichCharFormat SampleEndFormat(const State& s);
// The returned format: the choice, then sub- and superscript stated explicitly.
RichCharFormat Result(RichCharFormat chosen, bool bSubscript, bool bSuperscript);

}  // namespace xfont

class CXFontDialog : public wxDialog {
 public:
  CXFontDialog(const RichCharFormat& format, wxWindow* pParent);

  // The chosen format (valid after OK).
  RichCharFormat GetCharFormat() const;
  int DoModal() { return ShowModal(); }
  virtual void ShowHelp();

  const xfont::State& GetState() const { return m_state; }
  RichField* GetSample() const { return m_ctrlSample; }
  // What a user's choice does (also used by the tests): select a list position, click a box.
  bool SelectFace(const std::string& face);
  void SelectStyle(int position);
  void SelectSize(int position);
  void SelectColor(int position);
  void ClickCheck(int id);

 private:
  void OnListChange(int id);
  void UpdateSample();
  void LayoutSample();

  xfont::State m_state;
  RichCharFormat m_initial;
  wxListBox* m_pFace = nullptr;
  wxListBox* m_pStyle = nullptr;
  wxListBox* m_pSize = nullptr;
  wxBitmapComboBox* m_pColor = nullptr;
  wxCheckBox* m_pSuper = nullptr;
  wxCheckBox* m_pSub = nullptr;
  wxCheckBox* m_pUnderline = nullptr;
  wxStaticBox* m_pSampleBox = nullptr;
  RichField* m_ctrlSample = nullptr;
  std::vector<wxWindow*> m_buttons;
};
