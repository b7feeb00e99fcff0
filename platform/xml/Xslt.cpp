// Stylesheet loading, caching and the guarded transform over libxslt.
//
// libxslt loads stylesheets, their includes and document() files through one process-wide loader
// hook; ours delegates to libxslt's own loader with DTD loading, entity substitution and network
// access switched off, refuses a document with a DOCTYPE and, while one of our calls runs on the
// thread, refuses any file outside the folders that call allows.
#include "platform/xml/Xslt.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/xml/CanonicalPath.h"
#include "platform/xml/XsltRichText.h"

namespace xml::xslt {

namespace {

// ---------------------------------------------------------------------------------------------
// Folders

std::mutex g_folderMutex;
// Guarded by g_folderMutex. Empty means no override; otherwise it ends in "/".
std::string g_programFolderOverride;

// An empty folder stays empty, so clearing the override does not turn it into the root folder "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// readlink writes no terminating NUL, so the string is built from the returned length. The final
// slash is kept because callers append a file name directly: /opt/app/tool gives /opt/app/. A
// failed call gives an empty string.
std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when path (existing) lies inside one of the folders.
bool InsideAny(const std::string& path, const std::vector<std::string>& folders) {
  // A path that cannot be resolved counts as outside, and a folder that cannot be resolved below
  // matches nothing.
  const std::string real = CanonicalPath(path);
  if (real.empty()) return false;
  for (const std::string& folder : folders) {
    const std::string base = CanonicalPath(folder);
    if (base.empty()) continue;
    // The trailing slash keeps sibling folders apart: base /srv/app gives the prefix /srv/app/,
    // which /srv/app2/a.xslt does not begin with. The root already ends in a slash. The size check
    // below leaves out the folder itself.
    const std::string prefix = base == "/" ? base : base + "/";
    if (real.compare(0, prefix.size(), prefix) == 0 && real.size() > prefix.size()) return true;
  }
  return false;
}

// The local path a URI names; empty for another scheme or a URI that does not parse as one.
std::string LocalPath(const char* uri) {
  if (uri == nullptr) return {};
  xmlURIPtr parsed = xmlParseURI(uri);
  if (parsed == nullptr) return std::string(uri);  // not a URI (a plain path with spaces)
  std::string path;
  if (parsed->scheme == nullptr ||
      xmlStrEqual(reinterpret_cast<const xmlChar*>(parsed->scheme), reinterpret_cast<const xmlChar*>("file"))) {
    if (parsed->path != nullptr) path = parsed->path;
  }
  xmlFreeURI(parsed);
  return path;
}

// ---------------------------------------------------------------------------------------------
// What the current call on this thread allows, and where its messages go

struct CallPolicy {
  std::string programFolder;          // stylesheets and their includes come from here only
  std::vector<std::string> readable;  // folders document() may read from
  // Not owned: it points at the messages of the result being built.
  std::string* messages = nullptr;
  bool xmlError = false;                                  // libxml2 reported an error (not a warning)
  bool refused = false;                                   // the loader refused a file
  std::vector<std::string>* loadedStylesheets = nullptr;  // files a stylesheet parse read
};

// Null while no call runs on the thread. It points at a local of TransformDocument, so it is valid
// only as long as the MessageScope that set it.
thread_local CallPolicy* t_policy = nullptr;

void AppendMessage(std::string* out, const char* msg, va_list ap) {
  if (out == nullptr) return;
  // One message is cut at 2047 bytes.
  char buf[2048];
  std::vsnprintf(buf, sizeof buf, msg, ap);
  out->append(buf);
}

void CollectGeneric(void* ctx, const char* msg, ...) {
  va_list ap;
  va_start(ap, msg);
  AppendMessage(static_cast<std::string*>(ctx), msg, ap);
  va_end(ap);
}

// A warning only adds its text. An error or fatal error also sets xmlError, which makes
// TransformDocument fail the call even when a result tree was produced.
void CollectStructured(void* ctx, xmlErrorPtr error) {
  if (error == nullptr) return;
  auto* policy = static_cast<CallPolicy*>(ctx);
  if (policy == nullptr) return;
  if (error->level >= XML_ERR_ERROR) policy->xmlError = true;
  if (policy->messages != nullptr && error->message != nullptr) {
    if (error->file != nullptr) policy->messages->append(error->file).append(": ");
    policy->messages->append(error->message);
  }
}

// Routes libxml2's messages of this thread (and libxslt's generic ones) into the policy while it
// lives, and puts the previous handlers back afterwards.
class MessageScope {
 public:
  // The handlers receive pointers into the policy, so the policy and its message string must
  // outlive this object. The previous policy is kept as well, which lets scopes nest like a stack.
  explicit MessageScope(CallPolicy& policy) : m_prevPolicy(t_policy) {
    t_policy = &policy;
    m_prevGeneric = xmlGenericError;
    m_prevGenericCtx = xmlGenericErrorContext;
    m_prevStructured = xmlStructuredError;
    m_prevStructuredCtx = xmlStructuredErrorContext;
    xmlSetGenericErrorFunc(policy.messages, CollectGeneric);
    xmlSetStructuredErrorFunc(&policy, CollectStructured);
  }
  ~MessageScope() {
    xmlSetStructuredErrorFunc(m_prevStructuredCtx, m_prevStructured);
    xmlSetGenericErrorFunc(m_prevGenericCtx, m_prevGeneric);
    t_policy = m_prevPolicy;
  }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  CallPolicy* m_prevPolicy;
  xmlGenericErrorFunc m_prevGeneric;
  void* m_prevGenericCtx;
  xmlStructuredErrorFunc m_prevStructured;
  void* m_prevStructuredCtx;
};

// ---------------------------------------------------------------------------------------------
// Loader and security checks

xsltDocLoaderFunc g_libxsltLoader = nullptr;

// Stylesheets with their includes and imports must lie in the program folder, while document()
// files may lie in any readable folder. Without a policy on the thread the folder check is
// skipped, but the option changes and the DOCTYPE refusal still apply, since the hook serves the
// whole process. Returning null tells libxslt that the load failed; the refused flag is what lets
// TransformDocument notice it later.
xmlDocPtr GuardedLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type) {
  if (t_policy != nullptr) {
    const std::string path = LocalPath(reinterpret_cast<const char*>(uri));
    const bool allowed =
        type == XSLT_LOAD_DOCUMENT ? InsideAny(path, t_policy->readable) : InsideAny(path, {t_policy->programFolder});
    if (path.empty() || !allowed) {
      t_policy->refused = true;
      if (t_policy->messages != nullptr)
        t_policy->messages->append("refused to load ").append(reinterpret_cast<const char*>(uri)).append("\n");
      return nullptr;
    }
  }
  // libxslt's usual parse options ask for entity substitution and DTD loading, so they are masked
  // out whatever the caller passed.
  options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
  options |= XML_PARSE_NONET;
  xmlDocPtr doc = g_libxsltLoader(uri, dict, options, ctxt, type);
  // Files read through document() are left out: they are not part of the compiled stylesheet, so a
  // change in them must not invalidate the cache entry.
  if (doc != nullptr && t_policy != nullptr && t_policy->loadedStylesheets != nullptr && type != XSLT_LOAD_DOCUMENT)
    t_policy->loadedStylesheets->push_back(LocalPath(reinterpret_cast<const char*>(uri)));
  // libxml2 fills intSubset for any DOCTYPE, also one without declarations of its own, such as one
  // that only names an external DTD. The tree is freed here because the caller sees only null.
  if (doc != nullptr && doc->intSubset != nullptr) {
    if (t_policy != nullptr) t_policy->refused = true;
    if (t_policy != nullptr && t_policy->messages != nullptr)
      t_policy->messages->append("refused a document type declaration in ")
          .append(reinterpret_cast<const char*>(uri))
          .append("\n");
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

// Returns 1 to permit the read and 0 to forbid it, as libxslt expects. It checks the same folders
// as GuardedLoader does for document(), and without a policy nothing may be read.
int CheckReadFile(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
  if (t_policy == nullptr || value == nullptr) return 0;
  return InsideAny(value, t_policy->readable) ? 1 : 0;
}

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    exsltRegisterAll();
    // The default loader must be saved before the hook is set: xsltSetLoaderFunc overwrites this
    // same variable, and GuardedLoader would otherwise end up calling itself.
    g_libxsltLoader = xsltDocDefaultLoader;
    xsltSetLoaderFunc(GuardedLoader);
  });
}

xsltSecurityPrefsPtr SharedSecurityPrefs() {
  // Never freed: transforms of any thread may hold it until the process ends.
  static xsltSecurityPrefsPtr prefs = [] {
    xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
    // libxslt permits any kind of access that has no check, so each kind gets one explicitly.
    xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, CheckReadFile);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    return p;
  }();
  return prefs;
}

// ---------------------------------------------------------------------------------------------
// Stylesheet cache

struct StylesheetFree {
  // Runs when the last holder lets go, be it the cache or a transform, so dropping a cache entry
  // does not free a stylesheet in use.
  void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
using SharedStylesheet = std::shared_ptr<xsltStylesheet>;

// What a stylesheet file looked like when it was parsed.
struct FileSignature {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec mtime {};

  // Fails for a missing file and for anything but a regular file, leaving the fields as they were.
  bool Read(const std::string& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    path = p;
    device = st.st_dev;
    inode = st.st_ino;
    size = st.st_size;
    mtime = st.st_mtim;
    return true;
  }
  // A file that has vanished counts as changed. The inode reveals a file replaced by renaming
  // another over it, even with equal size and time, and the nanoseconds tell apart two writes
  // within one second.
  bool Unchanged() const {
    FileSignature now;
    return now.Read(path) && now.device == device && now.inode == inode && now.size == size &&
           now.mtime.tv_sec == mtime.tv_sec && now.mtime.tv_nsec == mtime.tv_nsec;
  }
};

struct CacheEntry {
  SharedStylesheet sheet;
  std::vector<FileSignature> files;  // the stylesheet and every file it includes or imports
};

// Guards g_cache and, during a parse, libxslt's process-wide error handler. It is not recursive,
// so LoadStylesheet must not be called with it held.
std::mutex g_cacheMutex;
std::map<std::string, CacheEntry> g_cache;

// Included and imported files are compiled into the stylesheet, so one changed file makes the
// whole entry stale.
bool Unchanged(const CacheEntry& e) {
  for (const FileSignature& f : e.files)
    if (!f.Unchanged()) return false;
  return true;
}

// The parsed stylesheet at path (a resolved path inside the program folder); null when it does not
// parse, with the parser's messages in policy. A cached one is used while none of its files changed.
SharedStylesheet LoadStylesheet(const std::string& path, CallPolicy& policy) {
  // Held through the parse: a second thread wanting the same stylesheet waits and then finds it
  // cached, but loads of other stylesheets wait too.
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  auto it = g_cache.find(path);
  if (it != g_cache.end()) {
    if (Unchanged(it->second)) return it->second.sheet;
    g_cache.erase(it);
  }

  // libxslt reports compile errors through its process-wide handler; parsing happens under the
  // cache lock, so only this parse writes there meanwhile.
  std::vector<std::string> loaded;
  policy.loadedStylesheets = &loaded;
  xmlGenericErrorFunc prevXslt = xsltGenericError;
  void* prevXsltCtx = xsltGenericErrorContext;
  xsltSetGenericErrorFunc(policy.messages, CollectGeneric);
  xsltStylesheetPtr raw = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.c_str()));
  xsltSetGenericErrorFunc(prevXsltCtx, prevXslt);
  // The vector is local, so the pointer must be cleared before this function returns.
  policy.loadedStylesheets = nullptr;
  // libxslt can hand back a stylesheet that had compile errors and only count them, so a non-null
  // pointer is not enough.
  if (raw != nullptr && raw->errors != 0) {
    xsltFreeStylesheet(raw);
    raw = nullptr;
  }
  if (raw == nullptr) return nullptr;
  CacheEntry entry;
  entry.sheet = SharedStylesheet(raw, StylesheetFree());
  // Makes sure the main file is watched under the path used as cache key, even if the loader
  // recorded it in another spelling.
  if (std::find(loaded.begin(), loaded.end(), path) == loaded.end()) loaded.insert(loaded.begin(), path);
  for (const std::string& file : loaded) {
    FileSignature sig;
    if (!sig.Read(file)) return entry.sheet;  // gone already: used once, not cached
    entry.files.push_back(sig);
  }
  g_cache[path] = entry;
  return entry.sheet;
}

// Write callback of the output buffer. Returning len reports that all bytes were taken; a negative
// value would mean failure.
int AppendToString(void* ctx, const char* buffer, int len) {
  if (len > 0) static_cast<std::string*>(ctx)->append(buffer, static_cast<std::size_t>(len));
  return len;
}

int CloseNothing(void*) { return 0; }

struct ResultDocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

struct ContextFree {
  void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};

}  // namespace

std::string GetProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (!g_programFolderOverride.empty()) return g_programFolderOverride;
  }
  // Worked out once, at the first call that finds no override, and kept for the life of the
  // process.
  static const std::string exeFolder = ExecutableFolder();
  return exeFolder;
}

// Cached stylesheets need no clearing here: their keys are full paths, so the same name in another
// folder is another entry.
void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  g_programFolderOverride = WithSlash(folder);
}

bool IsStylesheetName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 matters: built from the literal alone, the view would end before the NUL
  // and a name containing one would pass.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Stricter than path rules need: a name such as a..b.xslt is refused as well.
  return name.find("..") == std::string_view::npos;
}

std::string ResolveStylesheet(std::string_view name) {
  if (!IsStylesheetName(name)) return {};
  const std::string folder = GetProgramFolder();
  if (folder.empty()) return {};
  const std::string path = folder + std::string(name);
  // stat follows links, so a link to a regular file passes this test and the InsideAny check below
  // decides on it.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (!InsideAny(path, {folder})) return {};
  return path;
}

// Each failure returns early with output still empty; the text is moved into the result only after
// the transform, the serialising and the closing of the buffer have all succeeded.
TransformResult TransformDocument(const Document& doc, std::string_view stylesheetName,
                                  const TransformOptions& options) {
  InitialiseOnce();
  TransformResult result;
  CallPolicy policy;
  policy.messages = &result.messages;
  const std::string programFolder = GetProgramFolder();
  policy.programFolder = programFolder;
  policy.readable.push_back(programFolder);
  for (const std::string& f : options.readableFolders)
    if (!f.empty()) policy.readable.push_back(f);
  // Declared after result and policy so that it is destroyed before them, taking the handlers off
  // while the objects they write to still exist.
  MessageScope scope(policy);

  const std::string path = ResolveStylesheet(stylesheetName);
  if (path.empty()) {
    // A plain name whose file is gone or no longer acceptable may still have a cache entry.
    // LoadStylesheet, which would drop it, is not reached on this path, so it is removed here.
    if (IsStylesheetName(stylesheetName)) {
      std::lock_guard<std::mutex> lock(g_cacheMutex);
      g_cache.erase(programFolder + std::string(stylesheetName));
    }
    result.failure = TransformResult::Failure::Stylesheet;
    result.messages +=
        "no stylesheet '" + std::string(stylesheetName) + "' in the program folder " + programFolder + "\n";
    return result;
  }
  SharedStylesheet sheet = LoadStylesheet(path, policy);
  if (!sheet) {
    result.failure = TransformResult::Failure::Stylesheet;
    result.messages += "failed to compile the stylesheet " + path + "\n";
    return result;
  }
  // Checked after the stylesheet, so when both are unusable the failure reported is Stylesheet.
  if (doc.Raw() == nullptr) {
    result.failure = TransformResult::Failure::Transform;
    result.messages += "no document to transform\n";
    return result;
  }

  // The context refers to the stylesheet, so sheet is declared first and outlives it. This shared
  // reference also keeps the stylesheet valid if another thread clears the cache meanwhile.
  std::unique_ptr<xsltTransformContext, ContextFree> ctxt(xsltNewTransformContext(sheet.get(), doc.Raw()));
  if (!ctxt) {
    result.failure = TransformResult::Failure::Transform;
    result.messages += "failed to create the transform context\n";
    return result;
  }
  xsltSetCtxtSecurityPrefs(SharedSecurityPrefs(), ctxt.get());
  // Set on this context rather than process-wide, so transforms running at the same time do not
  // mix their messages.
  xsltSetTransformErrorFunc(ctxt.get(), &result.messages, CollectGeneric);
  if (options.pageFunctions && !RegisterPageFunctions(ctxt.get())) {
    result.failure = TransformResult::Failure::Transform;
    result.messages += "failed to register the page functions\n";
    return result;
  }

  // The variant that takes a context is needed: the security checks, the message handler and the
  // page functions were all set on this one.
  std::unique_ptr<xmlDoc, ResultDocFree> out(
      xsltApplyStylesheetUser(sheet.get(), doc.Raw(), nullptr, nullptr, nullptr, ctxt.get()));
  // A result tree alone does not prove success. A refused document() call can simply yield no
  // nodes while the transform runs on, and xsl:message with terminate="yes" shows in the state.
  if (!out || ctxt->state != XSLT_STATE_OK || policy.xmlError || policy.refused) {
    result.failure = TransformResult::Failure::Transform;
    if (result.messages.empty()) result.messages = "the transform failed\n";
    return result;
  }

  std::string text;
  // Without an encoder the buffer passes on libxml2's internal UTF-8 unconverted.
  xmlOutputBufferPtr buf = xmlOutputBufferCreateIO(AppendToString, CloseNothing, &text, nullptr);
  if (buf == nullptr) {
    result.failure = TransformResult::Failure::Output;
    return result;
  }
  const int written = xsltSaveResultTo(buf, out.get(), sheet.get());
  // Closing flushes what is still buffered, so text is complete only after this, and it frees the
  // buffer, so it must run even when saving failed.
  const int closed = xmlOutputBufferClose(buf);
  if (written < 0 || closed < 0) {
    result.failure = TransformResult::Failure::Output;
    result.messages += "failed to serialise the result\n";
    return result;
  }
  result.output = std::move(text);
  result.ok = true;
  return result;
}

void ClearStylesheetCache() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.clear();
}

// Stale entries are counted too, since files are compared only when their stylesheet is next asked
// for.
std::size_t StylesheetCacheSize() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  return g_cache.size();
}

}  // namespace xml::xslt
