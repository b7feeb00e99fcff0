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

#include "fuzz/FuzzScratch.h"
#include "quizdoc/QuizDocumentXML.h"
#include "services/DirectoryHelper.h"
#include "services/gdiplusimagehelper.h"

namespace {

using fuzz::Check;

std::string g_dir, g_quiz;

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
  g_dir = fuzz::MakeScratchFolder("quiz-load", {"quiz.vkt"});
  g_quiz = g_dir + "/quiz.vkt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::WriteInput(g_quiz, data, size)) return 0;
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
