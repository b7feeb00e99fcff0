// The guard of every question operation that walks an XML document: no exception leaves it, an
// error is traced and gives the operation's failure value.
#pragma once

#include <exception>
#include <string_view>

#include "platform/xml/Xml.h"
#include "services/Trace.h"

namespace qcommon {

// Runs body() and returns its result. An xml::XmlError thrown inside is traced at TRACE_ERROR as
// "<where>() - Caught error 0x%x (%s)" (just "Caught error 0x%x (%s)" when where is empty) and
// gives fallback; any other exception is traced the same way with code 0x80004005, so that no
// exception leaves a question operation.
//   return qcommon::GuardXml("CQuestionEssay::SaveQuestionDataTo", false, [&] { ...; return true; });
template <typename R, typename F>
R GuardXml(std::string_view where, R fallback, F&& body) {
  try {
    return body();
  } catch (const xml::XmlError& e) {
    if (where.empty())
      TRACE(TRACE_ERROR, "Caught error 0x%x (%s)", e.code, e.text);
    else
      TRACE(TRACE_ERROR, "%s() - Caught error 0x%x (%s)", where, e.code, e.text);
  } catch (const std::exception& e) {
    if (where.empty())
      TRACE(TRACE_ERROR, "Caught error 0x%x (%s)", xml::XML_E_FAIL, e.what());
    else
      TRACE(TRACE_ERROR, "%s() - Caught error 0x%x (%s)", where, xml::XML_E_FAIL, e.what());
  }
  return fallback;
}

}  // namespace qcommon
