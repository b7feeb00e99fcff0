// Reads fuzz input as a .vkt quiz file through CQuizDocumentXML::LoadXML into a fresh temp folder,
// and checks that the load writes nothing but complete image files inside that folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/DirectoryHelper.h"
#include "services/gdiplusimagehelper.h"

namespace {

std::string g_dir, g_quiz;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Names of the entries of a folder other than "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  logkit::SetDeliverHook([](std::string_view, int, int, std::string_view) {});
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-quiz-load-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  g_dir = dir;
  g_quiz = dir + "/quiz.vkt";
  std::atexit([] {
    std::remove(g_quiz.c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen(g_quiz.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  std::string temp;
  if (!CreateTempFolder("vkt", &temp)) return 0;
  {
    CQuizDocumentXML doc;
    const std::uint32_t hr = doc.LoadXML(g_quiz, temp);
    Check(hr == 0 || (hr & 0x80000000u) != 0);
    Check(hr == 0 || !doc.GetFileError().empty());
  }
  // The input file's folder holds nothing new; the temp folder only restored images.
  Check(Entries(g_dir).size() == 1);
  for (const std::string& name : Entries(temp)) {
    struct stat st {};
    Check(lstat((temp + name).c_str(), &st) == 0 && S_ISREG(st.st_mode));
    Check(name.rfind("IMAGE__", 0) == 0 && name.find('/') == std::string::npos);
    Check(IsAllowedImageType(name.substr(name.find_last_of('.') + 1)));
  }
  RemoveDirectoryRecursive(temp, true);
  return 0;
}
