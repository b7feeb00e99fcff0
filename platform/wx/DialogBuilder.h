// Builds the controls of a dialog template on a parent window, each placed with the fixed
// dialog-unit base (DialogUnits.h) times the display scale. The description below is the builder's
// own; FromTemplate turns a control of the resource tables (resources/ResourceTypes.h) into it.
#pragma once

#include <string>
#include <vector>

#include "platform/wx/DialogUnits.h"
#include "resources/ResourceTypes.h"

class wxWindow;

namespace marnik::dlu {

enum class ControlKind { Static, Edit, RichEdit, Button, DefaultButton, CheckBox, RadioButton, GroupBox, ComboBox };

// One control of a template.
struct DialogControl {
  ControlKind kind = ControlKind::Static;
  int id = -1;       // the control id (wxID_ANY for -1)
  std::string text;  // caption or initial text, UTF-8
  DluRect rect;
  bool visible = true;
  bool enabled = true;
  bool groupStart = false;  // the first radio button of a group
  int fieldStyle = 0;       // RichField styles of a rich edit
  long style = 0;           // further wx style bits
};

// A template control by its class and styles: BUTTON (push, default, check box, radio button,
// group box), EDIT, STATIC, COMBOBOX, and RICHEDIT* (a RichField, one line without ES_MULTILINE);
// WS_VISIBLE, WS_DISABLED and WS_GROUP. Another class gives false.
bool FromTemplate(const res::DialogControl& in, DialogControl& out);
// The controls of a template that FromTemplate knows, built in its order.
std::vector<wxWindow*> BuildDialogControls(wxWindow* parent, const res::DialogTemplate& dialog, double scale);

// Creates the controls in table order (the tab order), in the templates' font (DialogFont);
// returns them, owned by parent.
std::vector<wxWindow*> BuildDialogControls(wxWindow* parent, const std::vector<DialogControl>& controls, double scale);

}  // namespace marnik::dlu
