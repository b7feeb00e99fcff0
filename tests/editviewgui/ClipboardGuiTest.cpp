// Questions through the system clipboard and the drop data object, between two documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "editview/ClipboardFormats.h"
#include "editview/PasteRules.h"
#include "editview/QuestionDataObject.h"
#include "platform/wx/GuiTestSupport.h"
#include "support/QuizFixtures.h"

namespace fs = std::filesystem;
using marnik::gui::PumpUntil;

namespace {

const char* const kTypes[6] = {
    "MultipleChoiceStatic", "MultipleChoiceRandom", "QuestionAndAnswer", "Ordering", "Matching", "Essay"};

// A document of the six question types (the first with an image of its temp folder) and a blank.
void FillSource(CPellowenDoc& doc) {
  const fs::path image = fs::path(doc.GetTempFolder()) / "IMAGE__clip.png";
  fs::copy_file(fs::path(MARNIK_TEST_DATA) / "images" / "small.png", image);
  FillSixTypeQuiz(*doc.GetQuiz(), image.string(), WrapInDefaultHeader("Clipboard quiz"),
                  WrapInDefaultHeader("Copy me"));
  doc.AddQuestion(-1, false);
}

}  // namespace

// Through wxTheClipboard (the X CLIPBOARD selection of the Xvfb server, owned by this process).
TEST(ClipboardGui, EachQuestionTypeRoundTripsBetweenDocumentsInEveryFormat) {
  CPellowenDoc source;
  FillSource(source);
  CPellowenDoc target;
  target.AddQuestion(-1, false);  // the trailing blank of an empty quiz

  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(kTypes[k]);
    clipboard::QuestionForms forms;
    ASSERT_TRUE(clipboard::BuildQuestionForms(source, k, forms));
    ASSERT_TRUE(clipboard::PutQuestionOnClipboard(forms));
    ASSERT_TRUE(PumpUntil([] { return clipboard::IsQuestionOnClipboard(); }));
    EXPECT_TRUE(clipboard::IsTextOnClipboard());

    clipboard::ClipboardContent content;
    ASSERT_TRUE(clipboard::ReadClipboardContent(content));
    ASSERT_TRUE(content.question && content.rtf && content.text);
    EXPECT_EQ(*content.question, forms.csXML);
    EXPECT_EQ(*content.rtf, forms.csRTF);
    EXPECT_EQ(*content.text, forms.csText);

    // The whole object: pasted after the last real question, before the trailing blank.
    const int position = target.GetQuestionCount(true) - 1;
    const int index =
        pasterules::PasteQuestionXML(target, position, clipboard::QuestionXMLFromContent(target, content));
    ASSERT_EQ(index, k);
    clipboard::QuestionForms pasted;
    ASSERT_TRUE(clipboard::BuildQuestionForms(target, index, pasted));
    EXPECT_EQ(CPellowenDoc::GetTypeNameFromXML(pasted.csXML), kTypes[k]);
    EXPECT_EQ(pasted.csRTF, forms.csRTF);
    EXPECT_EQ(pasted.csText, forms.csText);
    if (k == 0) {
      // The image was stored anew in the target's temp folder.
      const std::string path = target.GetQuestion(index)->GetImagePath();
      EXPECT_TRUE(fs::is_regular_file(path)) << path;
      EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), target.GetTempFolder())) << path;
    } else {
      EXPECT_EQ(pasted.csXML, forms.csXML);
    }

    // The tagged RTF alone and the tagged text alone each make a question of the same kind.
    for (int form = 0; form < 2; ++form) {
      clipboard::ClipboardContent one;
      (form == 0 ? one.rtf : one.text) = form == 0 ? *content.rtf : *content.text;
      ASSERT_TRUE(clipboard::IsQuestionContent(one)) << form;
      const std::string xml = clipboard::QuestionXMLFromContent(target, one);
      const std::string type = CPellowenDoc::GetTypeNameFromXML(xml);
      // The tagged text has one multiple-choice tag: both kinds come back as one of them.
      if (k < 2) {
        EXPECT_EQ(type.rfind("MultipleChoice", 0), 0u) << form << ": " << xml;
      } else {
        EXPECT_EQ(type, kTypes[k]) << form << ": " << xml;
      }
    }
  }
  EXPECT_EQ(target.GetQuestionCount(true), 7);
  EXPECT_TRUE(target.GetQuestion(6)->IsBlank());

  // Other programs see the plain form: a native text field pastes the tagged text.
  clipboard::QuestionForms forms;
  ASSERT_TRUE(clipboard::BuildQuestionForms(source, 5, forms));
  ASSERT_TRUE(clipboard::PutQuestionOnClipboard(forms));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Clipboard", wxDefaultPosition, wxSize(520, 200));
  auto* field = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(field, 1, wxEXPAND | wxALL, 8);
  frame->SetSizer(sizer);
  frame->Show();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
  field->Paste();
  ASSERT_TRUE(PumpUntil([&] { return !field->GetValue().empty(); }));
  const std::string shown(field->GetValue().utf8_str());
  EXPECT_NE(shown.find("<ESSAY>"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Z\xC3\xBCrich"), std::string::npos) << shown;
  EXPECT_FALSE(marnik::gui::SaveScreenshot(frame, "ClipboardGui_PastedTaggedText").empty());
  frame->Destroy();

  // Foreign text without a tagged question is no question.
  {
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    wxTheClipboard->SetData(new wxTextDataObject("<Q> no type tag"));
  }
  ASSERT_TRUE(PumpUntil([] { return clipboard::IsTextOnClipboard(); }));
  EXPECT_FALSE(clipboard::IsQuestionOnClipboard());
}

// The drop target's data object, filled as a drop fills it (in process, without a drag).
TEST(ClipboardGui, DropDataTellsQuestionImageAndFile) {
  struct Case {
    wxDataFormat format;
    std::string bytes;
    clipboard::CQuestionDropData::Kind kind;
    std::string xml;
    std::string path;
  };
  using Kind = clipboard::CQuestionDropData::Kind;
  const Case cases[] = {
      {clipboard::QuestionDataFormat(), "Ver6.0<Question Type=\"Essay\"/>", Kind::Question,
       "<Question Type=\"Essay\"/>", ""},
      {clipboard::QuestionDataFormat(), std::string("/tmp/vkt-0/vkt3/IMAGE__1.jpg\0", 29), Kind::ImagePath, "",
       "/tmp/vkt-0/vkt3/IMAGE__1.jpg"},
      {clipboard::UriListDataFormat(), "file:///home/t/My%20Pictures/cat.png\r\nfile:///b.png\r\n", Kind::File, "",
       "/home/t/My Pictures/cat.png"},
      {clipboard::UriListDataFormat(), "https://example.org/cat.png\r\n", Kind::None, "", ""},
      {clipboard::QuestionDataFormat(), "", Kind::None, "", ""},
  };
  for (const Case& c : cases) {
    clipboard::CQuestionDropData data;
    ASSERT_TRUE(data.SetData(c.format, c.bytes.size(), c.bytes.data())) << c.bytes;
    EXPECT_EQ(data.GetKind(), c.kind) << c.bytes;
    EXPECT_EQ(data.GetQuestionXML(), c.xml) << c.bytes;
    EXPECT_EQ(data.GetPath(), c.path) << c.bytes;
  }

  // The drag objects offer the private format first, with the forms behind it.
  clipboard::QuestionForms forms{"<Question Type=\"Essay\"/>", "{\\rtf1 x}", "<Q> x <ESSAY>"};
  std::unique_ptr<wxDataObjectComposite> drag = clipboard::MakeQuestionDragObject(forms, true);
  EXPECT_EQ(drag->GetPreferredFormat(), clipboard::QuestionDataFormat());
  EXPECT_TRUE(drag->IsSupported(clipboard::RtfDataFormat()));
  EXPECT_TRUE(drag->IsSupported(wxDF_UNICODETEXT));
  const std::size_t size = drag->GetDataSize(clipboard::QuestionDataFormat());
  std::string bytes(size, '\0');
  ASSERT_TRUE(drag->GetDataHere(clipboard::QuestionDataFormat(), bytes.data()));
  EXPECT_EQ(bytes, "Ver6.0<Question Type=\"Essay\"/>");
  std::unique_ptr<wxDataObjectComposite> bare = clipboard::MakeQuestionDragObject(forms, false);
  EXPECT_EQ(bare->GetFormatCount(), 1u);
  EXPECT_FALSE(bare->IsSupported(wxDF_UNICODETEXT));
  EXPECT_EQ(clipboard::MakeImageDragObject("/tmp/a.png")->GetPreferredFormat(), clipboard::QuestionDataFormat());
}
