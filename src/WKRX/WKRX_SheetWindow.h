// The top-level frame that shows one sheet, owned by the application window: its menu (the
// frame's native menu, kept by the command bar), tool bar, status bar, the sheet viewer as its
// client and three docking palettes of its own (navigation, separations, measurement), made with
// its first sheet. It routes the private messages between its view, its palettes and the
// application window, and carries out the sheet window's commands.
#pragma once

#include "GLIB/GLIB_String.h"
#include "IMPN/IMPN_SheetReference.h"
#include "WKRX/WKRX_CommandIds.h"
#include "WKRX/WKRX_DisabledToolBarImages.h"
#include "WKRX/WKRX_MeasurementWindow.h"
#include "WKRX/WKRX_NavigationWindow.h"
#include "WKRX/WKRX_PaletteMessages.h"
#include "WKRX/WKRX_SelfDeleting.h"
#include "WKRX/WKRX_SheetCommands.h"
#include "WKRX/WKRX_SheetViewer.h"
#include "WKRX/WKRX_ViewMessages.h"

#include <windows.h>

#include <atlapp.h>
#include <atlbase.h>
#include <atlctrlw.h>
#include <atlctrlx.h>
#include <atlframe.h>
#include <atlwin.h>

#include "WTLA/win/DockingFrame.h"

#include <memory>
#include <vector>

class WKRX_SeparationWindow;

class WKRX_SheetWindow : public WKRX_SelfDeleting<dockwins::CDockingFrameImpl<WKRX_SheetWindow>>,
                         public WTL::CUpdateUI<WKRX_SheetWindow>,
                         public WTL::CMessageFilter,
                         public WTL::CIdleHandler {
  using DockingFrame = dockwins::CDockingFrameImpl<WKRX_SheetWindow>;

public:
  // Posted to itself when an activation has ended.
  static constexpr UINT kActivationSettledMessage = WM_APP + 57;
  // Sent by another sheet window with a window of this program's (wParam): when it is this frame
  // or one of its palettes, the frame comes up in front with its palettes, and answers nonzero.
  static constexpr UINT kBringToFrontMessage = WM_APP + 60;

  DECLARE_FRAME_WND_CLASS_EX(L"WKRX_SheetWindow", 128, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                             COLOR_APPWORKSPACE)

  // serial: this window's number, also its command in every Window menu.
  explicit WKRX_SheetWindow(UINT serial);
  ~WKRX_SheetWindow() override;

  UINT Serial() const { return m_Serial; }
  // The shown sheet, which the viewer holds; null in an empty frame.
  IMPN_Sheet* Sheet() { return m_Viewer.View().Sheet(); }

  // Shows the sheet in a frame that shows none yet: the palettes, the title, the Window menu's
  // item, the status panes and the commands' states.
  void ShowSheet(const IMPN_SheetReference& sheet);

  // Rebuilds the list of sheet windows in the Window menu (frames with a sheet only).
  void BuildWindowMenu(const std::vector<WKRX_SheetWindow*>& windows);
  // The inks without a colour of their own take the default colour again.
  void RefreshDefaultInks();
  int BuildWindowMenuCount() const { return m_BuildWindowMenuCount; }
  int RefreshDefaultInksCount() const { return m_RefreshDefaultInksCount; }

  void SetInitialUIState();
  void EnableAllCommands();
  void HidePalettes();
  void ShowPalettes();
  // All palettes, or the visible ones only, in a column at the left or right client edge.
  void FloatPalettes(bool visibleOnly, bool right);
  // A floating palette that the separations palette, grown with new plates, would run over
  // moves down below it; where the work area's foot leaves no room for that, the separations
  // palette is shortened above it (its rows scroll), down to its least height.
  void KeepPalettesClearOfSeparations();
  void DockPalettes(bool visibleOnly, bool right);
  void UpdateStatusPanes();
  // The Window-menu text of a sheet's title: up to its first bullet, less the character before.
  static GLIB_WString WindowMenuText(const GLIB_WString& title);
  // The orientation icon's index (0 to 3) for a sheet orientation and the view's rotation.
  static int OrientationIcon(long orientation, long rotation);
  // The zoom level whose command is command; -1 for another command.
  static int ZoomLevelOfCommand(UINT command);

  WKRX_SheetViewer& Viewer() { return m_Viewer; }
  // A palette asked for is made now if it still waits for the sheet's first picture.
  WKRX_NavigationWindow& NavigationPalette();
  WKRX_MeasurementWindow& MeasurementPalette();
  WKRX_SeparationWindow& SeparationPalette();
  HWND StatusBar() const { return m_StatusBar.m_hWnd; }
  HWND ReBar() const { return m_ReBar; }
  HWND ToolBar() const { return m_ToolBar; }
  bool PalettesHidden() const { return m_PalettesHidden; }
  bool PaletteDialogOpen() const { return m_PaletteDialog; }
  // Densitometer moves reach the separations palette; counted for the tests.
  int DensitometerMovedCount() const { return m_DensitometerMovedCount; }

  // The title the frame shows for a sheet (without the product prefix), front side up.
  static GLIB_WString SheetTitle(const IMPN_Sheet& sheet);

  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnIdle() override;

  BEGIN_UPDATE_UI_MAP(WKRX_SheetWindow)
  UPDATE_ELEMENT(WKRX_Cmd::kJobBrowser, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kOpenFiles, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kAddFiles, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kCloseJob, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kExit, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kUndo, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kCut, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kCopy, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kPaste, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kCustomColors, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kPreferences, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kRulers, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kGuides, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kClearGuides, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kToolbar, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kStatusBar, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10164, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10163, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10162, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10152, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10155, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10158, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10161, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10154, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10157, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10160, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10153, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10156, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(10159, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kZoomIn, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kZoomOut, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kFitToWindow, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kImposition, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kPressSheetEdge, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kBleedEdges, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kPageEdges, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kPageNumbers, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kSourceClipPaths, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kTypeSafetyEdges, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kBackupPlates, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kBackupPressSheets, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kBackupPages, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kVersioningInfo, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kFlipSheet, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kRotateLeft, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kRotateRight, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kMoreOpaque, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kLessOpaque, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kPanTool, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kMeasureTool, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kZoomTool, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kDensitometerTool, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
  UPDATE_ELEMENT(WKRX_Cmd::kInkCoverage, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kNavigationPalette, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kSeparationsPalette, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kMeasurementPalette, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kFloatLeft, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kFloatRight, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kDockLeft, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kDockRight, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kCascade, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kTileHorizontally, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kTileVertically, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kCloseAll, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kHelp, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(WKRX_Cmd::kAbout, UPDUI_MENUPOPUP)
  UPDATE_ELEMENT(501, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(502, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(503, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(504, UPDUI_STATUSBAR)
  UPDATE_ELEMENT(505, UPDUI_STATUSBAR)
  END_UPDATE_UI_MAP()

  BEGIN_MSG_MAP(WKRX_SheetWindow)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
  MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
  MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
  MESSAGE_HANDLER(WM_TIMER, OnTimer)
  MESSAGE_HANDLER(kBringToFrontMessage, OnBringToFront)
  MESSAGE_HANDLER(WM_CLOSE, OnClose)
  MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
  MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
  MESSAGE_HANDLER(dockwins::WMDF_DOCK, OnDockNotice)
  MESSAGE_HANDLER(WKRX_WM_OPENSHEETWINDOW, OnOpenSheetWindow)
  MESSAGE_HANDLER(WKRX_WM_OPENSHEETS, OnOpenSheets)
  MESSAGE_HANDLER(WM_COMMAND, OnCommand)
  MESSAGE_HANDLER(WKRX_WM_VIEWFRAMECHANGED, OnViewChanged)
  MESSAGE_HANDLER(WKRX_WM_ZOOMLEVELCHANGED, OnViewChanged)
  MESSAGE_HANDLER(WKRX_WM_SCROLLVIEWTO, OnToView)
  MESSAGE_HANDLER(WKRX_WM_ZOOMVIEWTORECT, OnToView)
  MESSAGE_HANDLER(WKRX_WM_DEFAULTINKSCHANGED, OnDefaultInksChanged)
  MESSAGE_HANDLER(WKRX_WM_SHOWPALETTE, OnShowPalette)
  MESSAGE_HANDLER(WKRX_WM_MEASUREMENTCHANGED, OnMeasurementChanged)
  MESSAGE_HANDLER(WKRX_WM_DENSITOMETERMOVED, OnDensitometerMoved)
  MESSAGE_HANDLER(WKRX_WM_FILESDROPPED, OnFilesDropped)
  MESSAGE_HANDLER(WKRX_WM_INKCHANGED, OnSeparationsChanged)
  MESSAGE_HANDLER(WKRX_WM_SEPARATIONVISIBILITYCHANGED, OnSeparationsChanged)
  MESSAGE_HANDLER(WKRX_WM_VERSIONSELECTED, OnSeparationsChanged)
  MESSAGE_HANDLER(WKRX_WM_OPACITYCHANGED, OnOpacityChanged)
  MESSAGE_HANDLER(WKRX_WM_SEPARATIONSREORDERED, OnSeparationsReordered)
  MESSAGE_HANDLER(WKRX_WM_PALETTEDIALOGBEGIN, OnPaletteDialog)
  MESSAGE_HANDLER(WKRX_WM_PALETTEDIALOGEND, OnPaletteDialog)
  MESSAGE_HANDLER(WKRX_WM_SHOWVERSIONINFO, OnShowVersionInfo)
  MESSAGE_HANDLER(WKRX_WM_COLORPICKEDFORFILE, OnColorPickedForFile)
  MESSAGE_HANDLER(WKRX_WM_PALETTEHIDDEN, OnPaletteHidden)
  MESSAGE_HANDLER(WKRX_WM_PALETTEDEACTIVATED, OnPaletteDeactivated)
  MESSAGE_HANDLER(kActivationSettledMessage, OnActivationSettled)
  CHAIN_MSG_MAP(WTL::CUpdateUI<WKRX_SheetWindow>)
  CHAIN_MSG_MAP(DockingFrame)
  END_MSG_MAP()

  // The commands whose window comes from elsewhere: each is the one place to open it.
  void OpenJobBrowser();
  void OpenFilesDialog();
  void AddFilesDialog();
  void CustomColorsDialog();
  void InkCoverageDialog();
  // Around the dialog the palettes hide (HidePalettes, then ShowPalettes).
  void VersionInfoDialog();

private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM lParam, BOOL& handled);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnMouseActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled);
  void KeysKeptElsewhere();
  LRESULT OnBringToFront(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnWindowPosChanged(UINT, WPARAM, LPARAM lParam, BOOL& handled);
  LRESULT OnDockNotice(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnOpenSheetWindow(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnOpenSheets(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled);
  LRESULT OnViewChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL&);
  LRESULT OnToView(UINT message, WPARAM wParam, LPARAM lParam, BOOL&);
  LRESULT OnDefaultInksChanged(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnShowPalette(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnMeasurementChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
  LRESULT OnDensitometerMoved(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnFilesDropped(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnSeparationsChanged(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOpacityChanged(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSeparationsReordered(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnPaletteDialog(UINT message, WPARAM, LPARAM, BOOL&);
  LRESULT OnShowVersionInfo(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnColorPickedForFile(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnPaletteHidden(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnPaletteDeactivated(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnActivationSettled(UINT, WPARAM, LPARAM, BOOL&);

  // The sheet window's commands (WKRX_SheetWindowCommands.cpp); false for a command it has none
  // for.
  bool Execute(UINT command);
  void ExecuteZoom(UINT command);
  void ExecuteSheetToggle(UINT command);
  void ExecuteTool(UINT command);
  void TogglePalette(UINT command);
  void ToggleToolbar();
  void ShowHelp();

  // Creation steps.
  void CreateBars();
  void CreatePalettes();
  // A frame given its sheet before it is on the screen makes its palettes once the view's first
  // picture is under way, while the workers build its tiles: made before, their many windows
  // would hold up the start of the picture. Whatever needs a palette sooner makes them then.
  void MakePalettesOncePictureUnderWay();
  void MakeAwaitedPalettes();
  // Makes the measurement palette, hidden, where the palettes' column left room for it; false when
  // it cannot be made. It is made the first time it is shown: a hidden window would only hold up
  // the sheet's first picture.
  bool MakeMeasurementPalette();
  void ShowPendingPalettes();
  // Opens a handed-over sheet here when the frame is empty, else asks the application for a frame.
  void OpenSheet(LPARAM handedOver);

  // Command states that follow the view; the zoom's, with the status panes, are shown at once.
  void UpdateZoomCommands(int oldLevel);
  void UpdateSheetChecks();
  void UpdatePaletteChecks();
  void UpdateOrientationIcon();
  void UpdateTitle();
  void UpdateWindowMenuItem();
  void UpdateSheetDependentCommands();
  void SendPageOverlayStates();
  void SendZoomToNavigation(WPARAM levels);
  bool IsFrameOrPalette(HWND window) const;
  // The active frame stands above the other sheet windows and its floating palettes above it, as
  // the user sees the window that takes the commands.
  void KeepFrontStacking();
  std::vector<HWND> ShownFloatingPalettes();
  bool OnTopOfSheetWindows() const;
  // The frame comes up over every other window, its floating palettes over it. A palette that held
  // the focus has the manager hand it on as it hides: with expectHandOver, to this frame only.
  void RaiseWithPalettes(bool expectHandOver);
  void HidePalettesLater();
  void KeepFrontStackingLater();
  void PostActivationSettled();
  bool IsToolbarShown() const;

  HWND m_Application = nullptr;
  UINT m_Serial;
  WKRX_SheetViewer m_Viewer;
  WTL::CCommandBarCtrl m_CommandBar;
  WTL::CMultiPaneStatusBarCtrl m_StatusBar;
  HWND m_ReBar = nullptr;
  HWND m_ToolBar = nullptr;
  // Held for the tool bar, whose window goes before the frame object.
  WKRX_DisabledToolBarImages m_DisabledToolBarImages;
  WKRX_NavigationWindow m_Navigation;
  WKRX_MeasurementWindow m_Measurement;
  // Until the measurement palette is first shown: where it waits.
  bool m_MeasurementDeferred = false;
  RECT m_MeasurementPlace = {};
  // Its window is owned by the frame's, and goes before it.
  std::unique_ptr<WKRX_SeparationWindow> m_SeparationPalette;
  // While the palettes are hidden by an activation elsewhere: which were visible.
  bool m_WasVisible[3] = {false, false, false};
  bool m_PalettesHidden = false;
  bool m_PaletteDialog = false;
  // Set while the palettes wait for the frame to show: shown after it, they stay above it.
  bool m_PaletteShowPending = false;
  bool m_PalettesAwaitPicture = false;
  bool m_FrontStackingPending = false;
  bool m_PaletteHidePending = false;
  bool m_ActivationSettledPosted = false;
  bool m_MessageLoopJoined = false;
  int m_DensitometerMovedCount = 0;
  int m_BuildWindowMenuCount = 0;
  int m_RefreshDefaultInksCount = 0;
};
