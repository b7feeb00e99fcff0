// XSLT over libxslt (with EXSLT): stylesheets come only from the program folder, and a transform
// may not write files, create folders or use the network, and reads files only inside the program
// folder and the folders its caller names. A document's own xml-stylesheet instruction is never
// followed. Parsed stylesheets are cached per path; the cache and the transforms are thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/Xml.h"

namespace xml::xslt {

// The program folder, ending in "/": the folder of the running executable, unless set.
std::string GetProgramFolder();
// Makes folder the program folder (tests); an empty folder goes back to the executable's.
void SetProgramFolder(const std::string& folder);

// True for a plain file name: not empty, no "/", "\" or NUL, not "." or "..", no "..".
bool IsStylesheetName(std::string_view name);
// The full path of the named stylesheet in the program folder; empty when the name is refused or
// the file is not a regular file inside the program folder (a link leading out of it included).
std::string ResolveStylesheet(std::string_view name);

struct TransformResult {
  enum class Failure { None, Stylesheet, Transform, Output };
  bool ok = false;
  Failure failure = Failure::None;
  std::string output;    // the serialised result, UTF-8; empty unless ok
  std::string messages;  // what the parser and the transform reported (also xsl:message)
};

struct TransformOptions {
  // Folders besides the program folder that document() may read from.
  std::vector<std::string> readableFolders;
  // The native page functions of XsltRichText.h; off, the stylesheets use their own templates in
  // their place (slower, the same output).
  bool pageFunctions = true;
};

// Transforms the document with the named stylesheet of the program folder. Failure::Stylesheet
// when the name is refused, the file is missing or does not parse; Failure::Transform when the
// transform reports an error (a refused read or write included), in which case nothing of its
// output is kept; Failure::Output when the result cannot be serialised. The output is UTF-8
// whatever encoding the stylesheet declares. The document is only read (libxslt's node-order index
// aside), so one document must not be transformed by two threads at once.
TransformResult TransformDocument(const Document& doc, std::string_view stylesheetName,
                                  const TransformOptions& options = {});

// Drops every cached stylesheet (stylesheets in use stay valid until their transforms end).
void ClearStylesheetCache();
std::size_t StylesheetCacheSize();

}  // namespace xml::xslt
