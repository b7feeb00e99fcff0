/*
 * Builds the four pages of the About box as data and hands each one to RegisterDialog. Small
 * helpers turn positions and texts into controls with the right window class and style, and Page
 * adds the size, font and style that the pages share. Nothing is drawn here, and the only result
 * is whether every registration succeeded. The order of the controls in a page matters, because a
 * language pack can address a control by its position.
 */
#include "resources/AboutTemplates.h"

#include "resources/ResourceRegistry.h"

namespace res {

namespace {

constexpr const char* kWarning =
    "Warning: this program is protected by copyright law and international treaties. Copying or "
    "distributing it, or any part of it, without permission may be prosecuted.";

// The extra style bits are added to the common ones, so a caller can extend a label's style but
// not remove WS_VISIBLE from it.
DialogControl Static(int id, std::string text, int x, int y, int w, int h, std::uint32_t style = 0) {
  return {id, "STATIC", std::move(text), x, y, w, h, WS_CHILD | WS_VISIBLE | SS_LEFT | style, 0};
}

DialogControl Icon(int x, int y) {
  return {IDC_ABOUT_ICON, "STATIC", "", x, y, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0};
}

// The frame carries IDC_STATIC, which CLanguagePack::ApplyToDialog never matches by id.
DialogControl Frame(int x, int y, int w, int h) {
  return {IDC_STATIC, "BUTTON", "", x, y, w, h, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0};
}

DialogControl ReadOnlyEdit(int id, int x, int y, int w, int h) {
  return {id, "EDIT", "", x,
          y,  w,      h,  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
          0};
}

// Controls must fit into 266 by 180 units: the warning frame, for example, ends at 4 + 260 = 264
// and 136 + 42 = 178.
DialogTemplate Page(unsigned int id, std::string caption, std::vector<DialogControl> controls) {
  DialogTemplate t;
  t.id = id;
  t.caption = std::move(caption);
  t.w = 266;
  t.h = 180;
  t.fontName = "MS Sans Serif";
  t.fontSize = 8;
  t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
  t.controls = std::move(controls);
  return t;
}

}  // namespace

bool RegisterAboutResources() {
  // &= does not short-circuit, so a page that fails to register does not keep the later ones from
  // being tried.
  bool ok = true;
  ok &= RegisterDialog(Page(IDD_ABOUT_DESCRIPTION, "Description",
                            {
                                Static(IDC_ABOUT_TITLE, "Title", 50, 9, 200, 16),
                                Static(IDC_ABOUT_DESCRIPTION1, "", 50, 32, 200, 60),
                                Static(IDC_ABOUT_DESCRIPTION2, "", 50, 92, 200, 44),
                                Icon(12, 19),
                                Frame(4, 136, 260, 42),
                                Static(IDC_ABOUT_WARNING, kWarning, 7, 142, 252, 34),
                            }));
  // The IDC_ABOUT_LEGAL_USE control has no WS_VISIBLE and no size: it only carries its text, which
  // a pack can still replace by id 1009 or as control.2.
  ok &= RegisterDialog(
      Page(IDD_ABOUT_COPYRIGHT, "Intellectual Property",
           {
               Static(IDC_ABOUT_TITLE, "Intellectual Property Information for Lumivane(TM) Software", 50, 9, 200, 16),
               Static(IDC_ABOUT_NOTICE, "Copyright (C) Lumivane Software. All rights reserved.", 50, 32, 200, 16),
               {IDC_ABOUT_LEGAL_USE, "STATIC",
                "You may use this program only as the licence agreement that comes with it allows; see the "
                "License page.",
                0, 0, 0, 0, WS_CHILD | SS_LEFT, 0},
               ReadOnlyEdit(IDC_ABOUT_IP_TEXT, 12, 53, 238, 80),
               Icon(12, 19),
               Frame(4, 136, 260, 42),
               Static(IDC_ABOUT_WARNING, kWarning, 7, 142, 252, 34),
           }));
  // The IDC_STATIC labels here can be translated only by position, counted from 0 over all
  // controls: "E-mail:" is control.5 and "Web:" is control.7. Inserting or moving a control shifts
  // these numbers for existing packs.
  ok &= RegisterDialog(
      Page(IDD_ABOUT_TECHSUPPORT, "Technical Support",
           {
               Static(IDC_ABOUT_TITLE, "Title", 50, 9, 200, 16),
               Static(IDC_ABOUT_BUILD, "Build %s %s %s", 50, 30, 200, 8),
               Static(IDC_STATIC, "Lumivane Software\n12 Harbour Road\nPort Ellis PE1 4QZ", 50, 42, 200, 26),
               Icon(12, 19),
               Static(IDC_STATIC, "Support: +1 555 0100 200\nSwitchboard: +1 555 0100 100\nFax: +1 555 0100 199", 50,
                      70, 200, 26),
               Static(IDC_STATIC, "E-mail:", 50, 100, 30, 8),
               Static(IDC_ABOUT_EMAIL_LINK, "support@lumivane.example", 82, 100, 170, 8),
               Static(IDC_STATIC, "Web:", 50, 112, 30, 8),
               Static(IDC_ABOUT_WEB_LINK, "https://www.lumivane.example/support", 82, 112, 170, 8),
               Frame(4, 136, 260, 42),
               Static(IDC_ABOUT_WARNING, kWarning, 7, 142, 252, 34),
           }));
  ok &= RegisterDialog(Page(IDD_ABOUT_LICENSE, "License", {ReadOnlyEdit(IDC_ABOUT_LICENSE_TEXT, 14, 12, 238, 157)}));
  return ok;
}

}  // namespace res
