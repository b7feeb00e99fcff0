// Runs one of the program's stylesheets over a quiz document with libxslt, as the export does:
// EXSLT registered, and a transform context that may not write files, create folders or use
// the network. Errors of the parser and of the transform are collected as text.
#pragma once

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace pages {

struct TransformResult {
  bool ok = false;
  std::string html;    // the serialised result
  std::string errors;  // messages of libxml2 and libxslt
};

inline void CollectError(void* ctx, const char* msg, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, msg);
  std::vsnprintf(buf, sizeof buf, msg, ap);
  va_end(ap);
  static_cast<std::string*>(ctx)->append(buf);
}

// Messages of libxml2 and libxslt go to a string while one of these lives.
class ErrorCapture {
 public:
  ErrorCapture() {
    xmlSetGenericErrorFunc(&m_text, CollectError);
    xsltSetGenericErrorFunc(&m_text, CollectError);
  }
  ~ErrorCapture() {
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

inline DocPtr ReadXml(const std::filesystem::path& path) {
  return DocPtr(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
}

inline TransformResult Transform(const std::filesystem::path& stylesheetPath, xmlDocPtr doc) {
  exsltRegisterAll();
  TransformResult result;
  ErrorCapture capture;
  xsltStylesheetPtr sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(stylesheetPath.c_str()));
  if (sheet && doc) {
    xsltTransformContextPtr ctx = xsltNewTransformContext(sheet, doc);
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(prefs, ctx);
    xmlDocPtr out = xsltApplyStylesheetUser(sheet, doc, nullptr, nullptr, nullptr, ctx);
    if (out) {
      xmlChar* bytes = nullptr;
      int len = 0;
      if (xsltSaveResultToString(&bytes, &len, out, sheet) == 0 && bytes) {
        result.html.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(len));
        xmlFree(bytes);
      }
      result.ok = ctx->state == XSLT_STATE_OK && !result.html.empty();
      xmlFreeDoc(out);
    }
    xsltFreeTransformContext(ctx);
    xsltFreeSecurityPrefs(prefs);
  }
  if (sheet) xsltFreeStylesheet(sheet);
  result.errors = capture.text();
  if (!result.errors.empty()) result.ok = false;
  return result;
}

inline TransformResult TransformFile(const std::filesystem::path& stylesheetPath,
                                     const std::filesystem::path& xmlPath) {
  DocPtr doc = ReadXml(xmlPath);
  if (!doc) return {false, "", "cannot read " + xmlPath.string()};
  return Transform(stylesheetPath, doc.get());
}

}  // namespace pages
