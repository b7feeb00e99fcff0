/*
 * Turns each report of the SAX reader into one trace line with the component name given at
 * construction, the code in hex, the message and the position, column before line.
 */
#include "quizdoc/QuizSAXErrorHandler.h"

#include "services/Trace.h"

void CQuizSAXErrorHandler::Error(const xml::sax::Locator& where, std::string_view message, std::uint32_t code) {
  // The message is a view that need not end in a zero, so it is copied into a string before it is
  // formatted.
  TRACE(TRACE_ERROR, "CQuizSAXErrorHandler::error() - Component %s caught error 0x%x (%s). Col: %d, Line: %d\n",
        m_csComponent, code, std::string(message), where.column, where.line);
}

void CQuizSAXErrorHandler::FatalError(const xml::sax::Locator& where, std::string_view message, std::uint32_t code) {
  TRACE(TRACE_ERROR,
        "CQuizSAXErrorHandler::fatalError() - Component %s CAUGHT FATAL ERROR 0x%x (%s). Col: %d, Line: %d\n",
        m_csComponent, code, std::string(message), where.column, where.line);
}

void CQuizSAXErrorHandler::IgnorableWarning(const xml::sax::Locator& where, std::string_view message,
                                            std::uint32_t code) {
  TRACE(
      TRACE_WARNING,
      "CQuizSAXErrorHandler::ignorableWarning() - Component %s caught ignorable warning 0x%x (%s). Col: %d, Line: %d\n",
      m_csComponent, code, std::string(message), where.column, where.line);
}
