/*
 * Maps command ids to formatting requests and colours, and builds the RichCharFormat records that
 * carry a colour, face or size change. The lookups scan fixed tables and give nullopt for an
 * unknown id, so a caller can tell whether a command belongs to a table. In a record the mask says
 * which fields count: FaceRecord and SizeRecord set a single bit, while ColorRecord adds its bit
 * to a record read before. FontInfoFromRecord goes the other way, from a record to a face and a
 * height.
 */
#include "editview/FormatCommands.h"

#include "resources/MainFrameIds.h"

namespace fmtcmd {

const std::array<FormatCommand, kFormatCommandCount>& FormatCommands() {
  // The type decides how the value is read: a CFE_ bit for an effect, a PFA_ constant for an
  // alignment, 1 for bullets.
  static const std::array<FormatCommand, kFormatCommandCount> table = {{
      {res::ID_FORMAT_BOLD, CFE_BOLD, FORMAT_TYPE_EFFECT},
      {res::ID_FORMAT_UNDERLINE, CFE_UNDERLINE, FORMAT_TYPE_EFFECT},
      {res::ID_FORMAT_ITALIC, CFE_ITALIC, FORMAT_TYPE_EFFECT},
      {res::ID_FORMAT_SUBSCRIPT, CFE_SUBSCRIPT, FORMAT_TYPE_EFFECT},
      {res::ID_FORMAT_SUPERSCRIPT, CFE_SUPERSCRIPT, FORMAT_TYPE_EFFECT},
      {res::ID_ALIGN_LEFT, PFA_LEFT, FORMAT_TYPE_ALIGNMENT},
      {res::ID_ALIGN_CENTER, PFA_CENTER, FORMAT_TYPE_ALIGNMENT},
      {res::ID_ALIGN_RIGHT, PFA_RIGHT, FORMAT_TYPE_ALIGNMENT},
      {res::ID_FORMAT_BULLETS, 1, FORMAT_TYPE_BULLET},
  }};
  return table;
}

std::optional<FormatCommand> FindFormatCommand(int iCommand) {
  for (const FormatCommand& c : FormatCommands())
    if (c.id == iCommand) return c;
  return std::nullopt;
}

const std::array<ColorCommand, kColorCommandCount>& ColorCommands() {
  // Red is the low byte, the reverse of the HTML order: 0x0000FF is Red and 0xFF0000 is Blue.
  static const std::array<ColorCommand, kColorCommandCount> table = {{
      {32893, 0x000000, false},  // Black
      {32894, 0x000080, false},  // Maroon
      {32895, 0x008000, false},  // Green
      {32896, 0x008080, false},  // Olive
      {32897, 0x800000, false},  // Navy
      {32898, 0x800080, false},  // Purple
      {32899, 0x808000, false},  // Teal
      {32900, 0x808080, false},  // Gray
      {32901, 0xC0C0C0, false},  // Silver
      {32902, 0x0000FF, false},  // Red
      {32903, 0x00FF00, false},  // Lime
      {32904, 0x00FFFF, false},  // Yellow
      {32905, 0xFF0000, false},  // Blue
      {32906, 0xFF00FF, false},  // Fuchsia
      {32907, 0xE1E100, false},  // Aqua
      {32908, 0xFFFFFF, false},  // White
      {32909, 0, true},          // Automatic
  }};
  return table;
}

std::optional<ColorCommand> FindColorCommand(int iCommand) {
  for (const ColorCommand& c : ColorCommands())
    if (c.id == iCommand) return c;
  return std::nullopt;
}

RichCharFormat ColorRecord(const RichCharFormat& read, const ColorCommand& command, unsigned long windowText) {
  // A no-field record's mask names fields it does not hold; applied, it would clear them.
  RichCharFormat rec = read.mask == CFM_NO_FOCUSED_FIELD ? RichCharFormat{} : read;
  if (command.bAutomatic) {
    rec.effects |= CFE_AUTOCOLOR;
    rec.color = windowText;
  } else {
    // If the record was read from automatically coloured text, the effect left set would override
    // the chosen colour.
    rec.effects &= ~CFE_AUTOCOLOR;
    rec.color = command.color;
  }
  // The mask bits already read are kept, so the attributes the record holds are applied again
  // along with the colour.
  rec.mask |= CFM_COLOR;
  return rec;
}

RichCharFormat FaceRecord(const std::string& csFace) {
  RichCharFormat rec;
  rec.mask = CFM_FACE;
  rec.face = csFace;
  return rec;
}

// A twip is a twentieth of a point, so 12 points are 240.
RichCharFormat SizeRecord(int iTwips) {
  RichCharFormat rec;
  rec.mask = CFM_SIZE;
  rec.height = iTwips;
  return rec;
}

bool FontInfoFromRecord(const RichCharFormat& rec, std::string& csFace, int& iTwips) {
  // Tested first and as a whole value, because its bits would otherwise pass the CFM_ tests below.
  if (rec.mask == CFM_NO_FOCUSED_FIELD) {
    csFace = "Invalid";
    iTwips = -1;
    return false;
  }
  csFace = (rec.mask & CFM_FACE) ? rec.face : std::string();
  iTwips = (rec.mask & CFM_SIZE) ? rec.height : -1;
  return true;
}

}  // namespace fmtcmd
