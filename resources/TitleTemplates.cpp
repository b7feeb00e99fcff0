/*
 * Builds the title block's dialog template from label and field helpers that fix the shared
 * columns and styles, then registers it.
 */
#include "resources/TitleTemplates.h"

#include "resources/ResourceRegistry.h"

namespace res {

namespace {

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

DialogControl Label(const std::string& text, int x, int y) {
  return {IDC_STATIC, "STATIC", text, x, y, 56, 8, kChild | SS_LEFT, 0};
}

// All fields share one column: from x 85, 345 wide, they end at 430 within the template's width of
// 444.
DialogControl Field(int id, int y, int h, std::uint32_t extra) {
  return {id, "RICHEDIT20W", "", 85, y, 345, h, kChild | WS_BORDER | WS_TABSTOP | extra, 0};
}

}  // namespace

bool RegisterTitleResources() {
  DialogTemplate t;
  t.id = IDD_TITLE_DIALOG;
  t.w = 444;
  t.h = 93;
  // Replaces the default pop-up style with its caption and system menu, since this dialog sits
  // inside another window.
  t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
  t.controls = {
      Label("Quiz Name:", 26, 9),
      Field(IDC_TITLE_QUIZ_NAME, 5, 15, ES_AUTOHSCROLL),
      Label("Class:", 26, 25),
      Field(IDC_TITLE_CLASS, 22, 15, ES_AUTOHSCROLL),
      Label("Teacher:", 26, 41),
      Field(IDC_TITLE_TEACHER, 38, 15, ES_AUTOHSCROLL),
      Label("Instructions:", 26, 57),
      Field(IDC_TITLE_INSTRUCTIONS, 55, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL),
  };
  return RegisterDialog(t);
}

}  // namespace res
