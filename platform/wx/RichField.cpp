/*
 * Shows a model document in a GTK text view and rebuilds it from there on demand, with the formats
 * held as text tags in the buffer. SetDocument writes the text and ApplyTags lays the tags over
 * it; GetDocument walks the tags back into runs and paragraphs. Format commands take such a
 * document, change it with the model's functions and hand it to Restyle. While the user edits, the
 * buffer's signal handlers keep the tags consistent, and the counters m_filling and m_restyling
 * hold them back during the field's own changes. The end of the buffer has no character to carry a
 * tag, so m_finalMark and m_finalPara keep its formats.
 */
#include "platform/wx/RichField.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/wx/DialogUnits.h"
#include "richtext/RtfPlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/SymbolFontMap.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

constexpr const char* kLineSeparator = "\xE2\x80\xA8";  // U+2028: a line break inside a paragraph
constexpr int kBulletMargin = 16;                       // pixels left of a bulleted paragraph's text
constexpr double kTwipsPerPixel = 15.0;                 // 1440 twips an inch at 96 dpi

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Model text to buffer text: '\v' (a line break) as U+2028.
void AppendBufferText(std::string& out, const std::string& text) {
  // Carriage returns and newlines are dropped because a newline in the buffer ends a paragraph.
  // ApplyTags leaves the same bytes out of its count; if the two disagreed, the tags would slide
  // along the text.
  for (char c : text) {
    if (c == '\v')
      out += kLineSeparator;
    else if (c != '\n' && c != '\r')
      out.push_back(c);
  }
}

// Buffer text of one paragraph piece to model text.
std::string ModelText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The separator is three bytes: i += 2 and the loop's own step pass over it together. Near the
    // end of s the compared piece is shorter and cannot match.
    if (s.compare(i, 3, kLineSeparator) == 0) {
      out.push_back('\v');
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The name is the key of m_tags, so equal formats share one tag: bold, size 17, font 0, colour 0
// gives "c:10000:0:17:0". Font and colour are table indices, so a name has meaning only with the
// current tables.
std::string CharTagName(const rtf::CharFormat& f) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "c:%d%d%d%d%d:%d:%d:%d", f.bold, f.italic, f.underline, f.strike,
                static_cast<int>(f.vertical), f.font, f.size, f.color);
  return buf;
}

// The "p:" prefix keeps these names apart from the character names, which live in the same map and
// tag table.
std::string ParaTagName(const rtf::ParaFormat& f) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "p:%d:%d:%d:%d:%d:%d:%d", static_cast<int>(f.align), f.leftIndent, f.rightIndent,
                f.firstIndent, f.spaceBefore, f.spaceAfter, f.bullet);
  return buf;
}

// At scale 1, 720 twips are 48 pixels; at scale 2 they are 96.
int Pixels(int twips, double scale) { return static_cast<int>(std::lround(twips / kTwipsPerPixel * scale)); }

}  // namespace

RichField::RichField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int fieldStyle,
                     long style)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style | wxTE_MULTILINE | wxTE_RICH2), m_fieldStyle(fieldStyle) {
  m_finalMark.size = 17;  // the default header's \fs17
  GtkTextBuffer* buf = Buffer();
  // The first handler runs before GTK inserts, so it can still stop the insertion; those connected
  // with "after" see the buffer already changed. The ids are kept for the destructor.
  m_handlers.push_back(g_signal_connect(buf, "insert-text", G_CALLBACK(OnInsertTextBefore), this));
  m_handlers.push_back(g_signal_connect_after(buf, "insert-text", G_CALLBACK(OnInsertTextAfter), this));
  m_handlers.push_back(g_signal_connect_after(buf, "delete-range", G_CALLBACK(OnDeleteRangeAfter), this));
  m_handlers.push_back(g_signal_connect_after(buf, "apply-tag", G_CALLBACK(OnApplyTagAfter), this));
  m_handlers.push_back(g_signal_connect(buf, "mark-set", G_CALLBACK(OnMarkSet), this));
  GtkTextView* view = View();
  g_signal_connect(view, "paste-clipboard", G_CALLBACK(OnPasteClipboard), this);
  g_signal_connect_after(view, "draw", G_CALLBACK(OnDrawAfter), this);
  // A single-line field is still a multi-line view underneath: it does not wrap, and the external
  // policy lets it scroll sideways without a scroll bar. Line breaks are kept out by
  // OnInsertTextBefore.
  if (m_fieldStyle & kSingleLine) {
    gtk_text_view_set_wrap_mode(view, GTK_WRAP_NONE);
    if (GtkWidget* sw = GetHandle(); sw && GTK_IS_SCROLLED_WINDOW(sw))
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(sw), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
  }
}

// The handlers hold this as a bare pointer, and the widget outlives this body until the base class
// is destroyed, so they must be disconnected here.
RichField::~RichField() {
  GtkTextBuffer* buf = Buffer();
  if (buf)
    for (unsigned long h : m_handlers) g_signal_handler_disconnect(buf, h);
  if (GtkTextView* view = View()) g_signal_handlers_disconnect_by_data(view, this);
}

GtkTextView* RichField::View() const {
  GtkWidget* w = const_cast<RichField*>(this)->GetConnectWidget();
  return w && GTK_IS_TEXT_VIEW(w) ? GTK_TEXT_VIEW(w) : nullptr;
}

GtkTextBuffer* RichField::Buffer() const {
  GtkTextView* v = View();
  return v ? gtk_text_view_get_buffer(v) : nullptr;
}

// Finds the tag of a format or creates it. m_tags leads from name to tag and m_tagInfo from tag
// back to format, so a new tag has to go into both, or InfoAt would not recognise it.
GtkTextTag* RichField::CharTag(const rtf::CharFormat& f) {
  const std::string name = CharTagName(f);
  if (auto it = m_tags.find(name); it != m_tags.end()) return it->second;
  const double scale = marnik::dlu::DisplayScale();
  double points = f.size / 2.0;
  int rise = 0;
  // The rise is worked out from the full size before the text shrinks to two thirds. Size 24 is 12
  // points, 16 pixels at scale 1, so superscript rises 5.6 pixels (5734 Pango units) and is drawn
  // at 8 points.
  if (f.vertical != rtf::VerticalPos::Normal) {
    // Pango rise is in device units at 96 dpi times PANGO_SCALE.
    const double px = points * 96.0 / 72.0 * scale;
    rise = static_cast<int>(std::lround((f.vertical == rtf::VerticalPos::Super ? 0.35 : -0.15) * px * PANGO_SCALE));
    points *= 2.0 / 3.0;
  }
  // An index outside the font table is shown in Tahoma, but the tag's stored format keeps the
  // index, so GetDocument returns it unchanged.
  const std::string face =
      f.font >= 0 && static_cast<std::size_t>(f.font) < m_fonts.size() ? m_fonts[f.font].name : std::string("Tahoma");
  GtkTextTag* tag = gtk_text_buffer_create_tag(
      Buffer(), name.c_str(), "family", face.c_str(), "size-points", std::max(points, 1.0) * scale, "weight",
      f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL, "style", f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL,
      "underline", f.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE, "strikethrough",
      static_cast<gboolean>(f.strike), "rise", rise, nullptr);
  // Without a foreground the text keeps the widget's own colour, which serves as the automatic
  // colour.
  if (f.color > 0 && static_cast<std::size_t>(f.color) <= m_colors.size()) {
    const rtf::Color& c = m_colors[f.color - 1];
    const GdkRGBA rgba{std::clamp(c.red, 0, 255) / 255.0, std::clamp(c.green, 0, 255) / 255.0,
                       std::clamp(c.blue, 0, 255) / 255.0, 1.0};
    g_object_set(tag, "foreground-rgba", &rgba, nullptr);
  }
  m_tags.emplace(name, tag);
  TagInfo info;
  info.chars = f;
  m_tagInfo.emplace(tag, info);
  return tag;
}

GtkTextTag* RichField::ParaTag(const rtf::ParaFormat& f) {
  // The default format has no tag. Null means there is nothing to apply, and text without a
  // paragraph tag reads back as the default.
  if (f == rtf::ParaFormat{}) return nullptr;
  const std::string name = ParaTagName(f);
  if (auto it = m_tags.find(name); it != m_tags.end()) return it->second;
  const double scale = marnik::dlu::DisplayScale();
  GtkJustification j = GTK_JUSTIFY_LEFT;
  switch (f.align) {
    case rtf::Align::Right: j = GTK_JUSTIFY_RIGHT; break;
    case rtf::Align::Center: j = GTK_JUSTIFY_CENTER; break;
    case rtf::Align::Justify: j = GTK_JUSTIFY_FILL; break;
    case rtf::Align::Left: break;
  }
  // A bulleted paragraph moves right to make room for the bullet that OnDrawAfter paints, and its
  // first-line indent is not shown, so that room has a fixed width. A left indent of 720 twips at
  // scale 1 gives 48 + 16 = 64 pixels. The margins are held at zero or more because GTK takes no
  // negative ones.
  const int bullet = f.bullet ? static_cast<int>(std::lround(kBulletMargin * scale)) : 0;
  GtkTextTag* tag = gtk_text_buffer_create_tag(
      Buffer(), name.c_str(), "justification", j, "left-margin", std::max(0, Pixels(f.leftIndent, scale) + bullet),
      "indent", f.bullet ? 0 : Pixels(f.firstIndent, scale), "right-margin", std::max(0, Pixels(f.rightIndent, scale)),
      "pixels-above-lines", std::max(0, Pixels(f.spaceBefore, scale)), "pixels-below-lines",
      std::max(0, Pixels(f.spaceAfter, scale)), nullptr);
  m_tags.emplace(name, tag);
  TagInfo info;
  info.paragraph = true;
  info.para = f;
  m_tagInfo.emplace(tag, info);
  return tag;
}

// The tag table owns the tags, so the pointers in both maps are stale once the loop has run and
// the maps must be emptied with it.
void RichField::DropTags() {
  GtkTextTagTable* table = gtk_text_buffer_get_tag_table(Buffer());
  for (auto& [tag, info] : m_tagInfo) gtk_text_tag_table_remove(table, tag);
  m_tags.clear();
  m_tagInfo.clear();
}

// Finds the field's own tag of the wanted kind on the character after the iterator; tags missing
// from m_tagInfo are passed over. Null means no such tag, as at the end of the buffer. The result
// points into m_tagInfo and must not be used after DropTags.
const RichField::TagInfo* RichField::InfoAt(const void* iter, bool paragraph) const {
  GSList* tags = gtk_text_iter_get_tags(static_cast<const GtkTextIter*>(iter));
  const TagInfo* found = nullptr;
  for (GSList* l = tags; l && !found; l = l->next) {
    auto it = m_tagInfo.find(static_cast<GtkTextTag*>(l->data));
    if (it != m_tagInfo.end() && it->second.paragraph == paragraph) found = &it->second;
  }
  g_slist_free(tags);
  return found;
}

// Tags the buffer, which holds the document's text, with the document's formats.
void RichField::ApplyTags(const rtf::Document& doc) {
  GtkTextBuffer* buf = Buffer();
  GtkTextIter pos, from;
  // Document and buffer are walked in step: one buffer character for each counted character of a
  // run, one for each paragraph break. The buffer must already hold exactly that text, so Symbol
  // text has to convert one to one. Applying tags changes no text, so the iterators stay valid
  // throughout.
  gtk_text_buffer_get_start_iter(buf, &pos);
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const rtf::Paragraph& p = doc.paragraphs[i];
    GtkTextIter paraStart = pos;
    for (const rtf::Run& r : p.runs) {
      if (r.text.empty()) continue;
      from = pos;
      std::size_t n = 0;
      for (std::size_t k = 0; k < r.text.size(); ++k)
        if (!IsContinuation(r.text[k]) && r.text[k] != '\n' && r.text[k] != '\r') ++n;
      gtk_text_iter_forward_chars(&pos, static_cast<gint>(n));
      gtk_text_buffer_apply_tag(buf, CharTag(r.format), &from, &pos);
    }
    if (i + 1 < doc.paragraphs.size()) {  // the paragraph break
      from = pos;
      gtk_text_iter_forward_char(&pos);
      gtk_text_buffer_apply_tag(buf, CharTag(p.endFormat), &from, &pos);
    }
    // The range includes the paragraph break, so an empty paragraph in the middle keeps its format
    // on its newline. An empty last paragraph has nothing to tag and relies on m_finalPara.
    if (GtkTextTag* pt = ParaTag(p.format)) gtk_text_buffer_apply_tag(buf, pt, &paraStart, &pos);
  }
  if (!doc.paragraphs.empty()) {
    m_finalMark = doc.paragraphs.back().endFormat;
    m_finalPara = doc.paragraphs.back().format;
  }
}

void RichField::SetDocument(const rtf::Document& doc) {
  GtkTextBuffer* buf = Buffer();
  if (!buf) return;
  // m_filling silences the insert and delete handlers and the change event, m_restyling the
  // apply-tag handler. Both are counters, so nested use works, and each increment needs its
  // decrement before returning.
  ++m_filling;
  ++m_restyling;
  std::string text;
  std::size_t size = 0;
  for (const rtf::Paragraph& p : doc.paragraphs)
    for (const rtf::Run& r : p.runs) size += r.text.size();
  text.reserve(size + doc.paragraphs.size());
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i) text.push_back('\n');
    for (const rtf::Run& r : doc.paragraphs[i].runs) {
      // Text in the Symbol font shows the characters its positions mean.
      if (rtf::IsSymbolFace(doc, r.format.font))
        AppendBufferText(text, rtf::SymbolTextToUnicode(r.text));
      else
        AppendBufferText(text, r.text);
    }
  }
  std::vector<rtf::Font> fonts = doc.fonts.empty() ? std::vector<rtf::Font>{rtf::DefaultFont()} : doc.fonts;
  gtk_text_buffer_set_text(buf, "", 0);
  // Tag names contain table indices, so after a table changes an old tag could stand for another
  // face or colour. All tags are dropped then; with equal tables they are reused. This must come
  // before ApplyTags, which looks up the new tables.
  if (fonts != m_fonts || doc.colors != m_colors) {
    DropTags();
    m_fonts = std::move(fonts);
    m_colors = doc.colors;
  }
  gtk_text_buffer_set_text(buf, text.data(), static_cast<gint>(text.size()));
  ApplyTags(doc);
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buf, &end);
  gtk_text_buffer_place_cursor(buf, &end);
  // A format waiting at the old caret does not carry over to new text, and loading is not an edit,
  // so the modified state is cleared.
  m_insertionFormat.reset();
  DiscardEdits();
  --m_restyling;
  --m_filling;
}

rtf::Document RichField::GetDocument() const {
  rtf::Document doc;
  doc.fonts = m_fonts;
  doc.colors = m_colors;
  GtkTextBuffer* buf = Buffer();
  if (!buf) return doc;
  rtf::Paragraph cur;
  bool started = false;
  GtkTextIter it, next;
  gtk_text_buffer_get_start_iter(buf, &it);
  while (!gtk_text_iter_is_end(&it)) {
    next = it;
    // No tag starts or ends between two toggles, so the tags read at the start hold for the whole
    // segment. Without a further toggle the iterator goes to the end of the buffer and the loop
    // finishes.
    gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
    const TagInfo* ci = InfoAt(&it, false);
    const TagInfo* pi = InfoAt(&it, true);
    const rtf::CharFormat cf = ci ? ci->chars : m_finalMark;
    const rtf::ParaFormat pf = pi ? pi->para : rtf::ParaFormat{};
    char* raw = gtk_text_iter_get_text(&it, &next);
    std::string_view seg(raw);
    std::size_t i = 0;
    // Splits the segment at its newlines. For "ab\ncd", the first pass finds nl = 2, stores "ab"
    // and closes the paragraph; the second starts at 3, finds no newline, stores "cd" and leaves
    // the paragraph open for the next segment. For "ab\n", the last pass starts at the very end
    // and adds nothing.
    while (i <= seg.size()) {
      const std::size_t nl = std::min(seg.find('\n', i), seg.size());
      if (nl > i || (nl < seg.size())) {
        // A paragraph takes its format from its first character, or from its newline when it is
        // empty; later characters are not asked.
        if (!started) {
          cur.format = pf;
          started = true;
        }
      }
      if (nl > i) {
        std::string text = ModelText(seg.substr(i, nl - i));
        if (rtf::IsSymbolFace(doc, cf.font)) text = rtf::UnicodeTextToSymbol(text);
        // A toggle of the other kind of tag, or of one that is not the field's, also ends a
        // segment, so neighbouring pieces of equal format are joined again.
        if (!cur.runs.empty() && cur.runs.back().format == cf)
          cur.runs.back().text += text;
        else
          cur.runs.push_back(rtf::Run{std::move(text), cf});
      }
      if (nl >= seg.size()) break;
      cur.endFormat = cf;
      doc.paragraphs.push_back(std::move(cur));
      cur = rtf::Paragraph{};
      started = false;
      i = nl + 1;
    }
    g_free(raw);
    it = next;
  }
  // The last paragraph has no newline to close it, so it is added here. A field without text thus
  // gives one empty paragraph, with the formats kept for the end.
  if (!started) cur.format = m_finalPara;
  cur.endFormat = m_finalMark;
  doc.paragraphs.push_back(std::move(cur));
  return doc;
}

bool RichField::SetFormattedText(std::string_view rtfText) {
  rtf::Document doc;
  // Parsing goes into a separate document, so a failure leaves the field as it was. The leading ::
  // selects the model's function; without it the name would find this method.
  if (!::SetFormattedText(doc, rtfText)) return false;
  SetDocument(doc);
  return true;
}

bool RichField::SetFormattedTextWithDefault(std::string_view text) {
  rtf::Document doc;
  if (!::SetFormattedTextWithDefault(doc, text)) return false;
  SetDocument(doc);
  return true;
}

bool RichField::GetFormattedText(std::string& out) const {
  // An empty field gives false and an empty string, although GetDocument would still return one
  // paragraph.
  if (GetLastPosition() <= 0) {
    out.clear();
    return false;
  }
  return ::GetFormattedText(GetDocument(), out);
}

std::string RichField::GetPlainText() const { return rtf::ToPlainText(GetDocument()); }

RichSelection RichField::GetRichSelection() const {
  RichSelection sel;
  GtkTextBuffer* buf = Buffer();
  if (!buf) return sel;
  GtkTextIter a, b;
  gtk_text_buffer_get_selection_bounds(buf, &a, &b);
  sel.start = static_cast<std::size_t>(gtk_text_iter_get_offset(&a));
  sel.end = static_cast<std::size_t>(gtk_text_iter_get_offset(&b));
  // The pending format belongs to a caret only; with text selected, the format comes from the text
  // itself.
  if (sel.start == sel.end) sel.insertionFormat = m_insertionFormat;
  return sel;
}

void RichField::SetRichSelection(std::size_t start, std::size_t end) {
  GtkTextBuffer* buf = Buffer();
  if (!buf) return;
  GtkTextIter a, b;
  // GTK takes an offset past the end as the end, so a huge value selects to the end. Without the
  // limit the cast to gint could turn negative.
  gtk_text_buffer_get_iter_at_offset(buf, &a, static_cast<gint>(std::min<std::size_t>(start, G_MAXINT)));
  gtk_text_buffer_get_iter_at_offset(buf, &b, static_cast<gint>(std::min<std::size_t>(end, G_MAXINT)));
  gtk_text_buffer_select_range(buf, &b, &a);  // the insert mark at end, the selection bound at start
}

unsigned long RichField::GetFormat(int formatType) const {
  return ::GetFormat(GetDocument(), GetRichSelection(), formatType);
}

bool RichField::IsFormatSet(unsigned long value, int formatType) const {
  return ::IsFormatSet(GetDocument(), GetRichSelection(), value, formatType);
}

// Brings the buffer's tags in line with a document of the same text.
void RichField::Restyle(const rtf::Document& doc) {
  GtkTextBuffer* buf = Buffer();
  ++m_restyling;
  // Only tags change here, so text and caret stay in place. The tables must be set before
  // ApplyTags, since CharTag looks up newly added fonts and colours in them.
  m_fonts = doc.fonts;  // the tables only grow here, so every tag stays valid
  m_colors = doc.colors;
  GtkTextIter a, b;
  gtk_text_buffer_get_bounds(buf, &a, &b);
  for (auto& [tag, info] : m_tagInfo) gtk_text_buffer_remove_tag(buf, tag, &a, &b);
  ApplyTags(doc);
  --m_restyling;
}

bool RichField::ToggleFormat(unsigned long value, int formatType) {
  rtf::Document doc = GetDocument();
  RichSelection sel = GetRichSelection();
  // At a caret the command may change only the insertion format. Comparing with this copy then
  // avoids a needless Restyle and change event, while the field is still marked as modified.
  const rtf::Document before = doc;
  if (!::ToggleFormat(doc, sel, value, formatType)) return false;
  if (sel.start == sel.end) m_insertionFormat = sel.insertionFormat;
  if (!(doc == before)) {
    Restyle(doc);
    SendChange();
  }
  MarkDirty();
  return true;
}

RichCharFormat RichField::GetSelectionCharFormat() const {
  return SelectionCharFormat(GetDocument(), GetRichSelection());
}

bool RichField::SetSelectionCharFormat(const RichCharFormat& format) {
  rtf::Document doc = GetDocument();
  RichSelection sel = GetRichSelection();
  const rtf::Document before = doc;
  rtf::CharFormat f;
  const unsigned long mask = FromRecord(format, doc, f);
  ApplyCharFormat(doc, sel, f, mask);
  // At a caret nothing is restyled, but the tables have to be taken over: the pending format may
  // use a font or colour that FromRecord has just added, and CharTag needs it when the next text
  // is inserted.
  if (sel.start == sel.end) {
    m_insertionFormat = sel.insertionFormat;
    m_fonts = doc.fonts;
    m_colors = doc.colors;
  } else if (!(doc == before)) {
    Restyle(doc);
    SendChange();
  }
  MarkDirty();
  return true;
}

// Changing tags does not alter the text, so GTK reports no change and the event is sent by hand.
// It passes through TryBefore like any other, so the event mask still applies.
void RichField::SendChange() {
  wxCommandEvent ev(wxEVT_TEXT, GetId());
  ev.SetEventObject(this);
  HandleWindowEvent(ev);
}

bool RichField::TryBefore(wxEvent& event) {
  // Returning true ends the processing, so neither this field's handlers nor its parents get the
  // event. It is stopped during a fill and while the mask lacks the change bit.
  if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() == this &&
      (m_filling > 0 || !(m_eventMask & 0x1 /* ENM_CHANGE */)))
    return true;  // swallowed
  return wxTextCtrl::TryBefore(event);
}

bool RichField::PasteAsPlainText() {
  if (!IsEditable()) return false;
  std::string text;
  // A successful Open needs its Close, so no return stands between them.
  if (!wxTheClipboard->Open()) return false;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_str().data();
  }
  wxTheClipboard->Close();
  if (text.empty()) return false;
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Line ends become single newlines: "a\r\nb\rc" turns into "a\nb\nc". In a pair the carriage
    // return is skipped and the newline copied on the next step.
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      clean.push_back('\n');
    } else {
      clean.push_back(text[i]);
    }
  }
  GtkTextBuffer* buf = Buffer();
  // The user action groups deletion and insertion into one edit. The insertion raises insert-text
  // as typing does, so the handlers give the text the caret's format and flatten it in a
  // single-line field.
  gtk_text_buffer_begin_user_action(buf);
  gtk_text_buffer_delete_selection(buf, TRUE, TRUE);
  gtk_text_buffer_insert_interactive_at_cursor(buf, clean.data(), static_cast<gint>(clean.size()), TRUE);
  gtk_text_buffer_end_user_action(buf);
  return true;
}

// Single-line fields: line breaks typed or pasted become spaces (a lone typed one: nothing).
void RichField::OnInsertTextBefore(GtkTextBuffer* buf, void* location, char* text, int len, RichField* self) {
  if (!(self->m_fieldStyle & kSingleLine) || self->m_filling) return;
  const std::string_view s(text, static_cast<std::size_t>(len));
  if (s.find_first_of("\r\n") == std::string_view::npos) return;
  std::string clean;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    clean.push_back(s[i] == '\r' || s[i] == '\n' ? ' ' : s[i]);
  }
  const std::string_view trimmed = str::TrimWhitespace(clean);
  // GTK's insertion is stopped and the cleaned text inserted instead. That raises this signal
  // again, but the text now has no line break and passes the check above, so the recursion ends.
  // "a\r\nb" becomes "a b", while a lone line break becomes a space, trims to nothing and is
  // dropped.
  g_signal_stop_emission_by_name(buf, "insert-text");
  if (trimmed.empty()) return;
  gtk_text_buffer_insert(buf, static_cast<GtkTextIter*>(location), clean.data(), static_cast<gint>(clean.size()));
}

// Typed and pasted text takes the caret's character and paragraph format.
void RichField::OnInsertTextAfter(GtkTextBuffer* buf, void* location, char* text, int len, RichField* self) {
  if (self->m_filling) return;
  GtkTextIter* end = static_cast<GtkTextIter*>(location);
  const gint endOff = gtk_text_iter_get_offset(end);
  // The iterator now stands after the new text, so the start is found by counting back in
  // characters, not bytes.
  const gint startOff = endOff - static_cast<gint>(g_utf8_strlen(text, len));
  GtkTextIter start, probe;
  gtk_text_buffer_get_iter_at_offset(buf, &start, startOff);
  const bool atLineStart = gtk_text_iter_starts_line(&start);
  // The format: the insertion format, else the character before, else the one after.
  const TagInfo* ci = nullptr;
  const TagInfo* pi = nullptr;
  // At the start of a line the character before is the previous paragraph's newline, whose format
  // belongs to that paragraph, so the character after is asked instead. At the end of the buffer
  // there is none, and the kept final formats are used.
  if (!atLineStart) {
    probe = start;
    gtk_text_iter_backward_char(&probe);
    ci = self->InfoAt(&probe, false);
    pi = self->InfoAt(&probe, true);
  } else if (!gtk_text_iter_is_end(end)) {
    ci = self->InfoAt(end, false);
    pi = self->InfoAt(end, true);
  }
  rtf::CharFormat cf = ci ? ci->chars : self->m_finalMark;
  if (self->m_insertionFormat) cf = *self->m_insertionFormat;
  rtf::ParaFormat pf = pi ? pi->para : (gtk_text_iter_is_end(end) ? self->m_finalPara : rtf::ParaFormat{});
  ++self->m_restyling;
  GtkTextIter e = *end;
  // Text inserted inside a tagged range inherits that range's tags. They come off first, or a
  // character could carry two character formats.
  gtk_text_buffer_remove_all_tags(buf, &start, &e);
  gtk_text_buffer_apply_tag(buf, self->CharTag(cf), &start, &e);
  if (GtkTextTag* pt = self->ParaTag(pf)) gtk_text_buffer_apply_tag(buf, pt, &start, &e);
  --self->m_restyling;
  // Text added at the end hands its paragraph format on. After a line break there, the new empty
  // last paragraph has no character to hold it, and GetDocument reads it from m_finalPara.
  if (gtk_text_iter_is_end(&e)) self->m_finalPara = pf;
  gtk_text_buffer_get_iter_at_offset(buf, end, endOff);  // revalidated for later handlers
}

// Two paragraphs joined: the line takes the format of its first character.
void RichField::OnDeleteRangeAfter(GtkTextBuffer* buf, void* start, void*, RichField* self) {
  if (self->m_filling) return;
  GtkTextIter a = *static_cast<GtkTextIter*>(start), b;
  gtk_text_iter_set_line_offset(&a, 0);
  b = a;
  // At a line's end, forward_to_line_end would run on to the end of the next line, hence the
  // check. The step after it takes in the newline, which carries the paragraph tag too.
  if (!gtk_text_iter_ends_line(&b)) gtk_text_iter_forward_to_line_end(&b);
  if (!gtk_text_iter_is_end(&b)) gtk_text_iter_forward_char(&b);
  // Deleting the break between a centred "ab" and a left-aligned "cd" leaves "abcd" centred.
  // Character tags are not touched.
  const TagInfo* pi = self->InfoAt(&a, true);
  const rtf::ParaFormat pf = pi ? pi->para : rtf::ParaFormat{};
  ++self->m_restyling;
  for (auto& [tag, info] : self->m_tagInfo)
    if (info.paragraph) gtk_text_buffer_remove_tag(buf, tag, &a, &b);
  if (GtkTextTag* pt = self->ParaTag(pf)) gtk_text_buffer_apply_tag(buf, pt, &a, &b);
  --self->m_restyling;
}

// One character format and one paragraph format per character, also after GTK's own pastes and
// drags inside the field, which copy tags.
void RichField::OnApplyTagAfter(GtkTextBuffer* buf, GtkTextTag* tag, void* start, void* end, RichField* self) {
  // The field's own code already applies one tag of each kind, so only tags applied by others need
  // sorting out.
  if (self->m_restyling) return;
  auto it = self->m_tagInfo.find(tag);
  if (it == self->m_tagInfo.end()) return;
  const bool paragraph = it->second.paragraph;
  const gint s = gtk_text_iter_get_offset(static_cast<GtkTextIter*>(start));
  const gint e = gtk_text_iter_get_offset(static_cast<GtkTextIter*>(end));
  GtkTextIter a, b;
  ++self->m_restyling;
  for (auto& [other, info] : self->m_tagInfo) {
    // The tag just applied wins over others of its kind; a character tag does not displace a
    // paragraph tag, or the reverse.
    if (other == tag || info.paragraph != paragraph) continue;
    gtk_text_buffer_get_iter_at_offset(buf, &a, s);
    gtk_text_buffer_get_iter_at_offset(buf, &b, e);
    gtk_text_buffer_remove_tag(buf, other, &a, &b);
  }
  --self->m_restyling;
}

void RichField::OnMarkSet(GtkTextBuffer* buf, void*, void* mark, RichField* self) {
  // Setting either end of the selection raises this signal, but only the insert mark counts. Marks
  // carried along by inserted text do not raise it, so a pending format lasts while the user
  // types.
  if (mark == gtk_text_buffer_get_insert(buf)) self->m_insertionFormat.reset();
}

void RichField::OnPasteClipboard(GtkTextView* view, RichField* self) {
  if (!(self->m_fieldStyle & kPlainTextPaste)) return;
  // Stops GTK's own paste, which could bring tags along; without the stop the text would be pasted
  // twice.
  g_signal_stop_emission_by_name(view, "paste-clipboard");
  self->PasteAsPlainText();
}

// Bullets of bulleted paragraphs, drawn in their left margin.
int RichField::OnDrawAfter(void* widget, void* crp, RichField* self) {
  GtkTextView* view = GTK_TEXT_VIEW(widget);
  cairo_t* cr = static_cast<cairo_t*>(crp);
  GtkTextBuffer* buf = gtk_text_view_get_buffer(view);
  GdkRectangle visible;
  gtk_text_view_get_visible_rect(view, &visible);
  GtkTextIter line;
  int top = 0;
  // Starts at the first visible line and ends below the last, so the cost depends on what is
  // shown, not on the length of the text.
  gtk_text_view_get_line_at_y(view, &line, visible.y, &top);
  const double scale = marnik::dlu::DisplayScale();
  GdkRGBA color;
  gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(view)), GTK_STATE_FLAG_NORMAL, &color);
  for (;;) {
    int y = 0, height = 0;
    gtk_text_view_get_line_yrange(view, &line, &y, &height);
    if (y > visible.y + visible.height) break;
    const TagInfo* pi = self->InfoAt(&line, true);
    const bool lastEmpty = gtk_text_iter_is_end(&line) && gtk_text_iter_starts_line(&line);
    const bool bullet = pi ? pi->para.bullet : (lastEmpty && self->m_finalPara.bullet);
    if (bullet) {
      const TagInfo* ci = self->InfoAt(&line, false);
      const double points = (ci ? ci->chars.size : self->m_finalMark.size) / 2.0 * scale;
      GdkRectangle loc;
      gtk_text_view_get_iter_location(view, &line, &loc);
      int wx = 0, wy = 0;
      // The iterator's place is in buffer coordinates, which do not move with scrolling, while
      // cairo draws in the widget's.
      gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, loc.x, loc.y, &wx, &wy);
      PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(view), "\xE2\x80\xA2");
      PangoFontDescription* fd = pango_font_description_from_string("Sans");
      pango_font_description_set_size(fd, static_cast<gint>(points * PANGO_SCALE));
      pango_layout_set_font_description(layout, fd);
      int lw = 0, lh = 0;
      pango_layout_get_pixel_size(layout, &lw, &lh);
      // The bullet stands on the line's first character: a taller run later in the line lowers both.
      gdk_cairo_set_source_rgba(cr, &color);
      // Centres the bullet in the gap left of the text: at scale 1, with the text at x = 40 and a
      // bullet 6 pixels wide, it is drawn at 40 - 16 + 5 = 29.
      cairo_move_to(cr, wx - kBulletMargin * scale + (kBulletMargin * scale - lw) / 2.0, wy + loc.height - lh);
      pango_cairo_show_layout(cr, layout);
      pango_font_description_free(fd);
      g_object_unref(layout);
    }
    if (!gtk_text_iter_forward_line(&line)) break;
  }
  (void)buf;
  // FALSE lets the remaining draw handlers run.
  return FALSE;
}

// --- the control side of the rich-edit utilities ---

namespace {

// The functions below that take a field ask this first and return false for a null field, one
// without a widget, or one being deleted.
bool Usable(const RichField* f) { return f && f->GetHandle() && !f->IsBeingDeleted(); }

}  // namespace

bool SetFormattedText(RichField* field, std::string_view rtf) { return Usable(field) && field->SetFormattedText(rtf); }

bool SetFormattedTextWithDefault(RichField* field, std::string_view text) {
  return Usable(field) && field->SetFormattedTextWithDefault(text);
}

bool GetFormattedText(RichField* field, std::string& out) {
  // The output string is left as it was here, whereas an empty field clears it.
  if (!Usable(field)) return false;
  return field->GetFormattedText(out);
}

bool IsFormatSet(RichField* field, unsigned long value, int formatType) {
  return Usable(field) && field->IsFormatSet(value, formatType);
}

bool ToggleFormat(RichField* field, unsigned long value, int formatType) {
  return Usable(field) && field->ToggleFormat(value, formatType);
}

bool SetDefaultEventMask(RichField* field) {
  if (!Usable(field)) return false;
  field->SetEventMask(DEFAULT_EVENT_MASK);
  return true;
}

namespace {

// A field that is never shown, destroyed with the object.
class HiddenField {
 public:
  explicit HiddenField(wxWindow* parent) : m_field(new RichField(parent, wxID_ANY)) { m_field->Hide(); }
  // Destroy also takes the field from its parent, so the parent does not delete it again. Copying
  // is ruled out because two copies would destroy it twice.
  ~HiddenField() { m_field->Destroy(); }
  HiddenField(const HiddenField&) = delete;
  HiddenField& operator=(const HiddenField&) = delete;
  RichField* operator->() { return m_field; }

 private:
  RichField* m_field;  // owned by its parent until Destroy
};

}  // namespace

bool CompareRTF(const std::string& a, const std::string& b, wxWindow* parent) {
  if (a.empty() || b.empty() || !parent) return a == b;
  HiddenField field(parent);
  std::string na, nb;
  // Both texts are loaded and written out again by the same field, so differences in how the RTF
  // is written drop out. The order matters: a's result must be read before b replaces the content.
  // If a step fails, or a text leaves the field empty, the original strings are compared.
  if (field->SetFormattedTextWithDefault(a) && field->GetFormattedText(na) && field->SetFormattedTextWithDefault(b) &&
      field->GetFormattedText(nb))
    return na == nb;
  return a == b;
}

void ConvertRTFToPlainText(std::string& text, wxWindow* parent) {
  if (!parent) return;
  HiddenField field(parent);
  // Text that cannot be loaded is left unchanged, as it is without a parent.
  if (field->SetFormattedTextWithDefault(text)) text = field->GetPlainText();
}
