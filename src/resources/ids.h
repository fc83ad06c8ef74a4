// Resource ids of the main edition: windows, controls, menu items, tables.
// The controls whose ids differ in the earlier edition are read through the
// edition descriptor by shared code; these names are for the main edition's
// own tables and for the ids both editions share. The ids of the radio buttons
// and menu items of a choice are also what the profile stores for it
// (settings/choice_ids.h).
#pragma once
#include <cstdint>

// Windows and tables
inline constexpr std::uint16_t kIdMainWindow = 256; // dialog, menu, accelerators, icon
inline constexpr std::uint16_t kIdAboutDialog = 330;
inline constexpr std::uint16_t kIdAboutPicture = 331;
inline constexpr std::uint16_t kIdAboutLogo = 332;
inline constexpr std::uint16_t kIdHelpTable = 5000;
inline constexpr std::uint16_t kIdHelpSubtable = 5001;
inline constexpr std::uint16_t kIdCaption = 600; // string: the product name

// Panel controls shared by both editions
inline constexpr std::uint16_t kIdPath = 260;
inline constexpr std::uint16_t kIdName = 261;
inline constexpr std::uint16_t kIdNbrFiles = 262;
inline constexpr std::uint16_t kIdFileNbr = 263;
inline constexpr std::uint16_t kIdFileNbrBar = 264;
inline constexpr std::uint16_t kIdFullScreen = 265;
inline constexpr std::uint16_t kIdPartialScreen = 266;
inline constexpr std::uint16_t kIdActiveWindow = 267;

// Panel controls of the main edition
inline constexpr std::uint16_t kIdSaveBmp = 270;
inline constexpr std::uint16_t kIdSavePng = 284;     // the main edition only
inline constexpr std::uint16_t kIdMonitorGrab = 285; // the main edition only; also its stored id
inline constexpr std::uint16_t kIdNumberedNames = 302; // the main edition only
inline constexpr std::uint16_t kIdDatedNames = 303;    // the main edition only
inline constexpr std::uint16_t kIdNamesLabel = 304;    // the main edition only
// Where the plain file outputs' check boxes go (settings/outputs.h), side by side.
inline constexpr std::uint16_t kIdPlainOutputs = 286;
// The delay before each grab, in seconds, and its bar; the main edition only.
inline constexpr std::uint16_t kIdDelay = 306;
inline constexpr std::uint16_t kIdDelayBar = 307;
inline constexpr std::uint16_t kIdDelayLabel = 308;
inline constexpr std::uint16_t kIdSavePseg = 280;
inline constexpr std::uint16_t kIdPsegScale = 281;
inline constexpr std::uint16_t kIdPsegScaleBar = 282;
inline constexpr std::uint16_t kIdPsegInvert = 283;
inline constexpr std::uint16_t kIdSaveClip = 290;
inline constexpr std::uint16_t kIdSavePs = 291;
inline constexpr std::uint16_t kIdPsScale = 292;
inline constexpr std::uint16_t kIdPsFit = 293;
inline constexpr std::uint16_t kIdPsScaleBar = 294;
inline constexpr std::uint16_t kIdPsFormatPs = 295;
inline constexpr std::uint16_t kIdPsFormatEps = 296;
inline constexpr std::uint16_t kIdPsLandscape = 297;
inline constexpr std::uint16_t kIdPsPortrait = 298;
inline constexpr std::uint16_t kIdPsBw = 299;
inline constexpr std::uint16_t kIdPsColor = 300;
inline constexpr std::uint16_t kIdPsBoth = 301;
inline constexpr std::uint16_t kIdMouseLabel = 310;
inline constexpr std::uint16_t kIdMousePtr = 311;
inline constexpr std::uint16_t kIdSoundLabel = 320;
inline constexpr std::uint16_t kIdSound = 321;

// Menu items and commands (the same in both editions)
inline constexpr std::uint16_t kMenuGrab = 400;
inline constexpr std::uint16_t kCmdGrab = 401;
inline constexpr std::uint16_t kCmdStopSaving = 402;
inline constexpr std::uint16_t kCmdExit = 410;
inline constexpr std::uint16_t kMenuOptions = 500;
inline constexpr std::uint16_t kCmdDefaults = 501;
inline constexpr std::uint16_t kMenuPsegDither = 510;
inline constexpr std::uint16_t kCmdDither4x4 = 511;
inline constexpr std::uint16_t kCmdDither6x6 = 512;
inline constexpr std::uint16_t kCmdDither8x8 = 513;
inline constexpr std::uint16_t kCmdDiagonal = 520;
inline constexpr std::uint16_t kCmdDiamond = 521;
inline constexpr std::uint16_t kCmdCircle = 522;
inline constexpr std::uint16_t kCmdSquare = 523;
inline constexpr std::uint16_t kMenuPriority = 530;
inline constexpr std::uint16_t kCmdPriorityLow = 531;
inline constexpr std::uint16_t kCmdPriorityNormal = 532;
inline constexpr std::uint16_t kCmdStartAtLogin = 540; // the main edition only
inline constexpr std::uint16_t kCmdSaveOptions = 590;
inline constexpr std::uint16_t kCmdLoadOptions = 591;
inline constexpr std::uint16_t kMenuHelp = 900;
inline constexpr std::uint16_t kCmdUsingHelp = 901;
inline constexpr std::uint16_t kCmdGeneralHelp = 902;
inline constexpr std::uint16_t kCmdKeysHelp = 903;
inline constexpr std::uint16_t kCmdHelpContents = 904;
inline constexpr std::uint16_t kCmdLicense = 905;
inline constexpr std::uint16_t kCmdProductInfo = 910;

// Help panels the Help commands show
inline constexpr std::uint16_t kPanelGeneral = 256;
inline constexpr std::uint16_t kPanelKeys = 903;
inline constexpr std::uint16_t kPanelLicense = 905;
