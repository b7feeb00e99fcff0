// Window tests of printing: the GTK print dialog while it runs, and the text of a printed PDF read
// back through a command.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/PellowenDoc.h"

// The document's own prompts: the save prompt answered with reply (and counted), the errors
// recorded, the custom box cancelled.
class DocPrompts : public CDocumentPrompts {
 public:
  void ShowErrorMessage(const std::string& text) override { errors.push_back(text); }
  int ShowCustomMessageBox(const std::string&, const std::string&, const std::string&, const std::string&,
                           int) override {
    return kCancel;
  }
  int AskSaveChanges(const std::string&) override {
    ++asked;
    return reply;
  }
  int reply = kNo;
  int asked = 0;
  std::vector<std::string> errors;
};

// The standard output of a command (run by the shell; the arguments are the test's own paths).
inline std::string CommandOutput(const std::string& csCommand) {
  std::string out;
  FILE* pipe = popen(csCommand.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << csCommand;
  return out;
}

// The mapped GTK print dialog, or null.
inline GtkWidget* MappedPrintDialog() {
  GtkWidget* dialog = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next)
    if (std::string(G_OBJECT_TYPE_NAME(l->data)) == "GtkPrintUnixDialog" && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
      dialog = GTK_WIDGET(l->data);
  g_list_free(windows);
  return dialog;
}

// While the GTK print dialog runs (its own modal loop): cancels it once it is mapped; with csPng set,
// only once it is drawn and its picture saved there (giving up on the picture after about 25 s).
// Stops looking after about 30 s.
struct PrintDialogCanceller {
  std::string csPng;
  bool bSeen = false;
  bool bSaved = false;
  int iTicks = 0;
  int iDrawnTicks = 0;

  void Start() { g_timeout_add(50, &PrintDialogCanceller::Tick, this); }
  static gboolean Tick(gpointer pData) {
    auto* self = static_cast<PrintDialogCanceller*>(pData);
    if (++self->iTicks > 600) return G_SOURCE_REMOVE;
    GtkWidget* dialog = MappedPrintDialog();
    if (!dialog) return G_SOURCE_CONTINUE;
    self->bSeen = true;
    if (self->csPng.empty()) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      return G_SOURCE_REMOVE;
    }
    GdkWindow* window = gtk_widget_get_window(dialog);
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    bool bDrawn = false;
    if (picture) {
      // drawn once the dialog shows more than its background: look for dark text pixels
      const guchar* px = gdk_pixbuf_get_pixels(picture);
      const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
      for (int y = 0; y < gdk_pixbuf_get_height(picture) && !bDrawn; ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(picture) && !bDrawn; ++x) bDrawn = px[y * stride + x * channels] < 80;
      // a few more ticks after the first text, so the printer list has filled in
      if (bDrawn && ++self->iDrawnTicks >= 20)
        self->bSaved = gdk_pixbuf_save(picture, self->csPng.c_str(), "png", nullptr, nullptr);
      g_object_unref(picture);
    }
    if (!self->bSaved && self->iTicks < 500) return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
  }
};
