// Which question dialogs of the editing view own windows, without windows: the live window of 20
// dialogs around the top of the visible area, plus the dialog being dragged and, at a rebuild driven
// by scrolling, the current dialog. Every other dialog is a windowless object that only reports its
// height (editview/ViewLayout.h).
//
// Use in the view:
// - keep one CLiveWindows; its GetFirst() is the first live index of every synchronisation;
// - on every scroll notification (or poll), call OnScrollPosition(p, TopDialogIndex(...), n); when it
//   returns true, rebuild with bSpareCurrent = true (the scroll-driven pass), else do nothing;
// - in every document synchronisation, for each dialog i call OwnsWindow(i, n, {first, dragged,
//   current, false}) and create the missing windows or destroy the surplus ones;
// - Reset() when the view is built again.
#pragma once

namespace livewindows {

// Number of dialogs in the live window.
inline constexpr int kLiveCount = 20;
// Dialogs above the top one that stay live.
inline constexpr int kLiveAbove = 10;

// The first live index for the dialog t at the top of the visible area among n dialogs: 0 while
// t < 10, n - 20 when t > n - 20, else t - 10. With fewer than 20 dialogs the result can be negative;
// every dialog then lies in the live window.
int FirstLiveDialog(int iTopIndex, int iDialogCount);

// True when index i lies in [first, first + 20) and below n.
bool IsInLiveWindow(int i, int iFirst, int iDialogCount);

struct Exceptions {
  int iFirst = 0;              // first live index
  int iDragged = -1;           // the dialog being dragged, -1 for none
  int iCurrent = -1;           // the current dialog (-1: the title block)
  bool bSpareCurrent = false;  // true in the scroll-driven rebuild, false in a document synchronisation
};
// Whether dialog i of n should own a window now.
bool OwnsWindow(int i, int iDialogCount, const Exceptions& rule);

// The scroll side of the rule, with the view's state (first live index, first live index and scroll
// position at the last rebuild).
class CLiveWindows {
 public:
  // The scroll position p with the top dialog index t (ViewLayout TopDialogIndex) among n dialogs.
  // Nothing happens while p equals the position of the last rebuild. Otherwise the first live index
  // is chosen again; true (rebuild now) when it moved, and only then is p remembered, so each later
  // call at another position chooses again.
  bool OnScrollPosition(int iScrollPos, int iTopIndex, int iDialogCount);
  int GetFirst() const { return m_iFirstLiveDlg; }
  int GetLastScrollPos() const { return m_iLastScrollPos; }
  void Reset();

 private:
  int m_iFirstLiveDlg = 0;
  int m_iLastFirstLiveDlg = 0;
  int m_iLastScrollPos = 0;
};

}  // namespace livewindows
