// RichField: the rich-text field of the editor windows, the native GTK text view (wxTextCtrl with
// wxTE_MULTILINE | wxTE_RICH2) with the rich-text core behind it.
//
// - Filling (SetFormattedText, SetDocument) reads the RTF into the document model and puts the
//   model into the GTK text buffer with text tags: one tag per character format (face, size,
//   colour, bold, italic, underline, strikeout, sub- and superscript with rise and scale) and one
//   per paragraph format (alignment, indents, spacing, bullets; bullets are drawn in the margin).
//   Reading (GetFormattedText, GetDocument) walks the buffer's tags back into the model and writes
//   canonical RTF with the core's writer. Fill then read is a fixed point: reading what was filled
//   gives the core's canonical RTF of it, and filling that again reads back the same text.
// - Change events: the field sends wxEVT_TEXT for a user edit and for a style change (toggle,
//   character format), never for a fill. Like the rich edit it stands for, a new field reports no
//   changes until its event mask has ENM_CHANGE: call SetDefaultEventMask (0xA0001) in the
//   dialog's initialisation. Focus, mouse and caret notifications are wx's own events of the field.
// - Typed and pasted text takes the format at the caret: an insertion format set on a caret
//   (toggling bold with nothing selected), else the character before it (after it at a paragraph
//   start). A field made with kPlainTextPaste pastes the clipboard's plain text only; a field made
//   with kSingleLine neither wraps nor takes line breaks from the keyboard or a paste.
// - Selections are character positions as in richtext/RTFCtrlUtilities.h (a paragraph break
//   counts as one); the format queries and toggles use the core's functions on the field's model.
// The free functions below are the control side of the rich-edit utilities: each first checks the
// field (null or destroyed: false, nothing done).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/textctrl.h>

#include "platform/wx/RichCharFormat.h"
#include "richtext/RTFCtrlUtilities.h"
#include "richtext/RtfModel.h"

typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextTag GtkTextTag;
typedef struct _GtkTextView GtkTextView;

class RichField : public wxTextCtrl {
 public:
  // Field styles (flags).
  static constexpr int kRichText = 0;
  static constexpr int kSingleLine = 1;      // one line: no wrapping, no line breaks typed or pasted
  static constexpr int kPlainTextPaste = 2;  // paste inserts the clipboard's plain text only

  RichField(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            int fieldStyle = kRichText, long style = 0);
  ~RichField() override;
  RichField(const RichField&) = delete;
  RichField& operator=(const RichField&) = delete;

  // Fill: the RTF text becomes the whole content, the caret goes to its end, the field is not
  // modified and no change event is sent. An empty text is traced and gives false; a text that is
  // not RTF gives false; the content is unchanged on failure.
  bool SetFormattedText(std::string_view rtf);
  // As SetFormattedText, with one retry for a non-empty text wrapped in the default RTF header.
  bool SetFormattedTextWithDefault(std::string_view text);
  // out = the content as canonical RTF and true; out empty and false when the field holds no text.
  bool GetFormattedText(std::string& out) const;
  // The content as plain text (paragraphs joined by "\r\n").
  std::string GetPlainText() const;
  // The content as a model, and a fill from one (no change event).
  rtf::Document GetDocument() const;
  void SetDocument(const rtf::Document& doc);

  // Selection (character positions) and the insertion format of a caret.
  RichSelection GetRichSelection() const;
  void SetRichSelection(std::size_t start, std::size_t end);

  // Format queries and toggles of the formatting commands on the selection (format types and
  // values of richtext/RTFCtrlUtilities.h). ToggleFormat marks the field modified and sends a
  // change event when the content changed; another type gives false.
  unsigned long GetFormat(int formatType) const;
  bool IsFormatSet(unsigned long value, int formatType) const;
  bool ToggleFormat(unsigned long value, int formatType);
  // The selection's character format (mask: the fields that hold for the whole selection), and
  // applying the fields of a record's mask to the selection (a caret: to its insertion format).
  RichCharFormat GetSelectionCharFormat() const;
  bool SetSelectionCharFormat(const RichCharFormat& format);

  // The rich edit's event mask: wxEVT_TEXT is sent only while it has ENM_CHANGE (0x1).
  void SetEventMask(unsigned long mask) { m_eventMask = mask; }
  unsigned long GetEventMask() const { return m_eventMask; }

  // Inserts the clipboard's plain text at the selection in the caret's format; false when the
  // clipboard holds no text or the field is not editable.
  bool PasteAsPlainText();
  int GetFieldStyle() const { return m_fieldStyle; }

 protected:
  bool TryBefore(wxEvent& event) override;

 private:
  struct TagInfo {
    bool paragraph = false;
    rtf::CharFormat chars;
    rtf::ParaFormat para;
  };

  GtkTextView* View() const;
  GtkTextBuffer* Buffer() const;
  GtkTextTag* CharTag(const rtf::CharFormat& f);
  GtkTextTag* ParaTag(const rtf::ParaFormat& f);  // null for the default paragraph format
  void DropTags();
  void ApplyTags(const rtf::Document& doc);
  void Restyle(const rtf::Document& doc);
  void SendChange();
  const TagInfo* InfoAt(const void* iter, bool paragraph) const;

  // GTK signal handlers.
  static void OnInsertTextBefore(GtkTextBuffer*, void* location, char* text, int len, RichField* self);
  static void OnInsertTextAfter(GtkTextBuffer*, void* location, char* text, int len, RichField* self);
  static void OnDeleteRangeAfter(GtkTextBuffer*, void* start, void* end, RichField* self);
  static void OnApplyTagAfter(GtkTextBuffer*, GtkTextTag* tag, void* start, void* end, RichField* self);
  static void OnMarkSet(GtkTextBuffer*, void* location, void* mark, RichField* self);
  static void OnPasteClipboard(GtkTextView*, RichField* self);
  static int OnDrawAfter(void* widget, void* cr, RichField* self);

  int m_fieldStyle;
  unsigned long m_eventMask = 0;
  int m_filling = 0;    // a fill is running: no change events, no caret formatting
  int m_restyling = 0;  // our own tag changes: the tag invariants are kept by the caller
  std::vector<rtf::Font> m_fonts{rtf::DefaultFont()};
  std::vector<rtf::Color> m_colors;
  rtf::CharFormat m_finalMark;  // format of the mark after the last paragraph
  rtf::ParaFormat m_finalPara;  // format of the last paragraph when it holds no character
  std::optional<rtf::CharFormat> m_insertionFormat;
  std::unordered_map<std::string, GtkTextTag*> m_tags;
  std::unordered_map<GtkTextTag*, TagInfo> m_tagInfo;
  std::vector<unsigned long> m_handlers;  // buffer signal handler ids
};

// The control side of the rich-edit utilities.
bool SetFormattedText(RichField* field, std::string_view rtf);
bool SetFormattedTextWithDefault(RichField* field, std::string_view text);
bool GetFormattedText(RichField* field, std::string& out);
bool IsFormatSet(RichField* field, unsigned long value, int formatType);
bool ToggleFormat(RichField* field, unsigned long value, int formatType);
// Sets the event mask DEFAULT_EVENT_MASK (ENM_CHANGE | ENM_MOUSEEVENTS | ENM_SELCHANGE).
bool SetDefaultEventMask(RichField* field);
// The two rich texts compared after each has been filled into and read back from a hidden field
// made on parent (the main window); with no parent, or when either text is empty or a step fails,
// the texts are compared as they are.
bool CompareRTF(const std::string& a, const std::string& b, wxWindow* parent);
// The text replaced by its plain text through a hidden field on parent; unchanged without parent
// or when the field does not take it.
void ConvertRTFToPlainText(std::string& text, wxWindow* parent);
