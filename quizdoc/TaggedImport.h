// The question step of reading tagged question text: the converter (richtext) finds the question's
// parts, and the question classes and a quiz of its own (both above richtext) make the XML.
#pragma once

#include <string>

class CIFSRTFXMLConverter;

// The XML of the one "Question" element that the tagged question held by the converter gives
// (CIFSRTFXMLConverter::Disassemble with the question classes): "<UNDEF>" when no question of its
// type tag can be made, the converter's text when it is not parsed. After a question is made the
// converter holds that XML and is no longer parsed, so a second call returns the XML unchanged.
std::string DisassembleTaggedQuestion(CIFSRTFXMLConverter& converter);
