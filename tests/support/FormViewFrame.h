// Window tests of the editing view: a frame holding one view over a document and its session, and
// the question fill several of them start from.
#pragma once

#include <string>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "editview/PellowenFormView.h"
#include "platform/wx/GuiTestSupport.h"
#include "questions/QuestionAndAnswer.h"
#include "richtext/RTFCtrlUtilities.h"

// Makes the view over doc and session as the frame's only child, filling the frame.
inline CPellowenFormView* AddFormView(wxFrame* frame, CPellowenDoc& doc, CEditSession& session) {
  auto* view = new CPellowenFormView(frame, doc, session);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->Layout();
  return view;
}

// Shows the frame, runs the view's first update and waits until the frame is on screen.
inline void ShowFormView(wxFrame* frame, CPellowenFormView* view) {
  frame->Show();
  view->OnInitialUpdate();
  marnik::gui::PumpUntil([frame] { return frame->IsShownOnScreen(); });
  marnik::gui::PumpPending();
}

// Destroys a top-level window and waits until it is gone.
inline void DestroyFrame(wxWindow* frame) {
  frame->Destroy();
  marnik::gui::PumpUntil([frame] { return !wxTopLevelWindows.Find(frame); });
}

// n questions "Question <k>" (question and answer), then the views follow.
inline void FillNumberedQuestions(CPellowenDoc& doc, int n) {
  while (doc.GetQuestionCount(true) < n) doc.AddQuestion(-1, false);
  for (int i = 0; i < n; ++i) {
    CQuestionAndAnswer q;
    q.SetText(std::string(DEFAULT_RTF_HEADER) + " Question " + std::to_string(i + 1) + "\\par\r\n}");
    doc.SetQuestion(i, &q);
  }
  doc.UpdateAllViews(nullptr);
  marnik::gui::PumpPending();
}
