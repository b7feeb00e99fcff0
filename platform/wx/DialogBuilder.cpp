/*
 * Turns dialog descriptions into live wx controls in two stages. FromTemplate translates a
 * resource control's class and style bits into a DialogControl, and BuildDialogControls creates,
 * fonts, places and then disables or hides the window for each one. The overload for resource
 * templates runs the first stage and hands its list to the other overload, so both kinds of input
 * share one creation path.
 */
#include "platform/wx/DialogBuilder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/RichField.h"
#include "services/Trace.h"

namespace marnik::dlu {

namespace {

wxWindow* Create(wxWindow* parent, const DialogControl& c) {
  const wxWindowID id = c.id < 0 ? wxID_ANY : c.id;
  const wxString text = wxString::FromUTF8(c.text);
  switch (c.kind) {
    case ControlKind::Static: return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::Edit: return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::RichEdit:
      return new RichField(parent, id, wxDefaultPosition, wxDefaultSize, c.fieldStyle, c.style);
    case ControlKind::Button: return new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::DefaultButton: {
      auto* b = new wxButton(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
      b->SetDefault();
      return b;
    }
    case ControlKind::CheckBox: return new wxCheckBox(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::RadioButton:
      // wxRB_GROUP opens a new exclusive set, and the radio buttons created after it without the
      // flag join that set. Creation order therefore decides which buttons switch each other off.
      return new wxRadioButton(parent, id, text, wxDefaultPosition, wxDefaultSize,
                               c.style | (c.groupStart ? wxRB_GROUP : 0));
    case ControlKind::GroupBox: return new wxStaticBox(parent, id, text, wxDefaultPosition, wxDefaultSize, c.style);
    case ControlKind::ComboBox: return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, c.style);
  }
  // Reached only for a kind outside the enumeration; the caller skips the null.
  return nullptr;
}

}  // namespace

// A null parent is traced and gives an empty list. The scale reaches both the font and the
// rectangles, so text and controls grow together.
std::vector<wxWindow*> BuildDialogControls(wxWindow* parent, const std::vector<DialogControl>& controls, double scale) {
  std::vector<wxWindow*> out;
  if (!parent) {
    TRACE(TRACE_ERROR, "BuildDialogControls() - no parent window\n");
    return out;
  }
  out.reserve(controls.size());
  const wxFont font = DialogFont(scale);
  for (const DialogControl& c : controls) {
    wxWindow* w = Create(parent, c);
    if (!w) continue;
    // A control's best size may not shrink it below the template's rectangle.
    w->SetMinSize(wxDefaultSize);
    if (c.kind != ControlKind::RichEdit) w->SetFont(font);  // a rich edit's text carries its own fonts
    // Placed after the font is set, because a control such as a static text may resize itself for
    // a new font; the template's rectangle has to come last.
    Place(w, c.rect, scale);
    if (!c.enabled) w->Disable();
    if (!c.visible) w->Hide();
    out.push_back(w);
  }
  return out;
}

// out is reset before the class is examined, so after a false result it holds the defaults and
// nothing from an earlier control.
bool FromTemplate(const res::DialogControl& in, DialogControl& out) {
  std::string cls;
  // Folds ASCII letters only, whatever the locale, so "Button" and "BUTTON" compare equal.
  for (char c : in.className) cls.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  out = DialogControl{};
  if (cls == "BUTTON") {
    // The low four bits hold the button type and the rest are flags: a style of 0x50010003 leaves
    // 3, the Win32 value of BS_AUTOCHECKBOX. Types without a case become a push button.
    switch (in.style & 0xF) {
      case res::BS_DEFPUSHBUTTON: out.kind = ControlKind::DefaultButton; break;
      case res::BS_CHECKBOX:
      case res::BS_AUTOCHECKBOX: out.kind = ControlKind::CheckBox; break;
      case res::BS_RADIOBUTTON:
      case res::BS_AUTORADIOBUTTON: out.kind = ControlKind::RadioButton; break;
      case res::BS_GROUPBOX: out.kind = ControlKind::GroupBox; break;
      default: out.kind = ControlKind::Button; break;
    }
  } else if (cls == "EDIT") {
    out.kind = ControlKind::Edit;
    if (in.style & res::ES_MULTILINE) out.style |= wxTE_MULTILINE;
    if (in.style & res::ES_READONLY) out.style |= wxTE_READONLY;
  } else if (cls == "STATIC") {
    out.kind = ControlKind::Static;
  } else if (cls == "COMBOBOX") {
    out.kind = ControlKind::ComboBox;
  } else if (cls.rfind("RICHEDIT", 0) == 0) {
    // A prefix test, so versioned class names such as "RichEdit20A" match after the upper-casing.
    out.kind = ControlKind::RichEdit;
    if (!(in.style & res::ES_MULTILINE)) out.fieldStyle = RichField::kSingleLine;
    if (in.style & res::ES_READONLY) out.style |= wxTE_READONLY;
  } else {
    return false;
  }
  out.id = in.id;
  out.text = in.text;
  out.rect = DluRect{in.x, in.y, in.w, in.h};
  out.visible = (in.style & res::WS_VISIBLE) != 0;
  out.enabled = (in.style & res::WS_DISABLED) == 0;
  out.groupStart = (in.style & res::WS_GROUP) != 0;
  return true;
}

// Controls that FromTemplate rejects are traced and left out, so positions in the result can
// differ from those in the template: with the second of three rejected, the third control is at
// index 1. Find a control by its id instead.
std::vector<wxWindow*> BuildDialogControls(wxWindow* parent, const res::DialogTemplate& dialog, double scale) {
  std::vector<DialogControl> controls;
  for (const res::DialogControl& c : dialog.controls) {
    DialogControl d;
    if (FromTemplate(c, d))
      controls.push_back(std::move(d));
    else
      TRACE(TRACE_INFO, "BuildDialogControls() - control %d of class %s is not built here\n", c.id, c.className);
  }
  return BuildDialogControls(parent, controls, scale);
}

}  // namespace marnik::dlu
