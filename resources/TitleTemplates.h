// The template of the editing view's title block (a child dialog: four rich-text fields with their
// labels). RegisterTitleResources() registers it once; app/ and the tests call it.
#pragma once

namespace res {

inline constexpr unsigned int IDD_TITLE_DIALOG = 133;

// Control ids of the fields.
inline constexpr int IDC_TITLE_QUIZ_NAME = 1061;
inline constexpr int IDC_TITLE_CLASS = 1059;
inline constexpr int IDC_TITLE_TEACHER = 1060;
inline constexpr int IDC_TITLE_INSTRUCTIONS = 1062;

// True when the template is registered.
bool RegisterTitleResources();

}  // namespace res
