// The sheet window's commands (menu 128, accelerators 128, tool bar 128), the zoom levels' commands
// and the tables that say which commands a frame enables.
#pragma once

#include <windows.h>

#include <array>

namespace WKRX_Cmd {

// File.
constexpr UINT kOpenFiles = 10130;
constexpr UINT kAddFiles = 10123;
constexpr UINT kJobBrowser = 10126;
constexpr UINT kCloseJob = 10124;
constexpr UINT kExit = 10131;
// Edit: the frame has no handler for the first four.
constexpr UINT kUndo = 10138;
constexpr UINT kCut = 10134;
constexpr UINT kCopy = 10132;
constexpr UINT kPaste = 10135;
constexpr UINT kCustomColors = 10133;
constexpr UINT kPreferences = 10136;
// View.
constexpr UINT kRulers = 10148;
constexpr UINT kGuides = 10142;
constexpr UINT kClearGuides = 10139;
constexpr UINT kToolbar = 10151;
constexpr UINT kStatusBar = 10150;
// Zoom.
constexpr UINT kZoomIn = 10170;
constexpr UINT kZoomOut = 10172;
constexpr UINT kFitToWindow = 10168;
// Sheet.
constexpr UINT kImposition = 10191;
constexpr UINT kPressSheetEdge = 10187;
constexpr UINT kBleedEdges = 10174;
constexpr UINT kPageEdges = 10183;
constexpr UINT kPageNumbers = 10185;
constexpr UINT kSourceClipPaths = 10192;
constexpr UINT kTypeSafetyEdges = 10194;
constexpr UINT kBackupPlates = 10196;
constexpr UINT kBackupPressSheets = 10197;
constexpr UINT kBackupPages = 10195;
constexpr UINT kVersioningInfo = 10198;
constexpr UINT kFlipSheet = 10175;
constexpr UINT kRotateLeft = 10177;
constexpr UINT kRotateRight = 10179;
constexpr UINT kMoreOpaque = 10181;
constexpr UINT kLessOpaque = 10180;
// Tools.
constexpr UINT kPanTool = 10204;
constexpr UINT kMeasureTool = 10202;
constexpr UINT kZoomTool = 10206;
constexpr UINT kDensitometerTool = 10208;
constexpr UINT kInkCoverage = 10209;
// Window.
constexpr UINT kNavigationPalette = 10145;
constexpr UINT kSeparationsPalette = 10149;
constexpr UINT kMeasurementPalette = 10144;
constexpr UINT kFloatLeft = 10216;
constexpr UINT kFloatRight = 10217;
constexpr UINT kDockLeft = 10214;
constexpr UINT kDockRight = 10215;
constexpr UINT kCascade = 10210;
constexpr UINT kTileHorizontally = 10212;
constexpr UINT kTileVertically = 10213;
constexpr UINT kCloseAll = 10211;
// Help.
constexpr UINT kHelp = 10218;
constexpr UINT kAbout = 10219;

// The Zoom menu's command of each level, 0 (8:1) to 12 (1:512).
constexpr std::array<UINT, 13> kZoomLevels = {10164, 10163, 10162, 10152, 10155, 10158, 10161,
                                              10154, 10157, 10160, 10153, 10156, 10159};
constexpr int kMaximumZoomLevel = 12;

// Enabled in a new frame, before it shows a sheet.
constexpr std::array<UINT, 14> kInitiallyEnabled = {
    kOpenFiles,        kAddFiles,       kJobBrowser, kExit,        kCustomColors,
    kPreferences,      kToolbar,        kStatusBar,  kInkCoverage, kCascade,
    kTileHorizontally, kTileVertically, kHelp,       kAbout};

// Never enabled: the frame has no handler for them.
constexpr std::array<UINT, 4> kNeverEnabled = {kUndo, kCut, kCopy, kPaste};

// Enabled when a sheet shows only when the sheet has what they show.
constexpr std::array<UINT, 3> kSheetDependent = {kSourceClipPaths, kTypeSafetyEdges,
                                                 kVersioningInfo};

}  // namespace WKRX_Cmd
