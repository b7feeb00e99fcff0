// Word documents (.doc, .docx) to RTF through LibreOffice, run headless as a child process: an
// argument vector (never a shell), a throw-away profile with macros off, a copy of the document and
// the output only inside a work folder that the converter makes in the caller's folder and removes
// again, and a time-out after which the whole process group is killed.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace office {

enum class ConvertStatus {
  Converted,  // rtf holds the document's RTF
  Missing,    // no LibreOffice program: the caller offers RTF and plain text only
  Failed,     // the document could not be read or converted (message says why)
  TimedOut,   // LibreOffice did not finish in time and was killed
};

struct ConvertResult {
  ConvertStatus status = ConvertStatus::Failed;
  std::string rtf;
  std::string message;  // what went wrong, with LibreOffice's own output when it gave some
};

struct ConvertOptions {
  // The program to run; empty: FindOfficeProgram().
  std::string program;
  std::chrono::milliseconds timeout{std::chrono::seconds(120)};
  // Documents and RTF results larger than this are refused.
  std::size_t maxBytes = 64u * 1024 * 1024;
};

// The installed LibreOffice program (the first of the system's fixed places that is an executable
// regular file); empty when there is none. PATH is not searched.
std::string FindOfficeProgram();

// True for the extensions (without the point, any case) that go through LibreOffice: doc, docx, wps.
bool IsOfficeDocumentExtension(std::string_view extension);

// Converts the document at csPath to RTF. csWorkParent is the folder (the document's temp folder)
// in which the converter makes and afterwards removes its own work folder; nothing is written
// anywhere else, beside the document neither.
ConvertResult ConvertToRtf(const std::string& csPath, const std::string& csWorkParent,
                           const ConvertOptions& options = {});

// The argument vector ConvertToRtf runs (exposed for the tests): program, the profile URL option,
// --headless, --norestore, --convert-to rtf, --outdir, the output folder, the input file.
std::vector<std::string> ConversionArguments(const std::string& csProgram, const std::string& csProfileFolder,
                                             const std::string& csOutFolder, const std::string& csInput);

// "file://" and the absolute path, percent-encoded except for unreserved characters and "/".
std::string FileUrl(const std::string& csAbsolutePath);

}  // namespace office
