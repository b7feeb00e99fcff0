// wx data objects of the question clipboard and drag formats.
#include "editview/QuestionDataObject.h"

#include <wx/clipbrd.h>

#include "services/Trace.h"

namespace clipboard {

namespace {

// SetData copies the bytes, so the string may go away after the call.
std::unique_ptr<wxCustomDataObject> Custom(const wxDataFormat& format, const std::string& bytes) {
  auto object = std::make_unique<wxCustomDataObject>(format);
  object->SetData(bytes.size(), bytes.data());
  return object;
}

// The length is passed explicitly, so zero bytes inside the data survive. An object without data
// gives an empty string.
std::string BytesOf(const wxCustomDataObject& object) {
  if (object.GetSize() == 0 || object.GetData() == nullptr) return {};
  return std::string(static_cast<const char*>(object.GetData()), object.GetSize());
}

void AddTaggedText(wxDataObjectComposite& composite, const QuestionForms& forms) {
  // The composite takes ownership of what is added and deletes it, hence the release().
  composite.Add(Custom(RtfDataFormat(), forms.csRTF).release());
  composite.Add(new wxTextDataObject(wxString::FromUTF8(forms.csText)));
}

// Reads one custom format from the open clipboard; nullopt when absent, empty or too long.
std::optional<std::string> ReadCustom(const wxDataFormat& format) {
  // The caller must hold the clipboard open, as ReadClipboardContent does with its locker.
  if (!wxTheClipboard->IsSupported(format)) return std::nullopt;
  wxCustomDataObject object(format);
  if (!wxTheClipboard->GetData(object)) return std::nullopt;
  // Checked before the bytes are copied into a string. A form of exactly kMaxPastedBytes still
  // passes.
  if (object.GetSize() > kMaxPastedBytes) {
    TRACE(TRACE_WARNING, "clipboard::ReadCustom() - refused %d bytes \n", static_cast<long long>(object.GetSize()));
    return std::nullopt;
  }
  return BytesOf(object);
}

std::optional<std::string> ReadText() {
  if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)) return std::nullopt;
  wxTextDataObject object;
  if (!wxTheClipboard->GetData(object)) return std::nullopt;
  // The limit counts UTF-8 bytes, not characters: 1000 letters "é" count as 2000.
  std::string text(object.GetText().utf8_str());
  if (text.size() > kMaxPastedBytes) return std::nullopt;
  return text;
}

}  // namespace

wxDataFormat QuestionDataFormat() { return wxDataFormat(wxString::FromUTF8(kQuestionMimeType)); }
wxDataFormat RtfDataFormat() { return wxDataFormat(wxString::FromUTF8(kRtfMimeType)); }
wxDataFormat UriListDataFormat() { return wxDataFormat(wxString::FromUTF8(kUriListMimeType)); }

std::unique_ptr<wxDataObjectComposite> MakeQuestionDataObject(const QuestionForms& forms) {
  auto composite = std::make_unique<wxDataObjectComposite>();
  // The clipboard gets the bare XML, while MakeQuestionDragObject wraps it with
  // MakeQuestionDragText.
  composite->Add(Custom(QuestionDataFormat(), forms.csXML).release(), /*preferred=*/true);
  AddTaggedText(*composite, forms);
  return composite;
}

std::unique_ptr<wxDataObjectComposite> MakeQuestionDragObject(const QuestionForms& forms, bool bWithTaggedText) {
  auto composite = std::make_unique<wxDataObjectComposite>();
  // A dragged question and a dragged image path share this format. The wrapping lets
  // IsQuestionDrag tell them apart at the drop.
  composite->Add(Custom(QuestionDataFormat(), MakeQuestionDragText(forms.csXML)).release(), /*preferred=*/true);
  if (bWithTaggedText) AddTaggedText(*composite, forms);
  return composite;
}

std::unique_ptr<wxDataObject> MakeImageDragObject(const std::string& csPath) {
  // The path goes out unmarked, and GetKind reads data that is not a question drag as a path.
  return Custom(QuestionDataFormat(), csPath);
}

bool PutQuestionOnClipboard(const QuestionForms& forms) {
  // The locker closes the clipboard again on every return.
  wxClipboardLocker lock;
  if (!lock) {
    TRACE(TRACE_ERROR, "clipboard::PutQuestionOnClipboard() - the clipboard cannot be opened \n");
    return false;
  }
  // The clipboard takes over the object, hence the release(). The result is SetData's own, so
  // false can also mean that the open clipboard refused the data.
  return wxTheClipboard->SetData(MakeQuestionDataObject(forms).release());
}

bool IsTextOnClipboard() {
  wxClipboardLocker lock;
  if (!lock) return false;
  return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
}

bool IsQuestionOnClipboard() {
  ClipboardContent content;
  {
    // The inner block must close the clipboard before ReadClipboardContent opens it for itself.
    // The private format settles the answer at once, and only without it are the forms read and
    // examined.
    wxClipboardLocker lock;
    if (!lock) return false;
    if (wxTheClipboard->IsSupported(QuestionDataFormat())) return true;
  }
  return ReadClipboardContent(content) && IsQuestionContent(content);
}

bool ReadClipboardContent(ClipboardContent& content) {
  // Emptied first, so that a failed open does not leave the content of an earlier read behind.
  content = ClipboardContent{};
  wxClipboardLocker lock;
  if (!lock) {
    TRACE(TRACE_ERROR, "clipboard::ReadClipboardContent() - the clipboard cannot be opened \n");
    return false;
  }
  // The three forms are read independently: one that is absent or too long does not keep the
  // others out.
  content.question = ReadCustom(QuestionDataFormat());
  content.rtf = ReadCustom(RtfDataFormat());
  content.text = ReadText();
  return true;
}

// The composite owns both objects. The plain pointers are kept only to reach their bytes after a
// drop and stay valid as long as this object lives.
CQuestionDropData::CQuestionDropData()
    : m_pQuestion(new wxCustomDataObject(QuestionDataFormat())),
      m_pUriList(new wxCustomDataObject(UriListDataFormat())) {
  Add(m_pQuestion, /*preferred=*/true);
  Add(m_pUriList);
}

CQuestionDropData::Kind CQuestionDropData::GetKind() const {
  // A drop fills only the object of the format received, and the other may still hold bytes of an
  // earlier drop. The kind therefore goes by the format, not by which object has data.
  const wxDataFormat received = GetReceivedFormat();
  if (received == QuestionDataFormat()) {
    const std::string bytes = BytesOf(*m_pQuestion);
    if (bytes.empty() || bytes.size() > kMaxPastedBytes) return Kind::None;
    return IsQuestionDrag(bytes) ? Kind::Question : Kind::ImagePath;
  }
  if (received == UriListDataFormat()) return GetPath().empty() ? Kind::None : Kind::File;
  return Kind::None;
}

std::string CQuestionDropData::GetQuestionXML() const {
  if (GetReceivedFormat() != QuestionDataFormat()) return {};
  const std::string bytes = BytesOf(*m_pQuestion);
  if (bytes.size() > kMaxPastedBytes) return {};
  return QuestionXMLFromDragText(bytes);
}

std::string CQuestionDropData::GetPath() const {
  const wxDataFormat received = GetReceivedFormat();
  if (received == UriListDataFormat()) return FirstFileFromUriList(BytesOf(*m_pUriList));
  if (received != QuestionDataFormat()) return {};
  // A question in the private format gives no path. Trailing zero bytes are cut, so "a.png" sent
  // with one terminating zero comes out as five characters.
  std::string bytes = BytesOf(*m_pQuestion);
  if (bytes.size() > kMaxPastedBytes || IsQuestionDrag(bytes)) return {};
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

}  // namespace clipboard
