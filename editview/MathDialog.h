// The math symbol palette: a modeless tool window of thirteen strip buttons (CToolBarBtn), each
// opening a pop-up grid (CToolBarDlg with CToolBarBtnCtrl) of the strip's cells, drawn at run time
// from the symbol table (editview/MathSymbols.h). A pick inserts the cell's steps into the target
// field and gives the focus back to it.
//
// Target: the editing view calls SetTarget(field) whenever its selection moves to a rich field
// (question, answer or title field) and SetTarget(nullptr) when no field is current. The palette
// holds the field weakly: when the field is destroyed (a type switch, a view switch) the palette
// drops it and disables every button, so a click never reaches a destroyed field. The buttons are
// enabled exactly while there is a target.
//
// Closing the palette (Escape, the close box) destroys its window; an owner keeps it as a
// wxWeakRef<CMathDialog>.
#pragma once

#include <array>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "editview/MathSymbols.h"

class RichField;
class CToolBarBtn;

inline constexpr unsigned int IDD_MATH_SYMBOLS = 221;

// The grid of one pop-up.
class CToolBarBtnCtrl : public wxWindow {
 public:
  CToolBarBtnCtrl(wxWindow* pParent, const mathsym::Strip& strip);

  void SetColumns(int n);
  int GetColumns() const { return m_iColumns; }
  int GetRows() const { return m_iRows; }
  void SetSelected(int index);
  int GetSelected() const { return m_iSelected; }
  int GetHotCell() const { return m_iHotRow < 0 ? -1 : m_iHotRow * m_iColumns + m_iHotColumn; }
  // Cell size in pixels (picture size plus one) and the client rectangle of a cell.
  wxSize GetCellSize() const { return {m_iCellWidth, m_iCellHeight}; }
  wxRect GetCellRect(int index) const;
  // The pop-up's client size for the grid.
  wxSize GetGridSize() const;

 private:
  void OnPaint(wxPaintEvent&);
  void OnMotion(wxMouseEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnLeftUp(wxMouseEvent&);
  void OnDoubleClick(wxMouseEvent&);
  void OnKey(wxKeyEvent&);
  void RefreshCell(int index);
  void Pick();

  const mathsym::Strip& m_strip;
  int m_iRows = 7;
  int m_iColumns = 4;
  int m_iCellWidth = 0;
  int m_iCellHeight = 0;
  int m_iHotColumn = -1;
  int m_iHotRow = -1;
  int m_iSelected = -1;
};

// The pop-up window under a strip button.
class CToolBarDlg : public wxFrame {
 public:
  explicit CToolBarDlg(CToolBarBtn* pOwner);
  CToolBarBtnCtrl* GetGrid() const { return m_ctrlGrid; }
  CToolBarBtn* GetOwner() const { return m_pOwner; }
  // Enter, Escape and deactivation end the pop-up through the owner (posted).
  void PostPick();
  void PostCancel();

 private:
  CToolBarBtnCtrl* m_ctrlGrid = nullptr;
  CToolBarBtn* m_pOwner = nullptr;
  bool m_bEnding = false;
};

// A strip button: opens its pop-up, remembers the last pick.
class CToolBarBtn : public wxButton {
 public:
  CToolBarBtn(wxWindow* pParent, const mathsym::Strip& strip);
  const mathsym::Strip& GetStrip() const { return m_strip; }
  CToolBarDlg* GetPopup() const { return m_pPopup.get(); }
  int GetLastSelected() const { return m_iSelected; }
  // Opens the pop-up under the button (the button is disabled while it is open).
  void OpenPopup();
  // The pop-up ended with a pick of the grid's selection, or without one.
  void OnPopupPick();
  void OnPopupCancel();

  int m_iColumns = 4;
  int m_iSelected = 0;

 private:
  void ClosePopup();
  const mathsym::Strip& m_strip;
  wxWeakRef<CToolBarDlg> m_pPopup;
};

class CMathDialog : public wxDialog {
 public:
  explicit CMathDialog(wxWindow* pParent);
  ~CMathDialog() override;

  // The field that receives the symbols (null: none); the buttons are enabled exactly with one.
  virtual void SetTarget(RichField* pTarget);
  RichField* GetTarget() const { return m_pTarget.get(); }
  // Help topic 221 through the main window.
  virtual void ShowHelp();
  // Inserts the symbol of a strip's cell into the target: 1, or 0 when nothing was done (no target,
  // cell -1). A strip or cell the table does not list inserts nothing; the focus still returns.
  int OnMathSymbol(int iCell, int iStripId);

  const std::array<CToolBarBtn*, 13>& GetButtons() const { return m_buttons; }
  CToolBarBtn* GetButton(int id) const;

 private:
  void OnTargetDestroyed(wxWindowDestroyEvent& event);
  void EnableButtons();

  std::array<CToolBarBtn*, 13> m_buttons{};
  wxWeakRef<RichField> m_pTarget;
};

// The grid's font for a cell label: the base font, made smaller until the label fits a cell of the
// given width (down to a readable least size).
wxFont CellLabelFont(wxDC& dc, const wxFont& base, const wxString& label, int width);

// Carries out a cell's steps on a field (plain text at the selection, RTF at the caret through the
// insertion marker); the caret ends after the insertion. False when a step could not be applied.
bool InsertSymbolSteps(RichField* pField, const std::vector<mathsym::Step>& steps);
