/*
 * Builds the About box from dialog templates and runs it modally. The sheet's constructor first
 * settles the texts and the licence, derives the list of pages from them, and then has BuildPage
 * turn each template into a panel of wx controls and fill in the texts. Links pass their target
 * through about::ResolveLinkTarget before the opener sees it. The title and descriptions are
 * globals that each new sheet overwrites, while the licence text and the page list belong to the
 * sheet.
 */
#include "shell/AboutSheet.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/wx/Events.h"
#include "resources/AboutTemplates.h"
#include "resources/ResourceRegistry.h"
#include "services/StringIds.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/WebHelp.h"

std::string g_csAboutTitle;
std::string g_csAboutDescription1;
std::string g_csAboutDescription2;

const wxColour CStaticLink::kUnvisited(0, 0, 255);
const wxColour CStaticLink::kVisited(128, 0, 128);

namespace {

// Dialog units of the templates: 1 unit = 1.5 px across, 1.625 px down (times the display scale).
wxPoint DluPoint(wxWindow* w, int x, int y) {
  // At scale 1 the point (10, 8) becomes (15, 13), at scale 2 it becomes (30, 26). Scaling before
  // rounding keeps the rounding error below one pixel.
  const double s = w->GetDPIScaleFactor();
  return wxPoint(static_cast<int>(std::lround(x * 1.5 * s)), static_cast<int>(std::lround(y * 1.625 * s)));
}
wxSize DluSize(wxWindow* w, int cx, int cy) {
  const wxPoint p = DluPoint(w, cx, cy);
  return wxSize(p.x, p.y);
}

// The pages' font: 8 points, the size the templates' dialog units are laid out for.
wxFont DialogFont() {
  wxFont font(wxFontInfo(8).FaceName("DejaVu Sans"));
  return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxBitmap ProgramIcon() {
  wxBitmap bmp =
      wxArtProvider::GetBitmap(wxART_MAKE_ART_ID_FROM_STR("accessories-text-editor"), wxART_OTHER, wxSize(32, 32));
  // An icon theme may lack the first icon, so the stock information icon stands in.
  if (!bmp.IsOk()) bmp = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER, wxSize(32, 32));
  return bmp;
}

unsigned int TemplateOf(about::AboutPage page) {
  switch (page) {
    case about::AboutPage::Description: return res::IDD_ABOUT_DESCRIPTION;
    case about::AboutPage::License: return res::IDD_ABOUT_LICENSE;
    case about::AboutPage::Copyright: return res::IDD_ABOUT_COPYRIGHT;
    case about::AboutPage::TechSupport: return res::IDD_ABOUT_TECHSUPPORT;
  }
  // Reached only by a value outside the enumeration.
  return res::IDD_ABOUT_DESCRIPTION;
}

// The width of a tab's text in the desktop's font (the tabs keep the theme's font).
int TabTextWidth(const wxString& text) {
  // A memory DC needs a bitmap selected before it can measure text; one pixel is enough.
  wxBitmap probe(1, 1);
  wxMemoryDC dc(probe);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  return dc.GetTextExtent(text).x;
}

// A page's tab caption: its template's caption (a language pack may have replaced it).
std::string LoadTabCaption(about::AboutPage page, const char* fallback) {
  const std::optional<res::DialogTemplate> tmpl = res::LoadDialogTemplate(TemplateOf(page));
  return tmpl && !tmpl->caption.empty() ? tmpl->caption : fallback;
}

}  // namespace

CStaticLink::CStaticLink(wxWindow* pParent, int id, const wxString& text, const wxPoint& pos, const wxSize& size,
                         CDesktopOpener& opener, std::string csLink)
    : wxStaticText(pParent, id, text, pos, size), m_opener(opener), m_csLink(std::move(csLink)) {
  wxFont font = GetFont();
  font.MakeUnderlined();
  SetFont(font);
  SetForegroundColour(kUnvisited);
  SetCursor(wxCursor(wxCURSOR_HAND));
  // Navigate reports failure only by its result, so the beep is made here and other callers of
  // Navigate stay silent.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (!Navigate()) wxBell();
  });
}

bool CStaticLink::Navigate() {
  // The first non-empty source wins: the explicit link, the label, then the string with the
  // control's id. Automatic wx ids are negative and have no string, hence the test for a positive
  // id.
  std::string csTarget = m_csLink;
  if (csTarget.empty()) csTarget = GetLabel().utf8_str().data();
  if (csTarget.empty() && GetId() > 0) csTarget = LoadStringWithDefault(static_cast<unsigned int>(GetId()), "");
  if (csTarget.empty()) return false;
  // The resolved form is what gets opened, so a label that is a bare mail address reaches the
  // opener with "mailto:" in front.
  const std::optional<std::string> target = about::ResolveLinkTarget(csTarget);
  if (!target) {
    TRACE(TRACE_WARNING, "CStaticLink::Navigate() - refused the link target '%s'\n", csTarget);
    return false;
  }
  std::string csError;
  if (!m_opener.Open(*target, csError)) {
    TRACE(TRACE_ERROR, "CStaticLink::Navigate() - %s\n", csError);
    return false;
  }
  // Set only after the opener succeeded, so a refused or failed link keeps its unvisited colour.
  m_bVisited = true;
  SetForegroundColour(kVisited);
  Refresh();
  return true;
}

CAboutSheet::CAboutSheet(wxWindow* pParent, const AboutSheetArgs& args, CDesktopOpener& opener) : m_opener(opener) {
  // The texts must be settled before any page is built, because BuildPage reads these globals.
  g_csAboutTitle = args.csTitle.empty() ? LoadStringWithDefault(IDS_APP_TITLE, "Lumivane(TM) Marnik") : args.csTitle;
  g_csAboutDescription1 = args.csDescription1.empty() ? LoadStringWithDefault(105, "") : args.csDescription1;
  g_csAboutDescription2 = args.csDescription2.empty() ? LoadStringWithDefault(106, "") : args.csDescription2;
  const bool bLicense = about::LoadLicenseFile(args.csLicenseFile, m_csLicenseText, args.csProgramFolder);
  // Only the first description decides whether the Description page appears; a second one alone
  // does not bring it in.
  m_pages = about::AboutPageOrder(!g_csAboutDescription1.empty(), bLicense);

  // The book control exists only after Create, so fonts and pages have to follow it.
  Create(pParent, wxID_ANY, wxString::FromUTF8(args.csCaption));
  SetFont(DialogFont());
  GetBookCtrl()->SetFont(DialogFont());
  CreateButtons(wxOK);
  // m_pages must be complete by now, since BuildPage measures the tabs of all pages for each page
  // it builds.
  for (about::AboutPage page : m_pages) BuildPage(TemplateOf(page));
  LayoutDialog();

  wxr::BindDialogHelp(this, [this] { ShowHelp(); });
}

// Creates one page and adds it to the book. Without its template the page is left out and the
// result is null; the sheet still opens with the others. The panel and its controls belong to
// their wx parents, so nothing here deletes them.
wxWindow* CAboutSheet::BuildPage(unsigned int iTemplate) {
  const std::optional<res::DialogTemplate> tmpl = res::LoadDialogTemplate(iTemplate);
  if (!tmpl) {
    TRACE(TRACE_ERROR, "CAboutSheet::BuildPage() - no template %u\n", iTemplate);
    return nullptr;
  }
  wxBookCtrlBase* pBook = GetBookCtrl();
  wxPanel* pPage = new wxPanel(pBook, wxID_ANY);
  pPage->SetFont(DialogFont());
  wxSize minSize = DluSize(pPage, tmpl->w, tmpl->h);
  // Wide enough for the tabs of every page (the theme's tabs are wider than the templates').
  int iTabs = 0;
  for (about::AboutPage page : m_pages) {
    const char* caption = page == about::AboutPage::Description ? "Description"
                          : page == about::AboutPage::License   ? "License"
                          : page == about::AboutPage::Copyright ? "Intellectual Property"
                                                                : "Technical Support";
    // Each tab counts as its text width plus 44 pixels: four captions of 100 pixels make the page
    // at least 576 wide.
    iTabs += TabTextWidth(wxString::FromUTF8(LoadTabCaption(page, caption))) + 44;
  }
  minSize.x = std::max(minSize.x, iTabs);
  pPage->SetMinSize(minSize);
  std::string csLegalUse;
  for (const res::DialogControl& c : tmpl->controls) {
    const wxPoint pos = DluPoint(pPage, c.x, c.y);
    const wxSize size = DluSize(pPage, c.w, c.h);
    const wxString text = wxString::FromUTF8(c.text);
    if (!(c.style & res::WS_VISIBLE)) {
      if (c.id == res::IDC_ABOUT_LEGAL_USE) csLegalUse = c.text;
      continue;
    }
    // The low four bits of the style hold the kind of static or button, so they are compared as a
    // number and not tested as flags.
    if (c.className == "STATIC" && (c.style & 0xF) == res::SS_ICON) {
      new wxStaticBitmap(pPage, c.id, ProgramIcon(), pos);
    } else if (c.className == "BUTTON" && (c.style & 0xF) == res::BS_GROUPBOX) {
      new wxStaticBox(pPage, c.id, text, pos, size);
    } else if (c.className == "EDIT") {
      new wxTextCtrl(pPage, c.id, text, pos, size, wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    } else if (c.id == res::IDC_ABOUT_WEB_LINK || c.id == res::IDC_ABOUT_EMAIL_LINK || c.id == res::IDC_ABOUT_LINK3 ||
               c.id == res::IDC_ABOUT_LINK4) {
      new CStaticLink(pPage, c.id, text, pos, size, m_opener);
    } else if (c.className == "STATIC") {
      // Without wxST_NO_AUTORESIZE, the SetLabel calls below would resize the control to its new
      // text and lose the template's rectangle.
      new wxStaticText(pPage, c.id, text, pos, size, wxST_NO_AUTORESIZE);
    }
  }
  SetUpTitle(pPage);

  if (iTemplate == res::IDD_ABOUT_DESCRIPTION) {
    // The cast gives null both for a missing control and for one of another class, so a template
    // without this control is simply not filled in.
    if (auto* p = dynamic_cast<wxStaticText*>(pPage->FindWindow(res::IDC_ABOUT_DESCRIPTION1)))
      p->SetLabel(wxString::FromUTF8(g_csAboutDescription1));
    if (auto* p = dynamic_cast<wxStaticText*>(pPage->FindWindow(res::IDC_ABOUT_DESCRIPTION2)))
      p->SetLabel(wxString::FromUTF8(g_csAboutDescription2));
  } else if (iTemplate == res::IDD_ABOUT_COPYRIGHT) {
    if (auto* p = dynamic_cast<wxTextCtrl*>(pPage->FindWindow(res::IDC_ABOUT_IP_TEXT))) {
      std::string csText = LoadStringWithDefault(IDS_ABOUT_IP_NOTICE, "");
      // The legal text is added only below a notice; when the notice string is missing the box
      // stays empty.
      if (!csText.empty() && !csLegalUse.empty()) csText += "\n\n" + csLegalUse;
      p->SetValue(wxString::FromUTF8(csText));
    }
  } else if (iTemplate == res::IDD_ABOUT_TECHSUPPORT) {
    if (auto* p = dynamic_cast<wxStaticText*>(pPage->FindWindow(res::IDC_ABOUT_BUILD)))
      p->SetLabel(wxString::FromUTF8(about::ProgramBuildLine(p->GetLabel().utf8_str().data())));
  } else if (iTemplate == res::IDD_ABOUT_LICENSE) {
    if (auto* p = dynamic_cast<wxTextCtrl*>(pPage->FindWindow(res::IDC_ABOUT_LICENSE_TEXT))) {
      wxFont font(wxFontInfo(wxSize(0, 16)).FaceName("DejaVu Sans"));
      if (font.IsOk()) p->SetFont(font);
      // wxString::FromUTF8 gives an empty string for malformed input, so the page relies on
      // DecodeLicenseText having produced UTF-8.
      p->SetValue(wxString::FromUTF8(m_csLicenseText));
      p->SetInsertionPointEnd();
    }
  }
  pBook->AddPage(pPage, wxString::FromUTF8(tmpl->caption));
  return pPage;
}

void CAboutSheet::SetUpTitle(wxWindow* pPage) {
  auto* pTitle = dynamic_cast<wxStaticText*>(pPage->FindWindow(res::IDC_ABOUT_TITLE));
  if (!pTitle) return;
  pTitle->SetLabel(wxString::FromUTF8(g_csAboutTitle));
  wxFont font = pTitle->GetFont();
  // A width of 0 lets the font choose its own width for the height of 20 pixels.
  font.SetPixelSize(wxSize(0, 20));
  font.SetWeight(wxFONTWEIGHT_BOLD);
  pTitle->SetFont(font);
}

void CAboutSheet::ShowHelp() {
  wxWindow* pMain = GetParent() ? wxGetTopLevelParent(GetParent()) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  // A sheet without a parent may itself be the application's top window; the event would then go
  // to the sheet and not to a main window.
  if (!pMain || pMain == this) {
    TRACE(TRACE_WARNING, "CAboutSheet::ShowHelp() - no main window\n");
    return;
  }
  wxr::PostEditorEvent(pMain, wxr::EVT_SHOW_HELP_CONTEXT, static_cast<int>(webhelp::HELP_CONTEXT_ABOUT));
}

int RunAboutSheet(wxWindow* pParent, const AboutSheetArgs& args, CDesktopOpener* pOpener) {
  // The sheet keeps only a reference to its opener; a static one outlives every sheet run from
  // here.
  static CXdgOpener s_opener;
  CAboutSheet sheet(pParent, args, pOpener ? *pOpener : s_opener);
  return sheet.ShowModal();
}
