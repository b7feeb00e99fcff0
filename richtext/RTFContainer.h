// RTF to HTML: the converter that turns the RTF of one rich-text field into an HTML fragment, and
// the process-wide cache of its results.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "richtext/HtmlElement.h"
#include "richtext/RtfModel.h"

// html = the fragment of rtf. False for an empty rtf (html untouched); otherwise the result of
// ConvertRTFToHTMLCached.
bool ConvertRTFToHTML(std::string& html, const std::string& rtf);

// False for an empty rtf. Otherwise true with html set: from the cache when it holds rtf, else
// converted (and cached when the fragment is not empty and the pair not too large to cache). A text that is not RTF, or
// RTF that gives an empty fragment, becomes its HTML-escaped self and is not cached. html and rtf may be one string.
bool ConvertRTFToHTMLCached(std::string& html, const std::string& rtf);

// The process-wide cache of conversions, from RTF text to HTML fragment. Thread-safe. Bounded: when
// the texts held pass the byte limit, the least recently used entries are dropped.
class CRTFConversionContainer {
 public:
  static constexpr std::size_t kDefaultMaxBytes = 64u << 20;
  // An entry (RTF and HTML) above this size, or above the byte limit, is not cached: it would
  // push out many others, and its copy costs as much as converting it again.
  static constexpr std::size_t kMaxEntryBytes = 4u << 20;

  static CRTFConversionContainer& GetInstance();

  // Copies the cached html of rtf into html; false (html untouched) when it is not cached.
  bool Lookup(const std::string& rtf, std::string& html);
  // As Lookup; a miss is traced.
  bool GetConvertedString(const std::string& rtf, std::string& html);
  // Stores the pair; an empty html or a pair above kMaxEntryBytes is ignored. A different html for
  // a cached rtf is traced and replaces the old one.
  void AddString(const std::string& rtf, const std::string& html);

  void RemoveAll();
  std::size_t GetCount() const;
  // Bytes of RTF and HTML text held.
  std::size_t GetByteSize() const;
  // Changes the byte limit, dropping entries at once when the cache holds more.
  void SetMaxBytes(std::size_t nMaxBytes);

  CRTFConversionContainer() = default;
  CRTFConversionContainer(const CRTFConversionContainer&) = delete;
  CRTFConversionContainer& operator=(const CRTFConversionContainer&) = delete;

 private:
  struct Entry {
    std::string rtf;
    std::string html;
  };
  using EntryList = std::list<Entry>;  // most recently used first

  // A key views the rtf of its entry and carries its hash, so that each operation hashes once.
  struct Key {
    std::string_view rtf;
    std::size_t hash;
    bool operator==(const Key& o) const { return hash == o.hash && rtf == o.rtf; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return k.hash; }
  };
  static Key MakeKey(std::string_view rtf) { return {rtf, std::hash<std::string_view>{}(rtf)}; }

  // Lookup and AddString for a key made once by the conversion.
  friend bool ConvertRTFToHTMLCached(std::string& html, const std::string& rtf);
  bool LookupKey(const Key& key, std::string& html);
  void AddKey(const Key& key, const std::string& html);

  void TrimLocked();

  mutable std::mutex m_Mutex;
  EntryList m_Entries;
  std::unordered_map<Key, EntryList::iterator, KeyHash> m_Map;
  std::size_t m_nBytes = 0;
  std::size_t m_nMaxBytes = kDefaultMaxBytes;
};

// Converts one RTF text to an HTML fragment: the RTF reader's document model, written in one pass.
class CRTF_HTMLConverter {
 public:
  void SetRTF(const std::string& rtf);
  // Fills the output from the text given to SetRTF; it stays empty when that is not an RTF document.
  void Convert();
  // The same for the given text, without keeping a copy of it. Each paragraph is written as the
  // reader ends it.
  void Convert(std::string_view rtf) { ConvertTo(rtf, m_csOutput); }
  // As Convert, into out (emptied first; the room it has is used, so that a string kept for the
  // next conversion is not allocated again).
  static void ConvertTo(std::string_view rtf, std::string& out);
  // Fills the output from a document model already read.
  void ConvertDocument(const rtf::Document& doc);
  const std::string& GetHTML() const { return m_csOutput; }
  // Moves the output into out, leaving the converter's output empty.
  void TakeHTML(std::string& out) {
    out.swap(m_csOutput);
    m_csOutput.clear();
  }

  // True when the text, with line ends at its end removed, is an RTF document: it starts with
  // "{\rtf1" or "{\urtf1" and ends with "}".
  static bool IsRTFDocument(std::string_view text);

 private:
  std::string m_csInput;
  std::string m_csOutput;
};
