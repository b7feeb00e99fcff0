/*
 * Turns the current quiz into paper or a PDF through WebKit's print operation. StartPrint settles
 * the save state, writes the print page and starts loading it; the dialog and the PDF can follow
 * once that page has loaded. ShowPrintDialog and PrintToPDF both get their operation from
 * NewPrintOperation, which ties a PrintJob to it that carries the caller's handler and the failure
 * flag from signal to signal. The job lives as long as the operation, so giving up the last
 * reference to the operation frees both.
 */
#include "shell/QuizPrint.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <utility>

#include "services/StringIds.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizHTMLView.h"
#include "shell/ShellDialogs.h"

namespace {

// One print operation from its start to its "finished" signal; owns its reference to the operation.
struct PrintJob {
  WebKitPrintOperation* pOperation = nullptr;
  CQuizPrint::FinishedHandler fnFinished;
  bool bFailed = false;

  // WebKit follows "failed" with "finished", so the failure is just noted here and reported by
  // OnFinished.
  static void OnFailed(WebKitPrintOperation* /*op*/, GError* pError, gpointer pData) {
    static_cast<PrintJob*>(pData)->bFailed = true;
    TRACE(TRACE_ERROR, "CQuizPrint::OnFailed() - %s\n", pError && pError->message ? pError->message : "");
  }
  static void OnFinished(WebKitPrintOperation* /*op*/, gpointer pData) {
    auto* job = static_cast<PrintJob*>(pData);
    TRACE(TRACE_INFO, "CQuizPrint::OnFinished() - %s\n", job->bFailed ? "failed" : "printed");
    // The handler and the outcome are taken out first, because the unref below can destroy the job
    // they are stored in.
    const FinishedHandler fn = std::move(job->fnFinished);
    const bool bPrinted = !job->bFailed;
    g_object_unref(job->pOperation);  // the emission holds its own reference; this deletes the job
    if (fn) fn(bPrinted);
  }
  using FinishedHandler = CQuizPrint::FinishedHandler;
};

// A print operation on the view's web view whose signals go to a new job (deleted with the operation).
WebKitPrintOperation* NewPrintOperation(CQuizHTMLView& view, CQuizPrint::FinishedHandler fnFinished) {
  wxWebView* pWebView = view.GetWebView();
  // With nothing loaded yet there is no page to print. Returning here also drops fnFinished
  // uncalled.
  if (!pWebView || view.GetLoadCount() == 0 || !pWebView->GetNativeBackend()) return nullptr;
  WebKitPrintOperation* op = webkit_print_operation_new(WEBKIT_WEB_VIEW(pWebView->GetNativeBackend()));
  auto* job = new PrintJob{op, std::move(fnFinished), false};
  g_signal_connect(op, "failed", G_CALLBACK(&PrintJob::OnFailed), job);
  // The job is the closure's data and goes with the closure, which covers both an operation that
  // finished and one released without printing.
  g_signal_connect_data(
      op, "finished", G_CALLBACK(&PrintJob::OnFinished), job,
      [](gpointer pData, GClosure*) { delete static_cast<PrintJob*>(pData); }, GConnectFlags(0));
  return op;
}

void ShowPrintError(wxWindow* pParent, const CQuizPrint::MessageHandler& fnMessage, unsigned int id,
                    const char* fallback) {
  const std::string csText = LoadStringWithDefault(id, fallback);
  if (fnMessage)
    fnMessage(csText, shell::MB_OK | shell::MB_ICONERROR);
  else
    shell::ShowMessageBox(pParent, csText, shell::MB_OK | shell::MB_ICONERROR);
}

}  // namespace

CQuizPrint::StartResult CQuizPrint::StartPrint(CPellowenDoc* pDoc, CQuizHTMLView* pPrintView, wxWindow* pParent,
                                               const MessageHandler& fnMessage) {
  TRACE(TRACE_INFO, "CQuizPrint::StartPrint()\n");
  if (!pDoc || !pDoc->SaveModified()) return StartResult::kStopped;
  // SaveModified can succeed and still leave the quiz modified; the print page is then not
  // written.
  if (pDoc->IsModified()) {
    ShowPrintError(pParent, fnMessage, IDS_SAVE_BEFORE_PRINTING, "You must save the document before printing.");
    return StartResult::kUnsaved;
  }
  const std::string csPath = pDoc->GetHTMLFilePath(CPellowenDoc::kPagePrint);
  // The order matters: the file has to exist before the view is sent to it, and a failed step
  // skips the rest and ends in the print-failed message.
  if (!csPath.empty() && pPrintView && pDoc->SaveAsHTML(csPath, CPellowenDoc::kPagePrint, false) &&
      pPrintView->NavigateQuizPage(csPath))
    return StartResult::kLoading;
  TRACE(TRACE_ERROR, "CQuizPrint::StartPrint() - print failed.\n");
  ShowPrintError(pParent, fnMessage, IDS_PRINT_FAILED, "");
  return StartResult::kPageFailed;
}

bool CQuizPrint::ShowPrintDialog(CQuizHTMLView& view, wxWindow* pParent, FinishedHandler fnFinished) {
  TRACE(TRACE_INFO, "CQuizPrint::ShowPrintDialog()\n");
  WebKitPrintOperation* op = NewPrintOperation(view, std::move(fnFinished));
  if (!op) {
    TRACE(TRACE_ERROR, "CQuizPrint::ShowPrintDialog() - the print view holds no page\n");
    return false;
  }
  GtkWindow* pWindow = nullptr;
  // Without a GTK top-level window the dialog simply gets no parent.
  if (wxWindow* pTop = pParent ? wxGetTopLevelParent(pParent) : nullptr)
    if (pTop->GetHandle() && GTK_IS_WINDOW(pTop->GetHandle())) pWindow = GTK_WINDOW(pTop->GetHandle());
  if (webkit_print_operation_run_dialog(op, pWindow) != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    g_object_unref(op);  // nothing was printed: no "finished" follows
    return false;
  }
  return true;
}

bool CQuizPrint::PrintToPDF(CQuizHTMLView& view, const std::string& csPdfPath, FinishedHandler fnFinished) {
  TRACE(TRACE_INFO, "CQuizPrint::PrintToPDF() - '%s'\n", csPdfPath);
  // Converted before the operation is made, so a bad path leaves no operation to release.
  gchar* pszURI = g_filename_to_uri(csPdfPath.c_str(), nullptr, nullptr);  // null for a relative path
  if (!pszURI) return false;
  WebKitPrintOperation* op = NewPrintOperation(view, std::move(fnFinished));
  if (!op) {
    g_free(pszURI);
    return false;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, pszURI);
  g_free(pszURI);
  webkit_print_operation_set_print_settings(op, settings);
  // The operation keeps its own reference to the settings.
  g_object_unref(settings);
  webkit_print_operation_print(op);
  // The reference to op is now left to OnFinished, which releases it when printing ends.
  return true;
}
