// The editor's private messages as wx event types. A posted message is wxQueueEvent/CallAfter (the
// receiver acts after the sender's handler has returned); a sent one is a direct call.
//
// Every event is a wxCommandEvent: GetInt() carries the first argument (a question index or a focus code),
// GetExtraLong() the second (a field code, a flag), GetString() a text (a file path, a symbol's steps).
#pragma once

#include <functional>

#include <wx/event.h>
#include <wx/window.h>

namespace wxr {

// From the editing view's child windows.
wxDECLARE_EXPORTED_EVENT(, EVT_QUESTION_CHANGED, wxCommandEvent);     // int: question index
wxDECLARE_EXPORTED_EVENT(, EVT_TITLE_CHANGED, wxCommandEvent);        // int: title item code
wxDECLARE_EXPORTED_EVENT(, EVT_QUESTION_FOCUS, wxCommandEvent);       // int: index or focus code, long: field
wxDECLARE_EXPORTED_EVENT(, EVT_QUESTION_ADD_IMAGE, wxCommandEvent);   // int: question index (sent)
wxDECLARE_EXPORTED_EVENT(, EVT_QUESTION_BEGIN_DRAG, wxCommandEvent);  // int: question index
wxDECLARE_EXPORTED_EVENT(, EVT_IMAGE_BEGIN_DRAG, wxCommandEvent);     // int: question index
// In the shell.
wxDECLARE_EXPORTED_EVENT(, EVT_MATH_SYMBOL, wxCommandEvent);              // string: the symbol's steps
wxDECLARE_EXPORTED_EVENT(, EVT_MATH_SYMBOL_CANCEL, wxCommandEvent);       //
wxDECLARE_EXPORTED_EVENT(, EVT_QUIZ_SUBMISSION, wxCommandEvent);          // string: the posted form data
wxDECLARE_EXPORTED_EVENT(, EVT_PRINT_NAVIGATE_COMPLETE, wxCommandEvent);  //
wxDECLARE_EXPORTED_EVENT(, EVT_SHOW_HELP_CONTEXT, wxCommandEvent);        // int: help context id

// Focus codes of EVT_QUESTION_FOCUS and of the view's current-question index (besides a question index).
inline constexpr int QUESTION_ID_TITLE = -1;  // the title block
inline constexpr int QUESTION_ID_NONE = -2;   // the focus left every field
inline constexpr int QUESTION_ID_CLICK = -3;  // a mouse button went down in a field

// Field codes carried with a focus event.
inline constexpr long FIELD_NONE = 0;
inline constexpr long FIELD_FIRST = 1;
inline constexpr long FIELD_LAST = 2;

// Forwarded mouse presses.
inline constexpr int MK_FORWARDED_RBUTTON = 69;
inline constexpr int MK_FORWARDED_LBUTTON = 70;

// The command F1 in a dialog becomes, posted to that dialog.
inline constexpr int ID_DIALOG_HELP = 1243;

// Shows a dialog's help on F1 (without modifiers) and on the ID_DIALOG_HELP command; every other key
// goes on to the dialog's other handlers.
void BindDialogHelp(wxWindow* pDialog, std::function<void()> fnShowHelp);

// Posts an event of the type to the handler (queued: it runs after the current handler returns).
void PostEditorEvent(wxEvtHandler* pTarget, wxEventType type, int iArg = 0, long lArg = 0,
                     const wxString& text = wxString());
// Sends an event of the type to the handler now; true when a handler processed it.
bool SendEditorEvent(wxEvtHandler* pTarget, wxEventType type, int iArg = 0, long lArg = 0,
                     const wxString& text = wxString());

}  // namespace wxr
