// Drop index, limit and marker of a question dragged over the editing view.
#include "editview/DropGeometry.h"

namespace dropgeom {

namespace {

// The dialog with top <= y <= bottom (the first when y lies on a border), or -1; tops from the
// title height.
int DialogAt(const DropLayout& layout, int y) {
  int top = layout.iTitleHeight;
  for (int i = 0; i < layout.Count(); ++i) {
    const int bottom = top + layout.heights[static_cast<std::size_t>(i)];
    // With a title of 150 and heights 100 and 80, dialog 0 covers 150 to 250 and dialog 1 covers
    // 250 to 330; y = 250 fits both and gives 0.
    if (top <= y && y <= bottom) return i;
    top = bottom;
  }
  return -1;
}

// An index of n or more gives the bottom of the last dialog.
int TopOf(const DropLayout& layout, int index) {
  int top = layout.iTitleHeight;
  for (int i = 0; i < index && i < layout.Count(); ++i) top += layout.heights[static_cast<std::size_t>(i)];
  return top;
}

}  // namespace

int GetDropLimit(const DropLayout& layout) { return TopOf(layout, layout.Count()) - kMarkerOffset; }

int DropIndexAtLogical(const DropLayout& layout, int y) {
  const int n = layout.Count();
  if (y <= layout.iTitleHeight) return 0;
  const int at = DialogAt(layout, y);
  if (at >= 0) return at;
  // The n > 0 test keeps the index of an empty layout at 0 instead of -1.
  return layout.bLastIsBlank && n > 0 ? n - 1 : n;
}

int DropIndex(const DropLayout& layout, int iClientY) { return DropIndexAtLogical(layout, iClientY + layout.iScrollY); }

int QuestionUnderPoint(const DropLayout& layout, int iClientY) {
  const int y = iClientY + layout.iScrollY;
  // y equal to the title height counts as title here, although DialogAt would answer 0 for it.
  if (y <= layout.iTitleHeight) return -1;
  return DialogAt(layout, y);
}

int GetDropMarkerY(const DropLayout& layout, int y, int iCurrent, bool bCopy) {
  const int n = layout.Count();
  if (!bCopy) {
    if (n <= 1) return kNoMarker;
    if (layout.bLastIsBlank && iCurrent == n - 1) return kNoMarker;
  }
  if (y <= layout.iTitleHeight) return !bCopy && iCurrent == 0 ? kNoMarker : layout.iTitleHeight;
  const int d = DropIndexAtLogical(layout, y);
  // Moving dialog 2 before index 2 or before index 3 leaves the order as it is. A copy adds a
  // question wherever it lands, so it keeps its marker.
  if (!bCopy && (d == iCurrent || d == iCurrent + 1)) return kNoMarker;
  // With the title 150 and heights 100 and 80, d = 1 gives 250 - 10 = 240.
  return d >= n ? TopOf(layout, n) : TopOf(layout, d) - kMarkerOffset;
}

int MarkerY(const DropLayout& layout, int iClientY, int iCurrent, bool bCopy) {
  return GetDropMarkerY(layout, iClientY + layout.iScrollY, iCurrent, bCopy);
}

int MarkerClientY(const DropLayout& layout, int iLogicalY) {
  return iLogicalY == kNoMarker ? kNoMarker : iLogicalY - layout.iScrollY;
}

}  // namespace dropgeom
