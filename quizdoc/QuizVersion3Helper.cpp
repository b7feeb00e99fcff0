#include "quizdoc/QuizVersion3Helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "services/Trace.h"

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr std::size_t kHeaderStrings = 3;
constexpr int kAnswerFields = 4;
// A quiz holds at most this many questions.
constexpr int kMaxQuestions = 100;

// 0x20 to 0x7F; the same characters in the ANSI code page and in UTF-8.
bool IsTextByte(unsigned char c) { return c >= 0x20 && c <= 0x7F; }

int SignedByte(unsigned char c) { return static_cast<int>(static_cast<signed char>(c)); }

// The reading itself, fed block by block: the header, then the questions.
class Parser {
 public:
  void Feed(const unsigned char* bytes, std::size_t count);
  // True once as many questions are stored as the count asks for (at most kMaxQuestions): the
  // rest of the file need not be read.
  bool Done() const { return m_bInQuestions && static_cast<int>(m_Questions.size()) >= m_iLimit; }

  std::vector<std::string> m_HeaderStrings;
  std::vector<CQuestionMultipleChoiceStatic> m_Questions;
  int m_iQuestionCount = -1;

 private:
  void HeaderByte(unsigned char c);
  void QuestionByte(unsigned char c);
  void ResetQuestion();

  bool m_bInQuestions = false;
  int m_iLimit = 0;
  std::string m_csCurrent;
  CQuestionMultipleChoiceStatic m_Question;
  bool m_bTextDone = false;
  bool m_bCorrectPending = false;
  bool m_bCorrectDone = false;
  int m_iField = 0;
};

void Parser::Feed(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && !Done(); ++i) {
    if (m_bInQuestions) {
      QuestionByte(bytes[i]);
    } else {
      HeaderByte(bytes[i]);
    }
  }
}

void Parser::HeaderByte(unsigned char c) {
  if (IsTextByte(c)) {
    m_csCurrent.push_back(static_cast<char>(c));
    return;
  }
  if (m_csCurrent.empty()) return;
  m_HeaderStrings.push_back(std::move(m_csCurrent));
  m_csCurrent.clear();
  if (m_HeaderStrings.size() < kHeaderStrings) return;
  // The byte that ends the third string is the count, and the questions start with it.
  m_iQuestionCount = SignedByte(c);
  m_iLimit = std::clamp(m_iQuestionCount, 0, kMaxQuestions);
  m_bInQuestions = true;
  QuestionByte(c);
}

void Parser::ResetQuestion() {
  m_Question = CQuestionMultipleChoiceStatic();
  m_csCurrent.clear();
  m_bTextDone = false;
  m_bCorrectPending = false;
  m_bCorrectDone = false;
  m_iField = 0;
}

void Parser::QuestionByte(unsigned char c) {
  if (m_bCorrectPending) {
    // The byte after the question text's line feed, whatever it is.
    m_Question.SetCorrectAnswer(SignedByte(c) + 1);
    m_bCorrectPending = false;
    m_bCorrectDone = true;
    return;
  }
  if (IsTextByte(c)) {
    m_csCurrent.push_back(static_cast<char>(c));
    return;
  }
  if (c != kLineFeed) return;
  if (!m_bTextDone) {
    if (m_csCurrent.empty()) return;
    m_Question.SetText(m_csCurrent);
    m_csCurrent.clear();
    m_bTextDone = true;
    m_bCorrectPending = true;
    return;
  }
  if (!m_bCorrectDone) return;
  switch (m_iField) {
    case 0:
      // The answer count: dropped when it is "4", else it stays in front of answer 1.
      if (m_csCurrent == "4") m_csCurrent.clear();
      break;
    case 1:
      m_Question.SetAnswer1(m_csCurrent);
      m_csCurrent.clear();
      break;
    case 2:
      m_Question.SetAnswer2(m_csCurrent);
      m_csCurrent.clear();
      break;
    case 3:
      m_Question.SetAnswer3(m_csCurrent);
      m_csCurrent.clear();
      break;
    default:
      m_Question.SetAnswer4(m_csCurrent);
      m_csCurrent.clear();
      break;
  }
  ++m_iField;
  if (m_iField > kAnswerFields) {
    // Complete: stored at once, so that reading can stop at the last question wanted.
    m_Questions.push_back(m_Question);
    ResetQuestion();
  }
}

}  // namespace

CQuizVersion3Helper::CQuizVersion3Helper() = default;

CQuizVersion3Helper::~CQuizVersion3Helper() {
  if (m_fd >= 0) ::close(m_fd);
}

void CQuizVersion3Helper::Reset() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_HeaderStrings.clear();
  m_Questions.clear();
  m_iNextHeader = 0;
  m_iQuestionCount = -1;
  m_FileException = CFileException();
}

bool CQuizVersion3Helper::Fail(const char* csWhere, int iErrno) {
  m_FileException.m_cause = CFileException::CauseFromErrno(iErrno ? iErrno : EIO);
  m_FileException.m_lOsError = iErrno;
  m_FileException.m_strFileName = m_csPath;
  TRACE(TRACE_ERROR, "Caught Exception in CQuizVersion3Helper::%s() cause is %u\n", csWhere,
        static_cast<unsigned>(m_FileException.m_cause));
  return false;
}

bool CQuizVersion3Helper::OpenVersion3File(const std::string& csPath) {
  Reset();
  m_csPath = csPath;
  // Non-blocking so that a FIFO at the path cannot hold the open; only a regular file is read.
  m_fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (m_fd < 0) return Fail("OpenVersion3File", errno);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return Fail("OpenVersion3File", errno);
  if (!S_ISREG(st.st_mode)) return Fail("OpenVersion3File", S_ISDIR(st.st_mode) ? EISDIR : EACCES);

  Parser parser;
  unsigned char block[kBlockBytes];
  while (true) {
    const ssize_t n = ::read(m_fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail("OpenVersion3File", errno);
    if (n == 0) break;
    parser.Feed(block, static_cast<std::size_t>(n));
    if (parser.Done()) break;
  }

  m_HeaderStrings = std::move(parser.m_HeaderStrings);
  m_Questions = std::move(parser.m_Questions);
  m_iQuestionCount = parser.m_iQuestionCount;
  return true;
}

bool CQuizVersion3Helper::CloseVersion3File() {
  if (m_fd < 0) return true;
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0 && errno != EINTR) return Fail("CloseVersion3File", errno);
  return true;
}

std::string CQuizVersion3Helper::GetNextHeaderString() {
  if (m_iNextHeader >= m_HeaderStrings.size()) return {};
  return m_HeaderStrings[m_iNextHeader++];
}

int CQuizVersion3Helper::GetQuestionCount() const { return m_iQuestionCount; }

std::unique_ptr<CQuestionMultipleChoiceStatic> CQuizVersion3Helper::GetQuestion(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_Questions.size()) return nullptr;
  auto pQuestion = std::make_unique<CQuestionMultipleChoiceStatic>();
  pQuestion->CopyFrom(&m_Questions[static_cast<std::size_t>(index)]);
  return pQuestion;
}
