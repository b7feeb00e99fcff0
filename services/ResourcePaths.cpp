/*
 * Builds language-dependent file paths by joining strings. The help-file path is the one piece of
 * shared state: two setters replace it and a getter copies it, all under one mutex, so the last
 * setter called wins.
 */
#include "services/ResourcePaths.h"

#include <cstdio>
#include <mutex>

#include "services/ModuleHelper.h"

namespace {

struct HelpPath {
  std::mutex lock;
  std::string path;
};
// Allocated once and not deleted, so the path can still be read during exit.
HelpPath& GetHelpPath() {
  static auto* h = new HelpPath;
  return *h;
}

// Only null selects the program's base name; an empty string is used as given.
std::string BaseName(const char* pszBaseName) {
  return pszBaseName ? std::string(pszBaseName) : GetModuleBaseFileName();
}

}  // namespace

std::string LanguageFolderName(WORD wLanguage) {
  // A 16-bit id needs at most four digits plus the terminator, so nothing is cut off.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%.4x", static_cast<unsigned>(wLanguage));
  return buf;
}

std::string GetLanguagePackPath(WORD wLanguage, const std::string& csFolder, const char* pszBaseName) {
  const std::string lang = LanguageFolderName(wLanguage);
  return csFolder + "/" + lang + "/" + BaseName(pszBaseName) + lang + ".res";
}

void SetHelpFilePath(WORD wLanguage, const std::string& csFolder, const char* pszBaseName) {
  const std::string base = BaseName(pszBaseName);
  const std::string lang = LanguageFolderName(wLanguage);
  // The path is composed before locking, so the lock covers just the move.
  std::string path =
      wLanguage != 0 ? csFolder + "/" + lang + "/" + base + lang + ".hlp" : csFolder + "/" + base + ".hlp";
  HelpPath& h = GetHelpPath();
  std::lock_guard<std::mutex> guard(h.lock);
  h.path = std::move(path);
}

void ReplaceHelpFilePath(const std::string& csPath) {
  HelpPath& h = GetHelpPath();
  std::lock_guard<std::mutex> guard(h.lock);
  h.path = csPath;
}

std::string GetHelpFilePath() {
  HelpPath& h = GetHelpPath();
  std::lock_guard<std::mutex> guard(h.lock);
  // The copy is made before the guard releases the lock, so a concurrent setter cannot disturb it.
  return h.path;
}

std::string GetLicenseFilePath(WORD wLanguage, const std::string& csFolder) {
  if (wLanguage == 0) return csFolder + "/license.txt";
  const std::string lang = LanguageFolderName(wLanguage);
  return csFolder + "/" + lang + "/license" + lang + ".txt";
}

std::string GetHelpFolderPath(WORD wLanguage, const std::string& csFolder) {
  if (wLanguage == 0x080A) return csFolder + "/" + LanguageFolderName(wLanguage) + "/QuizWebHelp";
  return csFolder + "/QuizWebHelp";
}
