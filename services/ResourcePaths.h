// Paths of the language files beside the program: the language pack, the help-file path, the licence
// text and the web help folder. A language id is written as four lower-case hexadecimal digits
// (1033 -> "0409"). Paths use "/"; none of these functions checks that a file exists.
#pragma once

#include <cstdint>
#include <string>

using WORD = std::uint16_t;

// A language id as the four lower-case hex digits of its folder name ("0409").
std::string LanguageFolderName(WORD wLanguage);

// "<folder>/<lang>/<base><lang>.res" (base: the program base name when pszBaseName is null).
std::string GetLanguagePackPath(WORD wLanguage, const std::string& csFolder, const char* pszBaseName = nullptr);

// Sets the process's help-file path: "<folder>/<lang>/<base><lang>.hlp", or "<folder>/<base>.hlp" for
// language 0; base is the program base name when pszBaseName is null.
void SetHelpFilePath(WORD wLanguage, const std::string& csFolder, const char* pszBaseName);
// Sets the process's help-file path to the given one (the start-up's own path for some languages).
void ReplaceHelpFilePath(const std::string& csPath);
// The help-file path last set ("" before the first SetHelpFilePath).
std::string GetHelpFilePath();

// "<folder>/<lang>/license<lang>.txt", or "<folder>/license.txt" for language 0.
std::string GetLicenseFilePath(WORD wLanguage, const std::string& csFolder);

// The web help folder "<folder>/QuizWebHelp"; for language 0x080A "<folder>/080a/QuizWebHelp".
std::string GetHelpFolderPath(WORD wLanguage, const std::string& csFolder);
