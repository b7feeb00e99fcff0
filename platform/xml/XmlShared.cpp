/*
 * Refuses libxml2's external entity loads while the calling thread has a live EntityGuardScope,
 * counted per thread so that scopes can nest, and passes other loads to the loader that was in
 * place when the hook was installed.
 */
#include "platform/xml/XmlShared.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <mutex>

namespace xml::detail {
namespace {

thread_local int t_guarded = 0;
thread_local bool* t_refused = nullptr;
xmlExternalEntityLoader g_previousLoader = nullptr;

xmlParserInputPtr GuardedLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
  if (t_guarded > 0) {
    if (t_refused != nullptr) *t_refused = true;
    return nullptr;
  }
  return g_previousLoader != nullptr ? g_previousLoader(url, id, ctxt) : nullptr;
}

}  // namespace

void InstallEntityGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    g_previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(GuardedLoader);
  });
}

EntityGuardScope::EntityGuardScope(bool* refused) : m_savedRefused(t_refused) {
  ++t_guarded;
  // A nested scope without a flag keeps reporting to the outer one.
  if (refused != nullptr) t_refused = refused;
}

EntityGuardScope::~EntityGuardScope() {
  t_refused = m_savedRefused;
  --t_guarded;
}

}  // namespace xml::detail
