// The sheet window's commands: what each does to the view, the palettes, the bars and the
// application window, and the command states that follow.
// The frame parts before the docking library, whose windowsx.h macros would rename members of
// theirs; the palette's parts before it too.
#include <atlframe.h>

#include "WKRX/WKRX_AboutWindow.h"
#include "WKRX/WKRX_AddFileDialog.h"
#include "WKRX/WKRX_EditColorDialog.h"
#include "WKRX/WKRX_InkCoverageDialog.h"
#include "WKRX/WKRX_JobBrowser.h"
#include "WKRX/WKRX_PreferencePages.h"

#include "WKRX/WKRX_SeparationWindow.h"
#include "WKRX/WKRX_SurfacePanel.h"
#include "WKRX/WKRX_VersionInfoDialog.h"

#include "WKRX/WKRX_SheetWindow.h"

#include "GFIL/GFIL_Utils.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_HtmlHelp.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_System.h"

#include <commctrl.h>

namespace {

// Identifier of the tool bar's band within the rebar, looked up with RB_IDTOINDEX. If no band has
// this ID, IsToolbarShown stays false and ToggleToolbar only resets the check and the layout.
constexpr UINT kToolBarBand = 0xEB01;

}  // namespace

// Returns true for every command listed here, even when it does nothing because no sheet is shown,
// and false only for other commands. Zoom commands are sorted out before the switch because the
// fixed levels are recognised by ZoomLevelOfCommand rather than by case labels.
bool WKRX_SheetWindow::Execute(UINT command) {
  if (ZoomLevelOfCommand(command) >= 0 || command == WKRX_Cmd::kZoomIn ||
      command == WKRX_Cmd::kZoomOut || command == WKRX_Cmd::kFitToWindow) {
    ExecuteZoom(command);
    return true;
  }
  WKRX_SheetView& view = m_Viewer.View();
  // Most view commands are silently ignored while no sheet is shown; the dialogs, bars, palettes
  // and application commands are not.
  const bool shown = Sheet() != nullptr;
  // Identifies this frame to the application window. The messages carrying it are posted, so they
  // are handled only after this command has returned.
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  switch (command) {
    case WKRX_Cmd::kOpenFiles:
      OpenFilesDialog();
      return true;
    case WKRX_Cmd::kAddFiles:
      AddFilesDialog();
      return true;
    case WKRX_Cmd::kJobBrowser:
      OpenJobBrowser();
      return true;
    case WKRX_Cmd::kCustomColors:
      CustomColorsDialog();
      return true;
    case WKRX_Cmd::kInkCoverage:
      InkCoverageDialog();
      return true;
    case WKRX_Cmd::kVersioningInfo:
      if (shown) {
        // The palettes are hidden while the modal version dialog is up and shown again once it
        // returns.
        HidePalettes();
        VersionInfoDialog();
        ShowPalettes();
      }
      return true;
    case WKRX_Cmd::kCloseJob:
      ::PostMessageW(m_Application, WKRX_WM_CLOSESHEETWINDOW, 0, self);
      return true;
    case WKRX_Cmd::kExit:
      ::PostMessageW(m_Application, WKRX_WM_QUIT, 0, 0);
      return true;
    case WKRX_Cmd::kPreferences:
      // Inks without a colour of their own take the new default in every frame.
      if (WKRX_ShowPreferencesDialog(::GetActiveWindow()) && m_Application != nullptr)
        ::PostMessageW(m_Application, WKRX_WM_DEFAULTINKSCHANGED, 0, 0);
      return true;
    case WKRX_Cmd::kRulers:
      if (m_Viewer.RulersShown())
        m_Viewer.HideRulers();
      else
        m_Viewer.ShowRulers();
      // The check is read back from the viewer after the toggle, so it follows the real state even
      // if showing the rulers fails.
      UISetCheck(command, m_Viewer.RulersShown() ? 1 : 0);
      UpdateLayout();
      return true;
    case WKRX_Cmd::kGuides:
      if (shown) {
        // GuidesSwitch returns a reference and is flipped in place; RefreshView then redraws with
        // the new setting.
        view.GuidesSwitch() = !view.GuidesSwitch();
        view.RefreshView();
        UISetCheck(command, view.GuidesSwitch() ? 1 : 0);
        UpdateLayout();
      }
      return true;
    case WKRX_Cmd::kClearGuides:
      if (shown)
        view.ClearGuideLines();
      return true;
    case WKRX_Cmd::kToolbar:
      ToggleToolbar();
      return true;
    case WKRX_Cmd::kStatusBar:
      m_StatusBar.ShowWindow(m_StatusBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
      // Read back from the window after ShowWindow, so menu and bar agree with what is on screen.
      UISetCheck(command, m_StatusBar.IsWindowVisible() ? 1 : 0);
      UpdateLayout();
      return true;
    case WKRX_Cmd::kImposition:
    case WKRX_Cmd::kPressSheetEdge:
    case WKRX_Cmd::kBleedEdges:
    case WKRX_Cmd::kPageEdges:
    case WKRX_Cmd::kPageNumbers:
    case WKRX_Cmd::kSourceClipPaths:
    case WKRX_Cmd::kTypeSafetyEdges:
      if (shown)
        ExecuteSheetToggle(command);
      return true;
    case WKRX_Cmd::kBackupPlates:
    case WKRX_Cmd::kBackupPressSheets:
    case WKRX_Cmd::kBackupPages:
      if (shown) {
        view.SetBackupAlignment(command == WKRX_Cmd::kBackupPlates        ? kIMPN_AlignPlates
                                : command == WKRX_Cmd::kBackupPressSheets ? kIMPN_AlignPressSheets
                                                                          : kIMPN_AlignPages);
        view.RefreshView();
        // Three separate calls ensure exactly one of the three backup alignments carries the radio
        // mark.
        UISetRadio(WKRX_Cmd::kBackupPlates, command == WKRX_Cmd::kBackupPlates);
        UISetRadio(WKRX_Cmd::kBackupPressSheets, command == WKRX_Cmd::kBackupPressSheets);
        UISetRadio(WKRX_Cmd::kBackupPages, command == WKRX_Cmd::kBackupPages);
      }
      return true;
    case WKRX_Cmd::kFlipSheet:
      if (shown) {
        view.TogglePageFlipped();
        UpdateTitle();
        // wParam is 1 for the front and 0 for the back; the navigation palette also gets a
        // different message for each side.
        const WPARAM front = view.FrontShown() ? 1 : 0;
        if (m_Navigation.m_hWnd != nullptr)
          m_Navigation.SendMessage(front ? WKRX_WM_FRONTSIDESHOWN : WKRX_WM_BACKSIDESHOWN, front);
        if (m_SeparationPalette->IsWindow())
          m_SeparationPalette->SendMessage(WKRX_WM_SIDECHANGED, front);
      }
      return true;
    case WKRX_Cmd::kRotateLeft:
    case WKRX_Cmd::kRotateRight:
      if (shown) {
        if (command == WKRX_Cmd::kRotateLeft)
          view.RotateLeft();
        else
          view.RotateRight();
        view.RefreshView();
        if (m_Navigation.m_hWnd != nullptr)
          m_Navigation.SendMessage(WKRX_WM_ROTATIONCHANGED, static_cast<WPARAM>(view.Rotation()));
        UpdateOrientationIcon();
        UIUpdateStatusBar();
      }
      return true;
    case WKRX_Cmd::kMoreOpaque:
    case WKRX_Cmd::kLessOpaque:
      if (shown) {
        // One step up for More Opaque and one down for Less Opaque, applied to the side now shown.
        view.AdjustSheetOpacity(command == WKRX_Cmd::kMoreOpaque ? 1 : -1);
        const bool front = view.FrontShown();
        WKRX_SurfacePanel* panel =
            m_SeparationPalette->IsWindow() ? m_SeparationPalette->SurfacePanel(front) : nullptr;
        IMPN_Sheet* sheet = Sheet();
        IMPN_Surface& surface = front ? sheet->GetFrontSurface() : sheet->GetBackSurface();
        // Only the panel of the shown side is told; it reads the surface's new opacity into its
        // track bar.
        if (panel != nullptr && panel->IsWindow())
          panel->SendMessage(WKRX_WM_OPACITYCHANGED, 0, reinterpret_cast<LPARAM>(&surface));
      }
      return true;
    case WKRX_Cmd::kPanTool:
    case WKRX_Cmd::kMeasureTool:
    case WKRX_Cmd::kZoomTool:
    case WKRX_Cmd::kDensitometerTool:
      if (shown)
        ExecuteTool(command);
      return true;
    case WKRX_Cmd::kNavigationPalette:
    case WKRX_Cmd::kSeparationsPalette:
    case WKRX_Cmd::kMeasurementPalette:
      TogglePalette(command);
      return true;
    case WKRX_Cmd::kFloatLeft:
    case WKRX_Cmd::kFloatRight:
      // Called first here, as in TogglePalette, before the palettes are floated or docked. The
      // second argument is true for the right side.
      MakeAwaitedPalettes();
      FloatPalettes(true, command == WKRX_Cmd::kFloatRight);
      return true;
    case WKRX_Cmd::kDockLeft:
    case WKRX_Cmd::kDockRight:
      MakeAwaitedPalettes();
      DockPalettes(true, command == WKRX_Cmd::kDockRight);
      return true;
    case WKRX_Cmd::kCascade:
    case WKRX_Cmd::kTileHorizontally:
    case WKRX_Cmd::kTileVertically:
      ::PostMessageW(m_Application, WKRX_WM_ARRANGEWINDOWS, command,
                     reinterpret_cast<LPARAM>(m_hWnd));
      return true;
    case WKRX_Cmd::kCloseAll:
      ::PostMessageW(m_Application, WKRX_WM_CLOSEALLSHEETWINDOWS, 0, self);
      return true;
    case WKRX_Cmd::kHelp:
      ShowHelp();
      return true;
    case WKRX_Cmd::kAbout:
      // The window deletes itself once closed; without its picture there is none.
      if (auto* about = new WKRX_AboutWindow(); !about->HasWindow())
        delete about;
      return true;
    default:
      return false;
  }
}

void WKRX_SheetWindow::ExecuteZoom(UINT command) {
  WKRX_SheetView& view = m_Viewer.View();
  if (Sheet() == nullptr)
    return;
  // The level before the change, so UpdateZoomCommands can compare it with the new one.
  const int before = static_cast<int>(view.ZoomLevel());
  const int level = ZoomLevelOfCommand(command);
  // A level of 0 or more means a fixed-level command; any command that is not Zoom In or Zoom Out
  // reaching the last branch is Fit to Window.
  if (level >= 0)
    view.SetZoomLevel(static_cast<IMPN_ZoomLevel>(level), true);
  else if (command == WKRX_Cmd::kZoomIn)
    view.ZoomIn(true);
  else if (command == WKRX_Cmd::kZoomOut)
    view.ZoomOut(true);
  else
    view.ZoomToFit(true);
  UpdateZoomCommands(before);
  SendZoomToNavigation(0);
}

void WKRX_SheetWindow::ExecuteSheetToggle(UINT command) {
  WKRX_SheetView& view = m_Viewer.View();
  switch (command) {
    case WKRX_Cmd::kImposition:
      // If any edge information is visible, all of it is hidden; only when none is visible is it
      // shown.
      if (view.AnyEdgeInfoVisible())
        view.HideEdgeInfo();
      else
        view.ShowEdgeInfo();
      break;
    case WKRX_Cmd::kPressSheetEdge:
      view.PressSheetEdgeSwitch() = !view.PressSheetEdgeSwitch();
      view.RefreshView();
      break;
    case WKRX_Cmd::kBleedEdges:
      view.BleedEdgesSwitch() = !view.BleedEdgesSwitch();
      view.RefreshView();
      break;
    case WKRX_Cmd::kSourceClipPaths:
      view.SourceClipPathsSwitch() = !view.SourceClipPathsSwitch();
      view.RefreshView();
      break;
    case WKRX_Cmd::kTypeSafetyEdges:
      view.TypeSafetyEdgesSwitch() = !view.TypeSafetyEdgesSwitch();
      view.RefreshView();
      break;
    case WKRX_Cmd::kPageEdges:
      view.ToggleShowPageEdges();
      break;
    case WKRX_Cmd::kPageNumbers:
      view.ToggleShowPageNumbers();
      break;
    default:
      // Unknown commands return here, skipping the check update and the overlay message below.
      return;
  }
  UpdateSheetChecks();
  SendPageOverlayStates();
}

void WKRX_SheetWindow::ExecuteTool(UINT command) {
  WKRX_SheetView& view = m_Viewer.View();
  // Any command other than the first three becomes the densitometer; Execute passes only the four
  // tool commands.
  const IMPN_ToolMode tool = command == WKRX_Cmd::kMeasureTool ? kIMPN_ToolMeasure
                             : command == WKRX_Cmd::kZoomTool  ? kIMPN_ToolZoom
                             : command == WKRX_Cmd::kPanTool   ? kIMPN_ToolPan
                                                               : kIMPN_ToolDensitometer;
  if (tool == kIMPN_ToolDensitometer)
    view.ResetDensitometerFrame();
  view.SelectTool(tool);
  if (m_SeparationPalette->IsWindow())
    m_SeparationPalette->SetInfoModeEnabled(tool == kIMPN_ToolDensitometer);
  if (tool == kIMPN_ToolMeasure)
    SendMessage(WKRX_WM_SHOWPALETTE, kWKRX_MeasurementPaletteCommand);
  UISetRadio(WKRX_Cmd::kPanTool, tool == kIMPN_ToolPan);
  UISetRadio(WKRX_Cmd::kMeasureTool, tool == kIMPN_ToolMeasure);
  UISetRadio(WKRX_Cmd::kZoomTool, tool == kIMPN_ToolZoom);
  UISetRadio(WKRX_Cmd::kDensitometerTool, tool == kIMPN_ToolDensitometer);
  UIUpdateToolBar();
}

void WKRX_SheetWindow::TogglePalette(UINT command) {
  MakeAwaitedPalettes();
  auto toggle = [](auto& palette) {
    // A palette that has no window is left alone.
    if (palette.m_hWnd == nullptr)
      return;
    if (palette.IsWindowVisible())
      palette.Hide();
    else
      palette.Show();
  };
  if (command == WKRX_Cmd::kNavigationPalette)
    toggle(m_Navigation);
  else if (command == WKRX_Cmd::kSeparationsPalette)
    toggle(*m_SeparationPalette);
  else if (MakeMeasurementPalette())
    toggle(m_Measurement);
  UpdatePaletteChecks();
}

// The flag is the band's own: each frame shows or hides its own tool bar.
bool WKRX_SheetWindow::IsToolbarShown() const {
  if (m_ReBar == nullptr)
    return false;
  const int index = static_cast<int>(::SendMessageW(m_ReBar, RB_IDTOINDEX, kToolBarBand, 0));
  if (index < 0)
    return false;
  // Only the style is asked for; the band is shown unless RBBS_HIDDEN is set.
  REBARBANDINFOW band = {};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_STYLE;
  ::SendMessageW(m_ReBar, RB_GETBANDINFOW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&band));
  return (band.fStyle & RBBS_HIDDEN) == 0;
}

void WKRX_SheetWindow::ToggleToolbar() {
  // The new state is taken before the band is found. If there is no rebar or no band, nothing is
  // shown or hidden and the check reflects the real state.
  const bool show = !IsToolbarShown();
  const int index =
      m_ReBar ? static_cast<int>(::SendMessageW(m_ReBar, RB_IDTOINDEX, kToolBarBand, 0)) : -1;
  if (index >= 0)
    ::SendMessageW(m_ReBar, RB_SHOWBAND, static_cast<WPARAM>(index), show ? TRUE : FALSE);
  UISetCheck(WKRX_Cmd::kToolbar, IsToolbarShown() ? 1 : 0);
  UpdateLayout();
}

// The help file lies beside the program, named for the language of the resources in force.
void WKRX_SheetWindow::ShowHelp() {
  // If the help cannot be shown, string 10023 has its first "%s" replaced by this bare file name
  // (not the full path), under title 10097.
  const GLIB_WString name = L"HalvorenKRXHelp_" + iUSTR_GetLocalizedWString(10000) + L".chm";
  const GLIB_WString path = WKRX_ProgramFolder() + name;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  const bool isFile =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const HWND help =
      isFile ? WKRX_HtmlHelp::Call(nullptr, path.c_str(), WKRX_HtmlHelp::kDisplayTableOfContents, 0)
             : nullptr;
  if (help == nullptr) {
    // No file, or no help viewer to show it.
    GLIB_WString text = iUSTR_GetLocalizedWString(10023);
    const std::size_t at = text.find(L"%s");
    if (at != GLIB_WString::npos)
      text.replace(at, 2, name);
    WKRX_MessageDialog::ShowInformation(iUSTR_GetLocalizedWString(10097), text, GLIB_WString());
    return;
  }
  // Centres the help window on the frame without resizing it. Example: frame 100–900 wide, help
  // 600 wide gives x = 100 + (800 − 600) / 2 = 200. A help window wider than the frame lands left
  // of it.
  RECT frame = {};
  RECT window = {};
  GetWindowRect(&frame);
  ::GetWindowRect(help, &window);
  const long width = window.right - window.left;
  const long height = window.bottom - window.top;
  ::SetWindowPos(help, nullptr, frame.left + (frame.right - frame.left - width) / 2,
                 frame.top + (frame.bottom - frame.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The browser's Open hands the checked sheets to this frame (WKRX_WM_OPENSHEETS).
void WKRX_SheetWindow::OpenJobBrowser() {
  WKRX_ShowJobBrowser(m_hWnd);
}

// The opened files come back to this frame as a new sheet (WKRX_WM_OPENSHEETWINDOW).
void WKRX_SheetWindow::OpenFilesDialog() {
  WKRX_OpenPreviewFiles(m_hWnd);
}

// The shown sheet with the added files comes back through the drop road (WKRX_WM_FILESDROPPED).
void WKRX_SheetWindow::AddFilesDialog() {
  WKRX_AddPreviewFilesToSheet(m_hWnd, Sheet());
}

// Every frame's unknown inks may have changed colour.
void WKRX_SheetWindow::CustomColorsDialog() {
  // Only an OK posts the change to the application; a cancel leaves every frame as it is.
  if (WKRX_EditCustomColors(m_hWnd) == IDOK)
    ::PostMessageW(m_Application, WKRX_WM_COLORDATABASECHANGED, 0, 0);
}

void WKRX_SheetWindow::InkCoverageDialog() {
  WKRX_RunInkCoverage(m_hWnd);
}

void WKRX_SheetWindow::VersionInfoDialog() {
  // Execute reaches this only when a sheet is shown, with the palettes hidden around it.
  WKRX_ShowVersionInfo(m_hWnd, Sheet());
}
