// Rich copy and paste of a field's selection.
#include "editview/FieldClipboard.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "editview/ClipboardFormats.h"
#include "editview/QuestionDataObject.h"
#include "platform/wx/RichField.h"
#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "services/Trace.h"

namespace fieldclip {

namespace {

// One character of a document, or a paragraph break (with the format of the paragraph it ends).
struct Item {
  std::string ch;  // one UTF-8 character; empty for a break
  rtf::CharFormat format;
  rtf::ParaFormat para;
  rtf::CharFormat end;
  bool IsBreak() const { return ch.empty(); }
};

// One item for each character and one for each break between paragraphs, so an item's index is its
// character position: paragraphs "ab" and "c" give a, b, break, c. The last paragraph has no break
// item, which is why Build needs its formats passed separately.
std::vector<Item> Flatten(const rtf::Document& doc) {
  std::vector<Item> items;
  for (std::size_t k = 0; k < doc.paragraphs.size(); ++k) {
    const rtf::Paragraph& p = doc.paragraphs[k];
    for (const rtf::Run& r : p.runs) {
      for (std::size_t i = 0; i < r.text.size();) {
        // UTF-8 continuation bytes have the form 10xxxxxx and stay with their lead byte, so the
        // two bytes C3 A9 make one item and no character is split by a slice.
        std::size_t j = i + 1;
        while (j < r.text.size() && (static_cast<unsigned char>(r.text[j]) & 0xC0) == 0x80) ++j;
        items.push_back({r.text.substr(i, j - i), r.format, p.format, p.endFormat});
        i = j;
      }
    }
    if (k + 1 < doc.paragraphs.size()) items.push_back({std::string(), p.endFormat, p.format, p.endFormat});
  }
  return items;
}

// Paragraphs from items; the last (unterminated) paragraph takes lastPara and lastEnd.
std::vector<rtf::Paragraph> Build(const std::vector<Item>& items, const rtf::ParaFormat& lastPara,
                                  const rtf::CharFormat& lastEnd) {
  std::vector<rtf::Paragraph> out;
  rtf::Paragraph cur;
  for (const Item& it : items) {
    // A paragraph's format comes from the break that ends it, not from its characters. Removing
    // the break between "ab" and "c" therefore gives one paragraph "abc" with the format of the
    // second.
    if (it.IsBreak()) {
      cur.format = it.para;
      cur.endFormat = it.end;
      out.push_back(std::move(cur));
      cur = rtf::Paragraph();
      continue;
    }
    // Neighbours with equal formats join into one run, which undoes the splitting by Flatten and
    // closes the seams of a splice.
    if (!cur.runs.empty() && cur.runs.back().format == it.format)
      cur.runs.back().text += it.ch;
    else
      cur.runs.push_back({it.ch, it.format});
  }
  cur.format = lastPara;
  cur.endFormat = lastEnd;
  // Pushed even when nothing was collected, so the result has at least one paragraph.
  out.push_back(std::move(cur));
  return out;
}

wxDataFormat RtfFormat() { return clipboard::RtfDataFormat(); }

}  // namespace

rtf::Document SliceDocument(const rtf::Document& doc, std::size_t from, std::size_t to) {
  const std::vector<Item> items = Flatten(doc);
  // Clamping the end first and then the start to it gives from <= to <= size; a reversed range or
  // one past the end becomes empty instead of an invalid iterator range.
  to = std::min(to, items.size());
  from = std::min(from, to);
  std::vector<Item> part(items.begin() + static_cast<std::ptrdiff_t>(from),
                         items.begin() + static_cast<std::ptrdiff_t>(to));
  rtf::Document out;
  // The whole tables are copied because the runs refer to fonts and colours by index.
  out.fonts = doc.fonts;
  out.colors = doc.colors;
  // The last paragraph's format: that of the paragraph the slice ends in.
  rtf::ParaFormat para;
  rtf::CharFormat end;
  // A slice ending in a character takes that character's paragraph. An empty slice, or one ending
  // in a break, takes the paragraph of the item that follows, and default formats when none
  // follows.
  if (!part.empty() && !part.back().IsBreak()) {
    para = part.back().para;
    end = part.back().end;
  } else if (to < items.size()) {
    para = items[to].para;
    end = items[to].end;
  }
  out.paragraphs = Build(part, para, end);
  return out;
}

rtf::Document SpliceDocument(const rtf::Document& doc, std::size_t from, std::size_t to, const rtf::Document& piece,
                             std::size_t* pLength) {
  rtf::Document out;
  out.fonts = doc.fonts;
  out.colors = doc.colors;
  std::vector<Item> items = Flatten(doc);
  to = std::min(to, items.size());
  from = std::min(from, to);
  // The piece's fonts and colours in the document's tables.
  std::vector<Item> inserted = Flatten(piece);
  // Font indexes count from 0 but colour indexes from 1, with 0 for no table entry: colour 2 is
  // piece.colors[1]. An index outside the piece's tables becomes 0, since in the document's tables
  // it could select an unrelated entry.
  auto remap = [&](rtf::CharFormat& f) {
    if (f.font >= 0 && static_cast<std::size_t>(f.font) < piece.fonts.size())
      f.font = out.FindOrAddFont(piece.fonts[static_cast<std::size_t>(f.font)]);
    else
      f.font = 0;
    if (f.color > 0 && static_cast<std::size_t>(f.color) <= piece.colors.size())
      f.color = out.FindOrAddColor(piece.colors[static_cast<std::size_t>(f.color - 1)]);
    else
      f.color = 0;
  };
  for (Item& it : inserted) {
    remap(it.format);
    remap(it.end);
  }
  if (pLength) *pLength = inserted.size();
  // The piece's own last paragraph has no break item, so its paragraph format is dropped and its
  // text joins the paragraph at the insertion point. Pasting a single centred line thus leaves the
  // target's alignment alone.
  const rtf::Paragraph last = doc.paragraphs.empty() ? rtf::Paragraph() : doc.paragraphs.back();
  std::vector<Item> result(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(from));
  result.insert(result.end(), inserted.begin(), inserted.end());
  result.insert(result.end(), items.begin() + static_cast<std::ptrdiff_t>(to), items.end());
  out.paragraphs = Build(result, last.format, last.endFormat);
  return out;
}

namespace {

bool TakesRichPaste(const RichField* pField) {
  return pField && pField->IsEditable() &&
         !(pField->GetFieldStyle() & (RichField::kSingleLine | RichField::kPlainTextPaste));
}

bool PutSelection(RichField* pField) {
  if (!pField) return false;
  const RichSelection sel = pField->GetRichSelection();
  if (sel.start >= sel.end) return false;
  const rtf::Document part = SliceDocument(pField->GetDocument(), sel.start, sel.end);
  const std::string csRTF = rtf::Write(part);
  wxClipboardLocker lock;
  if (!lock) {
    TRACE(TRACE_ERROR, "fieldclip::PutSelection() - the clipboard cannot be opened \n");
    return false;
  }
  // The composite owns the objects added to it and the clipboard takes over the composite in
  // SetData, so nothing is deleted here.
  auto* pData = new wxDataObjectComposite();
  auto* pRtf = new wxCustomDataObject(RtfFormat());
  pRtf->SetData(csRTF.size(), csRTF.data());
  pData->Add(pRtf, /*preferred=*/true);
  pData->Add(new wxTextDataObject(wxString::FromUTF8(rtf::ToPlainText(part))));
  return wxTheClipboard->SetData(pData);
}

// Sends wxEVT_TEXT with the field as its source, so handlers of typed text also learn of a cut or
// paste. They run before HandleWindowEvent returns, which is why callers set the document and the
// selection first.
void Changed(RichField* pField) {
  pField->MarkDirty();
  wxCommandEvent ev(wxEVT_TEXT, pField->GetId());
  ev.SetEventObject(pField);
  pField->HandleWindowEvent(ev);
}

}  // namespace

bool CopySelection(RichField* pField) { return PutSelection(pField); }

bool CutSelection(RichField* pField) {
  // The copy comes first: if the clipboard cannot take the selection, the text stays in the field.
  if (!pField || !pField->IsEditable() || !PutSelection(pField)) return false;
  const RichSelection sel = pField->GetRichSelection();
  // An empty piece makes the splice a plain deletion.
  pField->SetDocument(SpliceDocument(pField->GetDocument(), sel.start, sel.end, rtf::Document()));
  pField->SetRichSelection(sel.start, sel.start);
  Changed(pField);
  return true;
}

bool Paste(RichField* pField) {
  if (!pField || !pField->IsEditable()) return false;
  std::string csRTF;
  if (TakesRichPaste(pField)) {
    // The lock ends with this block, so the clipboard is closed again before the fallback paste
    // below needs it.
    wxClipboardLocker lock;
    if (!!lock && wxTheClipboard->IsSupported(RtfFormat())) {
      wxCustomDataObject data(RtfFormat());
      if (wxTheClipboard->GetData(data) && data.GetSize() <= clipboard::kMaxPastedBytes)
        csRTF.assign(static_cast<const char*>(data.GetData()), data.GetSize());
    }
  }
  while (!csRTF.empty() && csRTF.back() == '\0') csRTF.pop_back();
  rtf::Document piece;
  // RTF that is absent, over the size cap or unreadable ends up here. The result is still true,
  // because the field was able to take a paste.
  if (csRTF.empty() || !rtf::IsRtf(csRTF) || !rtf::Read(csRTF, piece)) {
    pField->Paste();  // the field's own paste of the clipboard's text
    return true;
  }
  const RichSelection sel = pField->GetRichSelection();
  std::size_t n = 0;
  pField->SetDocument(SpliceDocument(pField->GetDocument(), sel.start, sel.end, piece, &n));
  // The caret goes behind the inserted text: a paste of 3 characters at 5 leaves it at 8.
  pField->SetRichSelection(sel.start + n, sel.start + n);
  Changed(pField);
  return true;
}

}  // namespace fieldclip
