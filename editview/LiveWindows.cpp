/*
 * Works out which 20 consecutive dialogs own windows and notices when scrolling moves that range.
 * OwnsWindow extends it by the dragged dialog and, on request, the current one. CLiveWindows
 * remembers the range between scroll calls.
 */
#include "editview/LiveWindows.h"

namespace livewindows {

int FirstLiveDialog(int iTopIndex, int iDialogCount) {
  if (iTopIndex < kLiveAbove) return 0;
  // Among 50 dialogs, top 25 gives 15 and top 40 gives 30, so the range stays full at the end.
  if (iTopIndex > iDialogCount - kLiveCount) return iDialogCount - kLiveCount;
  return iTopIndex - kLiveAbove;
}

bool IsInLiveWindow(int i, int iFirst, int iDialogCount) {
  return i >= 0 && i < iDialogCount && i >= iFirst && i < iFirst + kLiveCount;
}

bool OwnsWindow(int i, int iDialogCount, const Exceptions& rule) {
  if (i < 0 || i >= iDialogCount) return false;
  if (IsInLiveWindow(i, rule.iFirst, iDialogCount)) return true;
  if (i == rule.iDragged) return true;
  return rule.bSpareCurrent && i == rule.iCurrent;
}

bool CLiveWindows::OnScrollPosition(int iScrollPos, int iTopIndex, int iDialogCount) {
  if (iScrollPos == m_iLastScrollPos) return false;
  m_iFirstLiveDlg = FirstLiveDialog(iTopIndex, iDialogCount);
  if (m_iFirstLiveDlg == m_iLastFirstLiveDlg) return false;
  m_iLastFirstLiveDlg = m_iFirstLiveDlg;
  m_iLastScrollPos = iScrollPos;
  return true;
}

void CLiveWindows::Reset() { *this = CLiveWindows(); }

}  // namespace livewindows
