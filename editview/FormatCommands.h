// The editing view's formatting commands as data, without windows: the nine format commands with
// their format requests (value, type), the seventeen colour commands with their colours, and the
// records the colour and font operations hand to the dialogs' ApplyFormating. The view
// (PellowenFormViewFormat.cpp) registers the commands and asks its current dialog.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/wx/RichCharFormat.h"

namespace fmtcmd {

// One format command: its id and the request it makes (format types of RTFCtrlUtilities.h).
struct FormatCommand {
  int id;
  unsigned long value;
  int type;
};
inline constexpr int kFormatCommandCount = 9;
// Bold, Underline, Italicize, Subscript, Superscript, Align Left, Align Center, Align Right, Bullets.
const std::array<FormatCommand, kFormatCommandCount>& FormatCommands();
std::optional<FormatCommand> FindFormatCommand(int iCommand);

// One colour command: its id and colour as 0x00bbggrr; Automatic has no colour of its own (the
// desktop's window-text colour with the automatic-colour effect).
struct ColorCommand {
  int id;
  unsigned long color;
  bool bAutomatic;
};
inline constexpr int kColorCommandCount = 17;
inline constexpr int ID_COLOR_FIRST = 32893;
inline constexpr int ID_COLOR_AUTOMATIC = 32909;
const std::array<ColorCommand, kColorCommandCount>& ColorCommands();
std::optional<ColorCommand> FindColorCommand(int iCommand);

// The record a colour command applies, from the record read from the target: the colour with the
// colour bit, the automatic-colour effect set for Automatic (with windowText as its colour) and
// cleared for any other colour. A record that says no field has the focus carries nothing else.
RichCharFormat ColorRecord(const RichCharFormat& read, const ColorCommand& command, unsigned long windowText);
// The records of a font change from the style bar: the face alone, the height (twips) alone.
RichCharFormat FaceRecord(const std::string& csFace);
RichCharFormat SizeRecord(int iTwips);

// The style bar's font of a record: false with "Invalid" and -1 when no field has the focus;
// otherwise the face (empty when the selection mixes faces) and the height (-1 when it mixes sizes).
bool FontInfoFromRecord(const RichCharFormat& rec, std::string& csFace, int& iTwips);

}  // namespace fmtcmd
