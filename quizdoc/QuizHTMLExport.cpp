// The quiz as an HTML page: the document built with HTML fragments, transformed, and written so
// that the page at the path is either the old one or the complete new one.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/UTF8Writer.h"
#include "richtext/RTFContainer.h"
#include "services/Trace.h"

namespace {

// The folder part of a path with its trailing "/", "./" when it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The folder of an open file, from the file descriptor's link; empty when it cannot be had.
std::string FolderOfOpenFile(std::FILE* pFile) {
  const int fd = fileno(pFile);
  if (fd < 0) return {};
  char buf[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  if (n <= 0 || buf[0] != '/') return {};
  return FolderOf(std::string(buf, static_cast<std::size_t>(n)));
}

std::string TitleHTML(const std::string& csRTF) {
  std::string html;
  if (!csRTF.empty()) ConvertRTFToHTML(html, csRTF);
  return html;
}

void SetHTMLTitleItems(CQuiz& quiz, CQuizDocumentXML& doc) {
  doc.SetQuizName(TitleHTML(quiz.GetQuizName()));
  doc.SetClass(TitleHTML(quiz.GetClass()));
  doc.SetQuizInstructions(TitleHTML(quiz.GetQuizInstructions()));
  doc.SetTeacher(TitleHTML(quiz.GetTeacher()));
}

// A new page written to a sibling temp file and moved over the target only when complete.
class CPageFile {
 public:
  explicit CPageFile(std::string csTarget) : m_csTarget(std::move(csTarget)) {}
  ~CPageFile() { Discard(); }
  CPageFile(const CPageFile&) = delete;
  CPageFile& operator=(const CPageFile&) = delete;

  std::FILE* Open() {
    const std::size_t slash = m_csTarget.rfind('/');
    const std::string name = slash == std::string::npos ? m_csTarget : m_csTarget.substr(slash + 1);
    m_csTemp = FolderOf(m_csTarget) + "." + name + ".XXXXXX";
    const int fd = mkostemp(m_csTemp.data(), O_CLOEXEC);
    if (fd < 0) {
      m_csTemp.clear();
      return nullptr;
    }
    m_pFile = fdopen(fd, "wb");
    if (m_pFile == nullptr) {
      close(fd);
      Discard();
    }
    return m_pFile;
  }

  // Flushes and closes the file (through the writer, which owns the closing), then moves the page
  // over the target. False leaves the target untouched. The page is made again from the quiz
  // whenever it is shown, so it is not synced to the disk: the rename alone keeps a reader from
  // ever seeing half a page.
  bool Commit(CUTF8Writer& writer) {
    bool ok = writer.Flush() && std::fflush(m_pFile) == 0;
    ok = writer.Close() && ok && !writer.HasFailed();
    m_pFile = nullptr;
    if (!ok) {
      TRACE(TRACE_ERROR, "CQuiz::SaveQuizDocumentAsHTML() - writing '%s' failed (%s)", m_csTemp, std::strerror(errno));
      Discard();
      return false;
    }
    if (std::rename(m_csTemp.c_str(), m_csTarget.c_str()) != 0) {
      TRACE(TRACE_ERROR, "CQuiz::SaveQuizDocumentAsHTML() - could not replace '%s' (%s)", m_csTarget,
            std::strerror(errno));
      Discard();
      return false;
    }
    m_csTemp.clear();
    return true;
  }

  void Abandon(CUTF8Writer& writer) {
    writer.Close();
    m_pFile = nullptr;
    Discard();
  }

 private:
  void Discard() {
    if (m_pFile != nullptr) {
      std::fclose(m_pFile);
      m_pFile = nullptr;
    }
    if (!m_csTemp.empty()) {
      unlink(m_csTemp.c_str());
      m_csTemp.clear();
    }
  }

  std::string m_csTarget;
  std::string m_csTemp;
  std::FILE* m_pFile = nullptr;
};

}  // namespace

bool CQuiz::SaveQuizAsHTML(const std::string& csPath, int iHTMLType) {
  if (csPath.empty()) return false;
  CQuizDocumentXML doc;
  if (!PopulateCQuizDocumentXML(&doc, true)) {
    TRACE(TRACE_ERROR, "SaveQuizAsHTML --- PopulateCQuizDocumentXML returned FALSE \n");
    return false;
  }
  // The preview and print pages show the answers of the shuffling types in a shuffled order, so
  // that their places give nothing of the answer key away; the quiz keeps the teacher's order.
  const bool bPreviewOrPrint = iHTMLType == 2 || iHTMLType == 3;
  if (IsRandomizeQuestions() || bPreviewOrPrint) doc.RandomizeQuestions(IsRandomizeQuestions());
  return SaveQuizDocumentAsHTML(&doc, csPath, iHTMLType);
}

bool CQuiz::SaveQuizAsHTML(std::FILE* pFile, int iHTMLType) {
  if (pFile == nullptr) return false;
  CQuizDocumentXML doc;
  if (!PopulateCQuizDocumentXML(&doc, true)) {
    TRACE(TRACE_ERROR, "SaveQuizAsHTML --- PopulateCQuizDocumentXML returned FALSE \n");
    std::fclose(pFile);
    return false;
  }
  SetHTMLTitleItems(*this, doc);
  doc.RandomizeQuestions(IsRandomizeQuestions());
  CUTF8Writer writer(pFile);
  const bool ok = doc.SaveAsHTML(iHTMLType, &writer, FolderOfOpenFile(pFile));
  return writer.Close() && ok;
}

bool CQuiz::SaveQuizDocumentAsHTML(CQuizDocumentXML* pQuizDoc, const std::string& csPath, int iHTMLType) {
  if (pQuizDoc == nullptr || csPath.empty()) return false;
  SetHTMLTitleItems(*this, *pQuizDoc);

  CPageFile page(csPath);
  std::FILE* pFile = page.Open();
  if (pFile == nullptr) {
    TRACE(TRACE_ERROR, "CQuiz::SaveQuiz() - Couldn't create file at '%s'.", csPath);
    return false;
  }
  CUTF8Writer writer(pFile);
  if (!pQuizDoc->SaveAsHTML(iHTMLType, &writer, FolderOf(csPath))) {
    TRACE(TRACE_ERROR, "SaveQuizAsHTML --- CQuizDocXML::SaveAsHTML returned FALSE \n");
    page.Abandon(writer);
    return false;
  }
  return page.Commit(writer);
}
