// Layout arithmetic of the editing view, without windows: the title block at the top and below it
// one question dialog per question, stacked without gaps, in pixels of the scroll area (y = 0 at the
// top of the form; a window is placed at its y minus the vertical scroll position).
//
// Heights. A question dialog is its question area (template 131) plus the answer area of its
// question's type (the answer editor's template). A dialog that owns a window reports what it
// measured; a dialog without a window reports DefaultDialogHeight of the question it stands for now,
// so that after an insert, move or delete (dialog i always stands for question i) a windowless
// dialog never keeps the height of the question it stood for before. The defaults are the templates'
// own sizes at the display scale, so creating or destroying a window never changes the layout.
//
// Use: per layout pass, collect DialogHeight() of every dialog in order, then StackDialogs with the
// title dialog's client height; move the title to (0, -y), dialog i to (0, tops[i] - y); compare
// ScrollSizesFor(titleWidth, total) with the current sizes and set them only when they differ.
#pragma once

#include <vector>

namespace viewlayout {

// Template sizes in dialog units.
inline constexpr int kQuestionTemplateWidth = 431;  // template 131
inline constexpr int kQuestionTemplateHeight = 62;
// Answer editor template heights by question type (0..5); the ids are those of editview/DlgAnswerBase.h.
inline constexpr int kAnswerTemplateHeights[6] = {136, 104, 105, 155, 151, 15};
inline constexpr unsigned int kAnswerTemplateIds[6] = {144, 143, 145, 146, 147, 148};

// Scroll steps of the view.
inline constexpr int kPageScroll = 346;
inline constexpr int kLineScroll = 60;

// Defaults before a dialog has a window, in pixels at a display scale (1.0 at 96 dpi; then 101, 647
// and 221, 169, 171, 252, 245, 24).
int DefaultQuestionAreaHeight(double scale = 1.0);
int DefaultDialogWidth(double scale = 1.0);
// The answer area of a type; 0 for Undefined (6) and every code outside 0..5 (no answer editor).
int DefaultAnswerAreaHeight(int iQuestionType, double scale = 1.0);
// Question area plus answer area of the type.
int DefaultDialogHeight(int iQuestionType, double scale = 1.0);

// What the view knows of one dialog for the layout.
struct DialogMetrics {
  bool bHasWindow = false;
  int iMeasuredHeight = 0;  // question area + answer area as measured by the window
  int iQuestionType = 6;    // the type of the question the dialog stands for now
};
// The height the layout counts: the measured one while a window exists, else the default of the
// question's type.
int DialogHeight(const DialogMetrics& dialog, double scale = 1.0);

struct StackedLayout {
  std::vector<int> tops;  // y of each question dialog
  int iTotalHeight = 0;   // title height + every dialog's height
};
// Dialog 0 at the title height, each next one at the bottom of the one before.
StackedLayout StackDialogs(int iTitleHeight, const std::vector<int>& heights);

// The index of the dialog at the top of the visible area: the first i whose bottom lies below the
// scroll position (a position inside the title gives 0); heights.size() when there is none.
int TopDialogIndex(int iTitleHeight, const std::vector<int>& heights, int iScrollPos);

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};
struct ScrollSizes {
  Size total;
  Size page;
  Size line;
  bool operator==(const ScrollSizes&) const = default;
};
// Total (title width, total height), page (title width, 346), line (title width, 60).
ScrollSizes ScrollSizesFor(int iTitleWidth, int iTotalHeight);

}  // namespace viewlayout
