// The frame's two toolbars: the main toolbar (CHoverToolBar, it knows the button under the mouse)
// and the formatting bar (CStyleBar) with the font-name and font-size boxes.
#pragma once

#include <string>

#include <wx/combobox.h>
#include <wx/toolbar.h>

#include "resources/MainFrameTables.h"

class CFrameView;

// The art of a toolbar command: the desktop icon theme's image, or one drawn at run time.
wxBitmap GetToolArt(int iCommand, const wxSize& size);
// The short help (tooltip) of a toolbar command.
std::string GetToolTipText(int iCommand);

class CHoverToolBar : public wxToolBar {
 public:
  CHoverToolBar(wxWindow* pParent, wxWindowID id);
  // Adds the table's buttons with their art and tooltips.
  void LoadTable(const res::ToolbarTable& table);
  // One button (0: a separator); the placeholders that no command handles are left out.
  void AddButton(int id);
  // The command id of the button under the mouse, 0 when there is none.
  int GetHotItemID() const { return m_iHotId; }

 protected:
  void OnToolEnter(wxCommandEvent& event);
  int m_iHotId = 0;
};

class CHoverComboBox : public wxComboBox {
 public:
  CHoverComboBox(wxWindow* pParent, wxWindowID id, const wxSize& size, long style);
  bool IsHovered() const { return m_bHovered; }
  void SetHovered(bool bOn) { m_bHovered = bOn; }

 private:
  bool m_bHovered = false;
};

class CStyleBar : public CHoverToolBar {
 public:
  explicit CStyleBar(wxWindow* pParent);
  // Builds the bar from toolbar 186: the name box over button 0, the size box over button 2.
  bool CreateBar();

  // Called by every view switch: disables the formatting controls, or enables them again.
  void ResetFormatButtons();
  // The help context of the item under the mouse (7 name box, 8 size box, else a command id or 0).
  int GetHelpItemID() const;
  // The idle update from the active view's focused field (null: not the editing view).
  void UpdateFromView(CFrameView* pView);

  bool IsControlsEnabled() const { return m_bEnabled; }
  CHoverComboBox* GetFontNames() { return m_wndFontNames; }
  CHoverComboBox* GetFontSizes() { return m_wndFontSizes; }

 private:
  void SetFormatButtonsUnchecked();
  void OnNameChosen(wxCommandEvent& event);
  void OnSizeChosen(wxCommandEvent& event);
  void OnDropDownClosed(wxCommandEvent& event);

  bool m_bEnabled = true;
  CHoverComboBox* m_wndFontNames = nullptr;
  CHoverComboBox* m_wndFontSizes = nullptr;
  bool m_bListOpen = false;
};
