// Command and resource ids of the main frame: its menu, accelerators, toolbars and status bar.
#pragma once

namespace res {

// Resources of the document template and the two toolbars.
inline constexpr unsigned int IDR_MAINFRAME = 103;
inline constexpr unsigned int IDR_MAINTOOLBAR = 128;
inline constexpr unsigned int IDR_STYLEBAR = 186;

// File.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_IMPORT_TEXT = 149;
inline constexpr int ID_FILE_IMPORT_XML = 33014;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // the recent files are 57616 .. 57616 + size - 1
inline constexpr int ID_APP_EXIT = 57665;
// Edit.
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_FORMAT_ITALIC = 32866;
inline constexpr int ID_FORMAT_UNDERLINE = 32867;
inline constexpr int ID_FORMAT_BOLD = 32868;
inline constexpr int ID_ALIGN_LEFT = 32878;
inline constexpr int ID_ALIGN_CENTER = 32879;
inline constexpr int ID_ALIGN_RIGHT = 32880;
inline constexpr int ID_QUESTION_NEW = 32771;
inline constexpr int ID_QUESTION_DELETE = 32775;
inline constexpr int ID_QUESTION_MOVE_UP = 32776;
inline constexpr int ID_QUESTION_MOVE_DOWN = 32777;
inline constexpr int ID_NEXT_ITEM = 32783;
inline constexpr int ID_PREVIOUS_ITEM = 32785;
inline constexpr int ID_IMAGE_ADD = 32789;
inline constexpr int ID_IMAGE_REMOVE = 32790;
// View.
inline constexpr int ID_VIEW_PREVIEW = 153;
inline constexpr int ID_VIEW_EDIT = 154;
// The editing view's Change Language command (no menu item or key).
inline constexpr int ID_CHANGE_LANGUAGE = 157;
// Format.
inline constexpr int ID_FORMAT_FONT = 57696;
inline constexpr int ID_FORMAT_BULLETS = 32884;
inline constexpr int ID_MATH_SYMBOLS = 32920;
inline constexpr int ID_FONT_COLOR = 32883;
inline constexpr int ID_FORMAT_SUPERSCRIPT = 32918;
inline constexpr int ID_FORMAT_SUBSCRIPT = 32919;
inline constexpr int ID_COLOR_FIRST = 32893;  // the colour menu's commands, 32893 .. 32909
inline constexpr int ID_COLOR_LAST = 32909;
// Help.
inline constexpr int ID_HELP_INDEX = 57666;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_APP_ABOUT = 57664;

// The style bar's combo boxes (they take the place of its buttons 0 and 2) and its placeholders.
inline constexpr int IDC_FONT_NAMES = 122;
inline constexpr int IDC_FONT_SIZES = 109;
inline constexpr int ID_STYLE_PLACE_NAME = 32881;
inline constexpr int ID_STYLE_PLACE_SIZE = 32882;
inline constexpr int ID_STYLE_SPACER_FIRST = 32912;  // 32912 .. 32917: no command handles them
inline constexpr int ID_STYLE_SPACER_LAST = 32917;

// Status-bar indicators.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_INDICATOR_CAPS = 0xE701;
inline constexpr int ID_INDICATOR_NUM = 0xE702;
inline constexpr int ID_INDICATOR_SCRL = 0xE703;

// Help context ids of the style bar's combo boxes.
inline constexpr int HELP_CONTEXT_FONT_NAME = 7;
inline constexpr int HELP_CONTEXT_FONT_SIZE = 8;

}  // namespace res
