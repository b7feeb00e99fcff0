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
