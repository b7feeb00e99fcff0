// Traces what the SAX reader reports while a quiz file is read.
#pragma once

#include <string>

#include "platform/xml/Sax.h"

class CQuizSAXErrorHandler : public xml::sax::ErrorHandler {
 public:
  // csComponent names the pass in the traces ("CQuizSAXHandlerLoad").
  explicit CQuizSAXErrorHandler(std::string csComponent) : m_csComponent(std::move(csComponent)) {}

  void Error(const xml::sax::Locator& where, std::string_view message, std::uint32_t code) override;
  void FatalError(const xml::sax::Locator& where, std::string_view message, std::uint32_t code) override;
  void IgnorableWarning(const xml::sax::Locator& where, std::string_view message, std::uint32_t code) override;

 private:
  std::string m_csComponent;
};
