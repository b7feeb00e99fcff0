// The page templates of the About box (the texts are the program's own; a language pack may
// replace them). RegisterAboutResources() registers them once; app/ and the tests call it.
#pragma once

namespace res {

inline constexpr unsigned int IDD_ABOUT_DESCRIPTION = 0x7A01;
inline constexpr unsigned int IDD_ABOUT_COPYRIGHT = 0x7A02;
inline constexpr unsigned int IDD_ABOUT_TECHSUPPORT = 0x7A03;
inline constexpr unsigned int IDD_ABOUT_LICENSE = 0x7A04;

// Control ids of the pages.
inline constexpr int IDC_ABOUT_TITLE = 1001;
inline constexpr int IDC_ABOUT_WARNING = 1002;
inline constexpr int IDC_ABOUT_BUILD = 1003;
inline constexpr int IDC_ABOUT_DESCRIPTION1 = 1004;
inline constexpr int IDC_ABOUT_DESCRIPTION2 = 1005;
inline constexpr int IDC_ABOUT_NOTICE = 1006;
inline constexpr int IDC_ABOUT_IP_TEXT = 1007;
inline constexpr int IDC_ABOUT_LICENSE_TEXT = 1008;
inline constexpr int IDC_ABOUT_LEGAL_USE = 1009;
inline constexpr int IDC_ABOUT_WEB_LINK = 1020;
inline constexpr int IDC_ABOUT_EMAIL_LINK = 1021;
inline constexpr int IDC_ABOUT_LINK3 = 1022;
inline constexpr int IDC_ABOUT_LINK4 = 1023;
inline constexpr int IDC_ABOUT_ICON = 128;

// Registers the four templates; true when all are registered.
bool RegisterAboutResources();

}  // namespace res
