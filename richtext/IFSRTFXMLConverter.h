// One text of tagged question text, RTF or plain, with its RTF header (font and colour tables),
// and the merging of several RTF fragments into one document whose tables are the union of the
// fragments' tables. Made on the stack for one operation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One colour table entry. Equal when red, green and blue are equal (the index does not count).
class CRGBInfo {
 public:
  CRGBInfo() = default;
  CRGBInfo(int red, int green, int blue, int index) : m_iRed(red), m_iGreen(green), m_iBlue(blue), m_iIndex(index) {}

  bool operator==(const CRGBInfo& other) const {
    return m_iRed == other.m_iRed && m_iGreen == other.m_iGreen && m_iBlue == other.m_iBlue;
  }
  // "\cf" and the index.
  std::string GetTag() const;
  // "\red%d\green%d\blue%d;"
  std::string GetTableEntry() const;

  int m_iRed = 0;
  int m_iGreen = 0;
  int m_iBlue = 0;
  int m_iIndex = -1;
};

// One font table entry: its whole definition, such as "{\f0\fnil\fcharset0 Tahoma;}".
// Equal when the definitions are equal after "{\f" and the font number.
class CFontInfoEx {
 public:
  CFontInfoEx() = default;
  CFontInfoEx(std::string definition, int index) : m_csDefinition(std::move(definition)), m_iIndex(index) {}

  bool operator==(const CFontInfoEx& other) const;
  // "\f" and the index.
  std::string GetTag() const;
  // The definition with the number after its first "\f" replaced by the index.
  std::string GetRenumberedDefinition() const;
  // The definition without "\f" and its number: "{\fnil\fcharset0 Tahoma;}".
  std::string GetUnnumberedDefinition() const;

  std::string m_csDefinition;
  int m_iIndex = -1;
};

class CIFSRTFXMLConverter {
 public:
  static constexpr std::string_view kTahomaFont = "{\\f0\\fnil\\fcharset0 Tahoma;}";
  static constexpr std::string_view kTahomaFontUnnumbered = "{\\fnil\\fcharset0 Tahoma;}";
  static constexpr std::string_view kErrored = "ERRORED";

  // An empty converter: no text, no tables.
  CIFSRTFXMLConverter();
  // Keeps the text, checks its RTF header (rewriting Word RTF) and cuts its body.
  explicit CIFSRTFXMLConverter(std::string text);

  // Reads the colour and font tables of RTF text, with Tahoma made font 0.
  void Parse();
  // Appends the other converter's tables and body to this one, merged and renumbered.
  // Does nothing unless both are parsed.
  void Assimilate(const CIFSRTFXMLConverter& other);
  // The merged RTF document after an Assimilate, otherwise the source text.
  std::string GetRTFStream();
  // A copy of the body: for RTF the document from its first "\pard" without its closing brace
  // and with "\plain" appended; for plain text the whole text.
  std::string GetBody() const { return m_csBody; }

  // The text the converter works on: as given, or as rewritten or merged since.
  const std::string& GetSourceText() const { return m_csSource; }
  // True when the source is RTF; once Parse has run; once Assimilate has merged another text in.
  bool IsRTF() const { return m_bIsRTF; }
  bool IsParsed() const { return m_bIsParse; }
  bool IsModifiedRTF() const { return m_bModifiedRTF; }
  // The colour and font tables read by Parse (and grown by Assimilate).
  const std::vector<CRGBInfo>& GetColors() const { return m_pCRGBInfo; }
  const std::vector<CFontInfoEx>& GetFonts() const { return m_pCFontInfo; }

  // What the RTF header check makes of a text: not RTF, the program's own RTF, or Word RTF
  // that has to be rewritten before it is read.
  enum class HeaderKind { NotRTF, OwnRTF, WordRTF };
  // Reads the first control words before the second "{" (five at least, or NotRTF): \rtf, then \ansi,
  // \mac, \pc or \pca, then \ansicpg make RTF, OwnRTF when \deff comes fourth, otherwise WordRTF.
  static HeaderKind ClassifyRTFHeader(std::string_view text);

  // Position of the first "\pard" control word (not "\pardeftab", not after an escaped
  // backslash), or -1.
  static long long FindFirstPard(std::string_view rtf);

  // Rewrites the number n of every control word "\<word>n" of the RTF text through map(n).
  // Only whole control words count ("\f" never matches "\fs" or "\fnil"), and text (an escaped
  // backslash followed by "f1") is never touched. map returns n itself to leave a word alone.
  static void RenumberControlWord(std::string& rtf, std::string_view word, const std::function<int(int)>& map);

  // The text in the program's own form: read through the RTF reader and written again.
  // requireText: as the rich edit's stream-out, a document without text fails (out empty), and a
  // text that is not RTF is read as plain text in the default header. Otherwise a text that is not
  // RTF fails, and a document without text is written as one empty paragraph.
  static bool RewriteInOwnForm(std::string_view text, std::string& out, bool requireText);

  // --- Reading tagged text (IFSRTFXMLConverterImport.cpp) ---
  // The search reads the body. RTF that fails the header check (LibreOffice's, current Word's) is
  // first rewritten in the program's own form, and pieces of plain text are escaped as RTF text
  // when they are put into RTF documents.

  static constexpr std::string_view kImportFieldMissing = "Unable to load field from Import File!";

  // Cuts a whole tagged quiz into entries: the title, class, teacher and instructions documents,
  // then one document per question. False (entries untouched) when the converter is not parsed or
  // the body holds no "<Quiz>".
  bool Import(std::vector<std::string>& entries);

  // Makes the question XML of one tagged question: the type tag, the RTF header, the question's
  // RTF and this converter (which the question classes read the answers from). nullopt when no
  // question of the tag can be made.
  using QuestionXMLBuilder =
      std::function<std::optional<std::string>(const std::string& csTag, const std::string& csHeader,
                                               const std::string& csQuestionRTF, CIFSRTFXMLConverter* pConverter)>;
  // The question XML of the one tagged question held, built by buildXML (the question classes live
  // above this library: quizdoc's DisassembleTaggedQuestion supplies them); the source text becomes
  // that XML and the converter is no longer parsed. "<UNDEF>" (converter unchanged) when the body
  // has no "<Q>" or no question can be made; the source text when the converter is not parsed.
  std::string Disassemble(const QuestionXMLBuilder& buildXML);

  // The last font tag and the last size tag of RTF text, such as "\f1\fs20"; empty for plain text.
  std::string GetTrailingFontTags(std::string_view text) const;
  // Position of the next "<Q>" in the body after pos; -1 when none, for pos -1 or pos at or past
  // the body's last character.
  long long FindNextQuestionTag(long long pos) const;
  // Position of the next "<A>" or "<C>" (and "<M>" with bAcceptMatch) in the body after pos; -1 as above.
  long long FindNextAnswerTag(long long pos, bool bAcceptMatch) const;
  // The type tag that occurs first at or after start, with its position; "<UNDEF>" and the text's
  // length when none does.
  static std::string FindQuestionTypeTag(std::string_view text, long long start, long long& pos);
  // Replaces text by its plain text, trimmed, with CR LF appended.
  static void StripRTFTags(std::string& text);

 private:
  void NormaliseForeignRTF();
  bool CheckRTFHeader();
  static std::string Sankontetsusou(const std::string& wordRTF);
  void CutBody();
  void ParseColorTable();
  void ParseFontTable();
  void MakeTahomaFontZero(int tahoma);
  void Simplify();
  bool GrowCRGBInfo(int n);
  bool GrowCFontInfo(int n);
  void RebuildTables();
  void AdoptDocument(const CIFSRTFXMLConverter& other);

  std::string m_csSource;
  std::string m_csColorTable;
  std::string m_csFontTable;
  std::string m_csBody;
  std::vector<CRGBInfo> m_pCRGBInfo;
  int m_iRGBCapacity = 10;
  std::vector<CFontInfoEx> m_pCFontInfo;
  int m_iFontCapacity = 10;
  bool m_bIsParse = false;
  bool m_bModifiedRTF = false;
  bool m_bIsRTF = false;
};
