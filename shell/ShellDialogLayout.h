// The window-free rules of the shell dialogs: the quiz file name a chooser's answer becomes, the
// pixel layout of the custom message box, word wrapping for it, and the language folders beside
// the program. The dialogs in ShellDialogs.h use these; tests check them without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

// --- quiz file names ---

// What a path chosen in the quiz file chooser becomes.
struct QuizFileChoice {
  bool bRefused = false;   // the path contains "#": the chooser runs again
  std::string csPath;      // the full path, with the extension added when the file name lacks it
  std::string csFileName;  // the last non-empty "/"-separated part of csPath
};

// csExtension is the pattern without its "*" (".vkt"). The extension is compared without regard
// to ASCII case and only against the end of the file name: "test.VKT" stays as it is, and a folder
// named "a.vkt" does not count.
QuizFileChoice ApplyQuizFileRules(const std::string& csChosenPath, const std::string& csExtension);

// The last non-empty "/"-separated part of a path ("" for "" or "/").
std::string LastPathPart(const std::string& csPath);

// --- custom message box ---

struct BoxRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const BoxRect&) const = default;
};

// The box's fixed pixel constants.
inline constexpr int kBoxWidth = 450;          // window width
inline constexpr int kBoxTextWrapWidth = 386;  // the text is wrapped into this width
inline constexpr int kBoxButtonRoom = 432;     // button room before the 6-pixel gaps
inline constexpr int kBoxButtonPadding = 15;   // label width + this = button width
inline constexpr int kBoxNarrowLabel = 65;     // a label narrower than this gets kBoxMinButton
inline constexpr int kBoxMinButton = 80;

struct MessageBoxLayout {
  int iClientHeight = 0;  // the client area is kBoxWidth x iClientHeight
  int iButtonHeight = 0;  // 24, or 48 (two-line labels) when the buttons fill their room
  BoxRect icon;
  BoxRect text;
  std::array<BoxRect, 3> buttons;  // first, second, third
  std::array<bool, 3> bCreated{};  // a button with an empty label is not created
};

// The layout from the wrapped text's height and each label's one-line width in pixels; an empty
// label is marked by bHasLabel false (its width is then ignored).
MessageBoxLayout ComputeMessageBoxLayout(int iTextHeight, const std::array<int, 3>& labelWidths,
                                         const std::array<bool, 3>& bHasLabel);

// Greedy word wrap of UTF-8 text into lines no wider than iWidth as measured by fnMeasure; line
// breaks in the text are kept, and a word wider than iWidth is broken between characters.
std::vector<std::string> WrapText(const std::string& csText, int iWidth,
                                  const std::function<int(const std::string&)>& fnMeasure);

// --- language folders ---

// The language ids named by the entries (files or folders) of csFolder: names of one to four
// characters that read entirely as a hexadecimal number other than 0. Sorted, each once.
std::vector<std::uint16_t> FindLanguageFolders(const std::string& csFolder);
// The id a folder name stands for, or 0 when it does not name one.
std::uint16_t LanguageFromFolderName(const std::string& csName);

}  // namespace shell
