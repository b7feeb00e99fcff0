// The wx data objects that carry one question on the clipboard and in drag and drop (the forms of
// editview/ClipboardFormats.h): the private format "application/x-marnik-question" (UTF-8), RTF as
// "text/rtf" (8-bit), plain text (wxTextDataObject, UTF-8 on GTK), and file drops from the desktop
// as "text/uri-list". Everything read here is outside input; callers pass it on to ClipboardFormats
// and PasteRules, which cap, normalise and check it.
//
// Wiring of the editing view (i = the current dialog):
// - Copy / Cut of a whole question: BuildQuestionForms(doc, i, forms); PutQuestionOnClipboard(forms);
//   Cut then calls pasterules::CutQuestion(doc, i).
// - Paste's update rule: ClipboardCommandState::bQuestionOnClipboard = IsQuestionOnClipboard(),
//   bTextOnClipboard = IsTextOnClipboard(). Paste of a question: ReadClipboardContent(content);
//   xml = QuestionXMLFromContent(doc, content); p = pasterules::PasteQuestionXML(doc,
//   PastePosition(i, doc.IsQuestionComplete(i)), xml); p >= 0: select p and refresh its thumbnail.
// - Question drag: wxDropSource source(*MakeQuestionDragObject(forms, copySelection != 0), view);
//   source.DoDragDrop(wxDrag_AllowMove). Image drag: MakeImageDragObject(path), wxDrag_CopyOnly.
// - Drop target: SetDataObject(new CQuestionDropData). On GTK the data arrives only at the drop
//   (OnData after GetData()); while dragging, GetMatchingPair() tells only the format: a
//   question from this view is known from the view's own drag state, a file drag is accepted over
//   a dialog (dropgeom::QuestionUnderPoint) without reading it and changes nothing until the drop.
//   At the drop: Kind::Question -> pasterules::PasteQuestionXML (copy) or PlanQuestionMove (move);
//   Kind::ImagePath / Kind::File -> pasterules::SetQuestionImageFromFile on the dialog under the
//   point (the file is checked and decoded once, there).
#pragma once

#include <memory>
#include <string>

#include <wx/dataobj.h>

#include "editview/ClipboardFormats.h"

namespace clipboard {

// The formats as wx data formats.
wxDataFormat QuestionDataFormat();
wxDataFormat RtfDataFormat();
wxDataFormat UriListDataFormat();

// Copy and Cut: the private format with the XML, RTF and plain text (the preferred format is the
// private one).
std::unique_ptr<wxDataObjectComposite> MakeQuestionDataObject(const QuestionForms& forms);
// A question drag: the private format with "Ver6.0" + XML; with bWithTaggedText also RTF and text.
std::unique_ptr<wxDataObjectComposite> MakeQuestionDragObject(const QuestionForms& forms, bool bWithTaggedText);
// An image drag: the private format with the image file's path.
std::unique_ptr<wxDataObject> MakeImageDragObject(const std::string& csPath);

// Puts the three forms on the system clipboard (the clipboard owns the object from then on); false
// when the clipboard cannot be opened.
bool PutQuestionOnClipboard(const QuestionForms& forms);
// True when plain text is on the clipboard.
bool IsTextOnClipboard();
// True when the private format is on the clipboard, or its RTF or text holds a tagged question
// (IsQuestionContent).
bool IsQuestionOnClipboard();
// Reads every form the clipboard offers (private, RTF, text) into content; false when the
// clipboard cannot be opened. A form above kMaxPastedBytes is left out.
bool ReadClipboardContent(ClipboardContent& content);

// The drop target's data object: it accepts the private format (a dragged question or image path)
// and text/uri-list (files from the desktop).
class CQuestionDropData : public wxDataObjectComposite {
 public:
  enum class Kind { None, Question, ImagePath, File };
  CQuestionDropData();
  // What the last drop brought; None before one or when its data was empty or too long.
  Kind GetKind() const;
  // Kind::Question: the question's XML (without "Ver6.0"); Kind::ImagePath, Kind::File: the local
  // path (a file: the first of the list, percent-decoded); empty otherwise.
  std::string GetQuestionXML() const;
  std::string GetPath() const;

 private:
  wxCustomDataObject* m_pQuestion;  // owned by the composite
  wxCustomDataObject* m_pUriList;
};

}  // namespace clipboard
