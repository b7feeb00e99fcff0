// Printing the quiz (the editing view's Print command, 57607). Print: only a saved quiz (message 123,
// "You must save the document before printing."); "Quiz_Print.htm" into the print view, then the GTK
// print dialog (WebKit's print dialog, which offers no preview button); message 114 ("Unable to print the quiz because
// of an internal error.") when the page cannot be made.
//
// The command runs in two steps, because the page loads asynchronously:
//   1. OnFilePrint: CQuizPrint::StartPrint(pDoc, m_pPrintView, this); on kLoading set m_bPrintPending.
//   2. OnPrintNavigateComplete (EVT_PRINT_NAVIGATE_COMPLETE, posted by the print view to its parent when
//      the page has loaded): when m_bPrintPending, CQuizPrint::ShowPrintDialog(*m_pPrintView, this) and
//      clear m_bPrintPending; then the status bar's idle text.
// Printing goes through WebKit's print operation on the print view's web view. Once the dialog has
// closed with Print, the pages are made and sent on asynchronously; fnFinished (optional) is called
// with the outcome when that ends, so whatever it uses must outlive the print job.
#pragma once

#include <functional>
#include <string>

class CPellowenDoc;
class CQuizHTMLView;
class wxWindow;

class CQuizPrint {
 public:
  enum class StartResult {
    kStopped,     // no document, or the save prompt was cancelled or the save failed
    kUnsaved,     // the quiz is still modified: message 123 was shown
    kPageFailed,  // the print page could not be written or shown: message 114 was shown
    kLoading,     // the print page is loading into the print view
  };
  using FinishedHandler = std::function<void(bool bPrinted)>;
  // Shows a message with the message box flags (shell::ShowMessageBox when empty).
  using MessageHandler = std::function<void(const std::string& csText, long nFlags)>;

  // Step 1 of Print: the document's save prompt (CPellowenDoc::SaveModified); a quiz still modified
  // after it gets message 123; otherwise the print page (CPellowenDoc::GetHTMLFilePath(kPagePrint))
  // is written and loaded into pPrintView. Message boxes are owned by pParent (may be null), or go to
  // fnMessage when one is given.
  static StartResult StartPrint(CPellowenDoc* pDoc, CQuizHTMLView* pPrintView, wxWindow* pParent,
                                const MessageHandler& fnMessage = {});

  // Step 2: the GTK print dialog for the page the print view holds, over the
  // top-level window of pParent. True when the user chose Print and printing has started; false when
  // the dialog was cancelled or the view holds no page (fnFinished is then not called).
  static bool ShowPrintDialog(CQuizHTMLView& view, wxWindow* pParent, FinishedHandler fnFinished = {});

  // Prints the page the print view holds without a dialog, as a PDF file at the absolute path
  // csPdfPath (GTK's "Print to File" printer). True when printing has started; fnFinished is called
  // with the outcome when it ends.
  static bool PrintToPDF(CQuizHTMLView& view, const std::string& csPdfPath, FinishedHandler fnFinished);
};
