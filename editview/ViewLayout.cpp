/*
 * Computes heights, stacked positions and scroll sizes for the editing view from plain numbers,
 * with no state between calls. DialogHeight supplies one height per dialog, and the resulting list
 * feeds both StackDialogs and TopDialogIndex.
 */
#include "editview/ViewLayout.h"

#include "platform/wx/DialogUnits.h"

namespace viewlayout {

int DefaultQuestionAreaHeight(double scale) { return marnik::dlu::ToPixelsY(kQuestionTemplateHeight, scale); }

int DefaultDialogWidth(double scale) { return marnik::dlu::ToPixelsX(kQuestionTemplateWidth, scale); }

int DefaultAnswerAreaHeight(int iQuestionType, double scale) {
  if (iQuestionType < 0 || iQuestionType >= 6) return 0;
  return marnik::dlu::ToPixelsY(kAnswerTemplateHeights[iQuestionType], scale);
}

int DefaultDialogHeight(int iQuestionType, double scale) {
  // Each part is converted to pixels before the sum: type 0 at scale 1.0 is 101 + 221 = 322.
  return DefaultQuestionAreaHeight(scale) + DefaultAnswerAreaHeight(iQuestionType, scale);
}

int DialogHeight(const DialogMetrics& dialog, double scale) {
  return dialog.bHasWindow ? dialog.iMeasuredHeight : DefaultDialogHeight(dialog.iQuestionType, scale);
}

StackedLayout StackDialogs(int iTitleHeight, const std::vector<int>& heights) {
  StackedLayout out;
  out.tops.reserve(heights.size());
  int top = iTitleHeight;
  for (int h : heights) {
    out.tops.push_back(top);
    top += h;
  }
  out.iTotalHeight = top;
  return out;
}

int TopDialogIndex(int iTitleHeight, const std::vector<int>& heights, int iScrollPos) {
  int bottom = iTitleHeight;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    bottom += heights[i];
    // A dialog ending exactly at the scroll position is out of view: with title 100 and heights 50
    // and 60, position 150 gives index 1.
    if (bottom > iScrollPos) return static_cast<int>(i);
  }
  return static_cast<int>(heights.size());
}

ScrollSizes ScrollSizesFor(int iTitleWidth, int iTotalHeight) {
  return {{iTitleWidth, iTotalHeight}, {iTitleWidth, kPageScroll}, {iTitleWidth, kLineScroll}};
}

}  // namespace viewlayout
