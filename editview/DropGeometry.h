// Where a question dragged over the editing view would go, without windows: the drop index, the
// limit and the insertion marker, in the view's logical (scrolled) coordinates, y = 0 at the top of
// the form. The title block is iTitleHeight high (its real client height, as the layout uses it);
// the question dialogs follow without gaps with the heights the layout counts
// (viewlayout::DialogHeight). A client point converts to logical y by adding iScrollY.
//
// Use by the drop target: on enter, GetDropLimit for the marker's end; on every move of a question
// drag, MarkerY(layout, client y, ...) and draw the marker at MarkerClientY (or erase it for
// kNoMarker); at the drop, DropIndex for a question, QuestionUnderPoint for an image or a file.
#pragma once

#include <vector>

namespace dropgeom {

// No marker is drawn.
inline constexpr int kNoMarker = -32000;
// The marker is drawn this far above the top of the dialog before which the question would go.
inline constexpr int kMarkerOffset = 10;

struct DropLayout {
  int iTitleHeight = 150;
  std::vector<int> heights;  // each question dialog's height, in order
  int iScrollY = 0;          // vertical scroll position in pixels
  bool bLastIsBlank = true;  // the last dialog stands for the quiz's trailing blank question
  int Count() const { return static_cast<int>(heights.size()); }
};

// The title height plus every dialog's height, minus 10.
int GetDropLimit(const DropLayout& layout);

// The index before which a question dropped at logical y goes: 0 over the title block; the dialog
// whose top <= y <= bottom; below every dialog n, or n - 1 when the last dialog is the trailing
// blank (a dropped question never lands behind it).
int DropIndexAtLogical(const DropLayout& layout, int y);
int DropIndex(const DropLayout& layout, int iClientY);

// The dialog under a point for an image or file drop: its index, or -1 over the title block and
// below every dialog.
int QuestionUnderPoint(const DropLayout& layout, int iClientY);

// The marker's logical y for a question dragged to logical y, or kNoMarker:
// - over the title block: the title height (the top of dialog 0), except for a move of question 0;
// - otherwise at the drop index d: kMarkerOffset above the top of dialog d (the bottom of the last
//   dialog when d = n);
// - a move (bCopy false) gives kNoMarker when it changes nothing (d is the current dialog or the one
//   after it), when the current dialog is the trailing blank (it never moves), and with a single
//   dialog.
int GetDropMarkerY(const DropLayout& layout, int y, int iCurrent, bool bCopy);
int MarkerY(const DropLayout& layout, int iClientY, int iCurrent, bool bCopy);
// Where to draw a marker at logical y on the view's client area; kNoMarker stays kNoMarker.
int MarkerClientY(const DropLayout& layout, int iLogicalY);

}  // namespace dropgeom
