// The frame parts before the docking library, whose windowsx.h macros would rename members of
// theirs; the palette's parts before it too.
#include <atlframe.h>

#include "WKRX/WKRX_SeparationWindow.h"

#include "WKRX/WKRX_SheetWindow.h"

#include "CKRX/CKRX_QuarterTurn.h"
#include "IMPN/IMPN_Preferences.h"
#include "USTR/USTR_LocalizedString.h"
#include "USTR/USTR_String.h"
#include "WKRX/WKRX_FocusHandOver.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_Startup.h"
#include "WKRX/WKRX_System.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr DWORD kCommandBarStyle = 0x5600184C;
constexpr DWORD kToolBarStyle = 0x5600094C;
constexpr DWORD kReBarStyle = 0x56002640;
constexpr DWORD kStatusBarStyle = 0x56000100;
constexpr UINT kToolBarBand = 0xEB01;
// The floating palettes: captioned, sizeable popups owned by their frame; shown once the frame
// shows, so that they come up above it.
constexpr DWORD kPaletteStyle = 0x86CF0000 & ~WS_VISIBLE;

// After a refused hand-over: the time a click that came with it takes to be handled.
constexpr UINT_PTR kKeysKeptElsewhereTimer = 1;
constexpr UINT kKeysKeptElsewhereDelay = 150;

constexpr int kPaneWorkStyle = 504;
constexpr int kPaneOrientation = 502;
constexpr int kPaneZoom = 505;
constexpr int kPaneUnits = 503;
constexpr int kPaneCaps = 501;

// The menu items the Window popup keeps before its list of sheet windows.
constexpr int kWindowMenuFixedItems = 11;

constexpr std::array<const wchar_t*, 13> kZoomRatios = {
    L"8:1",  L"4:1",  L"2:1",  L"1:1",   L"1:2",   L"1:4",  L"1:8",
    L"1:16", L"1:32", L"1:64", L"1:128", L"1:256", L"1:512"};

// The status bar's icons in two image lists shared by all frames: work styles 0 to 4 (icons 311
// to 315) and orientations 0 to 3 (icons 341 to 344). An icon that could not be loaded yet is
// tried again when it is next asked for.
class StatusIcons {
public:
  static HICON WorkStyle(int index) { return Get().m_WorkStyles.Icon(index); }
  static HICON Orientation(int index) { return Get().m_Orientations.Icon(index); }

private:
  struct List {
    List(UINT firstId, int count)
        : m_FirstId(firstId),
          m_List(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0)),
          m_Icons(static_cast<std::size_t>(count), nullptr) {}

    HICON Icon(int index) {
      HICON& icon = m_Icons.at(static_cast<std::size_t>(index));
      if (icon != nullptr || m_List == nullptr)
        return icon;
      const auto loaded = static_cast<HICON>(ATL::AtlLoadImage(
          MAKEINTRESOURCEW(m_FirstId + static_cast<UINT>(index)), IMAGE_ICON, 16, 16, 0));
      if (loaded == nullptr)
        return nullptr;
      const int at = ImageList_AddIcon(m_List, loaded);
      DestroyIcon(loaded);
      // The pane shows an icon of the list's own, kept for the process.
      icon = at >= 0 ? ImageList_GetIcon(m_List, at, ILD_NORMAL) : nullptr;
      return icon;
    }

    UINT m_FirstId;
    HIMAGELIST m_List;
    std::vector<HICON> m_Icons;
  };

  static StatusIcons& Get() {
    static StatusIcons icons;
    return icons;
  }

  List m_WorkStyles{311, 5};
  List m_Orientations{341, 4};
};

template <class TPalette>
bool PaletteVisible(const TPalette& palette) {
  return palette.m_hWnd != nullptr && ::IsWindowVisible(palette.m_hWnd);
}

// A palette put back where it was docked, or shown floating; either way the frame stays active,
// so that its menus, keys and the tool under way keep working.
template <class TPalette>
void ShowPaletteWindow(TPalette& palette) {
  if (palette.m_hWnd == nullptr)
    return;
  if (palette.IsDocking() || palette.m_pos.hdr.hBar != nullptr)
    palette.Show();
  else
    palette.SetWindowPos(HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

template <class TPalette>
void HidePaletteWindow(TPalette& palette) {
  if (palette.m_hWnd != nullptr)
    palette.Hide();
}

bool IsSheetWindow(HWND window) {
  wchar_t className[32] = {};
  return window != nullptr && ::GetClassNameW(window, className, 32) > 0 &&
         std::wstring(className) == L"WKRX_SheetWindow";
}

template <class TPalette>
SIZE PaletteSize(TPalette& palette) {
  RECT rect = {};
  palette.GetWindowRect(&rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The sheet window a window belongs to: the window itself, or the first sheet window it is owned
// by, directly or through a palette.
HWND OwningSheetWindow(HWND window) {
  for (; window != nullptr; window = ::GetWindow(window, GW_OWNER))
    if (IsSheetWindow(window))
      return window;
  return nullptr;
}

// A dialog or a message box of this program (one of this thread's dialog windows), which takes
// the focus as it opens and gives it up as it closes.
bool IsDialogOrBox(HWND window) {
  wchar_t className[16] = {};
  return window != nullptr &&
         ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId() &&
         ::GetClassNameW(window, className, 16) > 0 && std::wstring(className) == L"#32770";
}

}  // namespace

WKRX_SheetWindow::WKRX_SheetWindow(UINT serial)
    : m_Serial(serial),
      m_SeparationPalette(std::make_unique<WKRX_SeparationWindow>()) {}

WKRX_SheetWindow::~WKRX_SheetWindow() = default;

GLIB_WString WKRX_SheetWindow::SheetTitle(const IMPN_Sheet& sheet) {
  USTR_StringVector parameters;
  parameters.push_back(USTR_NStringToUString(sheet.GetTitle()));
  parameters.push_back(USTR_NStringToUString(std::to_string(sheet.GetSignature())));
  parameters.push_back(USTR_NStringToUString(std::to_string(sheet.GetWeb())));
  parameters.push_back(iUSTR_GetLocalizedString(WKRX_Ids::kTextSurfaceFront));
  return USTR_UStringToWString(
      USTR_InstantiateParameters(iUSTR_GetLocalizedString(WKRX_Ids::kTextSheetTitle), parameters));
}

GLIB_WString WKRX_SheetWindow::WindowMenuText(const GLIB_WString& title) {
  const std::size_t bullet = title.find(L'\u2022');
  if (bullet == GLIB_WString::npos)
    return title;
  // A title that starts with the bullet has no character before it to drop.
  return title.substr(0, bullet == 0 ? 0 : bullet - 1);
}

int WKRX_SheetWindow::OrientationIcon(long orientation, long rotation) {
  // By the quarters the view turns the pages on from upright: up, right, down, left.
  static const int kIcons[] = {0, 3, 1, 2};
  const CKRX_QuarterTurn fromUpright =
      CKRX_QuarterTurn::FromDegrees(rotation) - CKRX_QuarterTurn::ToShowUpright(orientation);
  return kIcons[fromUpright.Quarters()];
}

int WKRX_SheetWindow::ZoomLevelOfCommand(UINT command) {
  const auto found = std::find(WKRX_Cmd::kZoomLevels.begin(), WKRX_Cmd::kZoomLevels.end(), command);
  return found == WKRX_Cmd::kZoomLevels.end()
             ? -1
             : static_cast<int>(found - WKRX_Cmd::kZoomLevels.begin());
}

LRESULT WKRX_SheetWindow::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  m_Application = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hwndParent;
  CreateBars();
  m_Viewer.SetFrameWindow(m_hWnd);
  RECT client = {0, 0, 0, 0};
  GetClientRect(&client);
  m_hWndClient =
      m_Viewer.Create(m_hWnd, client, nullptr,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE);
  if (WTL::CMessageLoop* loop = WKRX_Startup::Module().GetMessageLoop()) {
    loop->AddMessageFilter(this);
    loop->AddIdleHandler(this);
    m_MessageLoopJoined = true;
  }
  // The docking layout is set up once, here, around the bars made above.
  DockingFrame::OnCreate(message, wParam, lParam, handled);
  UpdateLayout();
  SetInitialUIState();
  handled = TRUE;
  return 0;
}

void WKRX_SheetWindow::CreateBars() {
  // Version 6 of the common controls draws the 32-bit glyphs; older ones take the 24-bit set.
  DLLVERSIONINFO version = {sizeof(DLLVERSIONINFO), 0, 0, 0, 0};
  const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  using GetVersionProc = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
  const auto getVersion = controls ? reinterpret_cast<GetVersionProc>(reinterpret_cast<void*>(
                                         GetProcAddress(controls, "DllGetVersion")))
                                   : nullptr;
  const bool modern =
      getVersion != nullptr && SUCCEEDED(getVersion(&version)) && version.dwMajorVersion >= 6;
  const UINT toolBarImage = modern ? 128 : 129;

  RECT none = {0, 0, 0, 0};
  m_CommandBar.Create(m_hWnd, none, nullptr, kCommandBarStyle);
  m_CommandBar.AttachMenu(GetMenu());
  m_CommandBar.LoadImages(WKRX_Ids::kFrameResources);

  m_ToolBar = CreateSimpleToolBarCtrl(m_hWnd, WKRX_Ids::kFrameResources, FALSE, kToolBarStyle,
                                      ATL_IDW_TOOLBAR, toolBarImage);
  m_DisabledToolBarImages.Attach(m_ToolBar, toolBarImage);
  m_ReBar = CreateSimpleReBarCtrl(m_hWnd, kReBarStyle, ATL_IDW_TOOLBAR);
  m_hWndToolBar = m_ReBar;
  if (m_ReBar != nullptr && m_ToolBar != nullptr)
    AddSimpleReBarBandCtrl(m_ReBar, m_ToolBar, kToolBarBand, nullptr, TRUE);

  m_StatusBar.Create(m_hWnd, L"", kStatusBarStyle, ATL_IDW_STATUS_BAR);
  m_hWndStatusBar = m_StatusBar.m_hWnd;
  const int panes[] = {ID_DEFAULT_PANE, kPaneWorkStyle, kPaneOrientation,
                       kPaneZoom,       kPaneUnits,     kPaneCaps};
  m_StatusBar.SetPanes(panes, 6, false);
  m_StatusBar.SetPaneWidth(kPaneWorkStyle, 24);
  m_StatusBar.SetPaneWidth(kPaneOrientation, 24);
  m_StatusBar.SetPaneWidth(kPaneZoom, 36);
  m_StatusBar.SetPaneWidth(kPaneUnits, 24);
  m_StatusBar.SetPaneWidth(kPaneCaps, 36);

  UIAddToolBar(m_ToolBar);
  UIAddStatusBar(m_StatusBar.m_hWnd);
  UISetCheck(WKRX_Cmd::kRulers, 1);
  UISetCheck(WKRX_Cmd::kGuides, 1);
  UISetCheck(WKRX_Cmd::kToolbar, 1);
  UISetCheck(WKRX_Cmd::kStatusBar, 1);
}

LRESULT WKRX_SheetWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  if (m_MessageLoopJoined) {
    if (WTL::CMessageLoop* loop = WKRX_Startup::Module().GetMessageLoop()) {
      loop->RemoveMessageFilter(this);
      loop->RemoveIdleHandler(this);
    }
    m_MessageLoopJoined = false;
  }
  handled = FALSE;
  return 0;
}

void WKRX_SheetWindow::SetInitialUIState() {
  const _AtlUpdateUIMap* map = GetUpdateUIMap();
  for (; map->m_nID != 0; ++map) {
    if ((map->m_wType & UPDUI_MENUPOPUP) != 0)
      UIEnable(map->m_nID, FALSE);
  }
  for (const UINT command : WKRX_Cmd::kInitiallyEnabled)
    UIEnable(command, TRUE);
}

void WKRX_SheetWindow::EnableAllCommands() {
  const _AtlUpdateUIMap* map = GetUpdateUIMap();
  for (; map->m_nID != 0; ++map) {
    const UINT command = map->m_nID;
    if ((map->m_wType & UPDUI_MENUPOPUP) == 0)
      continue;
    const bool never = std::find(WKRX_Cmd::kNeverEnabled.begin(), WKRX_Cmd::kNeverEnabled.end(),
                                 command) != WKRX_Cmd::kNeverEnabled.end();
    const bool dependent =
        std::find(WKRX_Cmd::kSheetDependent.begin(), WKRX_Cmd::kSheetDependent.end(), command) !=
        WKRX_Cmd::kSheetDependent.end();
    if (dependent)
      continue;
    UIEnable(command, !never);
  }
}

void WKRX_SheetWindow::ShowSheet(const IMPN_SheetReference& sheet) {
  if (Sheet() != nullptr || !sheet)
    return;
  m_Viewer.SetSheet(sheet.Get());
  m_Viewer.SetFrameWindow(m_hWnd);
  if (IsWindowVisible())
    CreatePalettes();
  else
    MakePalettesOncePictureUnderWay();
  UpdateTitle();
  UpdateWindowMenuItem();
  WKRX_SheetView& view = m_Viewer.View();
  const int workStyle =
      sheet->GetWorkStyle() >= 1 && sheet->GetWorkStyle() <= 4 ? sheet->GetWorkStyle() : 0;
  UISetIcon(kPaneWorkStyle, StatusIcons::WorkStyle(workStyle));
  UpdateOrientationIcon();
  UpdateStatusPanes();
  EnableAllCommands();
  UpdateSheetDependentCommands();
  UpdateZoomCommands(-1);
  UpdateSheetChecks();
  UISetRadio(WKRX_Cmd::kBackupPlates, view.BackupAlignment() == kIMPN_AlignPlates);
  UISetRadio(WKRX_Cmd::kBackupPressSheets, view.BackupAlignment() == kIMPN_AlignPressSheets);
  UISetRadio(WKRX_Cmd::kBackupPages, view.BackupAlignment() == kIMPN_AlignPages);
  const IMPN_ToolMode tool = view.SelectedTool();
  UISetRadio(WKRX_Cmd::kPanTool, tool == kIMPN_ToolPan);
  UISetRadio(WKRX_Cmd::kMeasureTool, tool == kIMPN_ToolMeasure);
  UISetRadio(WKRX_Cmd::kZoomTool, tool == kIMPN_ToolZoom);
  UISetRadio(WKRX_Cmd::kDensitometerTool, tool == kIMPN_ToolDensitometer);
  UpdatePaletteChecks();
  UIUpdateToolBar();
  UIUpdateStatusBar();
  // The tiles build while the frame comes onto the screen.
  view.StartBuildingVisibleTiles();
}

void WKRX_SheetWindow::UpdateSheetDependentCommands() {
  IMPN_Sheet* sheet = Sheet();
  WKRX_SheetView& view = m_Viewer.View();
  UIEnable(WKRX_Cmd::kSourceClipPaths, sheet != nullptr && view.ClipPathsAvailable());
  UIEnable(WKRX_Cmd::kTypeSafetyEdges, sheet != nullptr && view.TypeSafetyAvailable());
  UIEnable(WKRX_Cmd::kVersioningInfo, sheet != nullptr && !sheet->GetVersionNames().empty());
}

void WKRX_SheetWindow::UpdateTitle() {
  const GLIB_WString title = iUSTR_GetLocalizedWString(WKRX_Ids::kTextCaptionPrefix) +
                             USTR_UStringToWString(m_Viewer.View().GetWindowTitle());
  SetWindowTextW(title.c_str());
}

void WKRX_SheetWindow::UpdateWindowMenuItem() {
  const HMENU menu = m_CommandBar.GetMenu();
  const HMENU windows = menu ? ::GetSubMenu(menu, WKRX_Ids::kWindowMenuIndex) : nullptr;
  if (windows == nullptr)
    return;
  const GLIB_WString text = WindowMenuText(USTR_UStringToWString(m_Viewer.View().GetWindowTitle()));
  MENUITEMINFOW item = {};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STRING;
  item.dwTypeData = const_cast<wchar_t*>(text.c_str());
  // A frame whose sheet changed renames its item; a new one appends it.
  if (::GetMenuItemInfoW(windows, m_Serial, FALSE, &item)) {
    item.dwTypeData = const_cast<wchar_t*>(text.c_str());
    ::SetMenuItemInfoW(windows, m_Serial, FALSE, &item);
    return;
  }
  ::AppendMenuW(windows, MF_STRING | MF_CHECKED, m_Serial, text.c_str());
}

void WKRX_SheetWindow::BuildWindowMenu(const std::vector<WKRX_SheetWindow*>& windows) {
  ++m_BuildWindowMenuCount;
  const HMENU menu = m_CommandBar.GetMenu();
  const HMENU list = menu ? ::GetSubMenu(menu, WKRX_Ids::kWindowMenuIndex) : nullptr;
  if (Sheet() == nullptr || list == nullptr)
    return;
  while (::GetMenuItemCount(list) > kWindowMenuFixedItems)
    ::DeleteMenu(list, kWindowMenuFixedItems, MF_BYPOSITION);
  for (WKRX_SheetWindow* window : windows) {
    if (window == nullptr)
      continue;
    const GLIB_WString text =
        window->Sheet() != nullptr
            ? WindowMenuText(USTR_UStringToWString(window->m_Viewer.View().GetWindowTitle()))
            : GLIB_WString();
    ::AppendMenuW(list, MF_STRING | (window == this ? MF_CHECKED : MF_UNCHECKED), window->Serial(),
                  text.c_str());
  }
}

void WKRX_SheetWindow::RefreshDefaultInks() {
  ++m_RefreshDefaultInksCount;
  // New preferences come this way too: the measurements take the unit at once.
  m_Measurement.ShowInUnits(static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits));
  if (m_SeparationPalette->IsWindow())
    m_SeparationPalette->RefreshDefaultInks();
  if (Sheet() != nullptr) {
    m_Viewer.View().RefreshView();
    m_Viewer.Invalidate(FALSE);
    if (m_Navigation.m_hWnd != nullptr)
      m_Navigation.Invalidate(FALSE);
  }
}

void WKRX_SheetWindow::UpdateStatusPanes() {
  if (Sheet() == nullptr)
    return;
  const int level = static_cast<int>(m_Viewer.View().ZoomLevel());
  UISetText(kPaneZoom,
            level >= 0 && level <= WKRX_Cmd::kMaximumZoomLevel ? kZoomRatios[level] : L"");
  const long units = IMPN_Preferences::sm_PreferredLinearUnits;
  const GLIB_WString unitText =
      units >= 0 && units <= 4
          ? iUSTR_GetLocalizedWString(WKRX_Ids::kTextUnitPoints + 2 * static_cast<UINT>(units))
          : GLIB_WString();
  UISetText(kPaneUnits, unitText.c_str());
  const bool caps = (WKRX_System::Current().keyState(VK_CAPITAL) & 1) != 0;
  const GLIB_WString capsText = caps ? iUSTR_GetLocalizedWString(kPaneCaps) : GLIB_WString();
  UISetText(kPaneCaps, capsText.c_str());
}

void WKRX_SheetWindow::UpdateOrientationIcon() {
  IMPN_Sheet* sheet = Sheet();
  if (sheet == nullptr)
    return;
  const int icon = OrientationIcon(sheet->GetOrientation(), m_Viewer.View().Rotation());
  UISetIcon(kPaneOrientation, StatusIcons::Orientation(icon));
}

void WKRX_SheetWindow::UpdateZoomCommands(int oldLevel) {
  const int level = static_cast<int>(m_Viewer.View().ZoomLevel());
  if (oldLevel >= 0 && oldLevel <= WKRX_Cmd::kMaximumZoomLevel)
    UISetCheck(WKRX_Cmd::kZoomLevels[oldLevel], 0);
  for (int i = 0; i <= WKRX_Cmd::kMaximumZoomLevel; ++i)
    UISetCheck(WKRX_Cmd::kZoomLevels[i], i == level ? 1 : 0);
  UIEnable(WKRX_Cmd::kZoomIn, Sheet() != nullptr && level > 0);
  UIEnable(WKRX_Cmd::kZoomOut, Sheet() != nullptr && level < WKRX_Cmd::kMaximumZoomLevel);
  // Shown at once, not at the next idle pass: a box that a tile pass at the new level brings
  // up keeps the loop from idling while it shows.
  UpdateStatusPanes();
  UIUpdateToolBar();
  UIUpdateStatusBar();
}

void WKRX_SheetWindow::UpdateSheetChecks() {
  WKRX_SheetView& view = m_Viewer.View();
  UISetCheck(WKRX_Cmd::kPressSheetEdge, view.PressSheetEdgeSwitch() ? 1 : 0);
  UISetCheck(WKRX_Cmd::kBleedEdges, view.BleedEdgesSwitch() ? 1 : 0);
  UISetCheck(WKRX_Cmd::kPageEdges, view.PageEdgesShown() ? 1 : 0);
  UISetCheck(WKRX_Cmd::kPageNumbers, view.PageNumbersShown() ? 1 : 0);
  if (view.ClipPathsAvailable())
    UISetCheck(WKRX_Cmd::kSourceClipPaths, view.SourceClipPathsSwitch() ? 1 : 0);
  if (view.TypeSafetyAvailable())
    UISetCheck(WKRX_Cmd::kTypeSafetyEdges, view.TypeSafetyEdgesSwitch() ? 1 : 0);
  const GLIB_WString imposition =
      iUSTR_GetLocalizedWString(view.AnyEdgeInfoVisible() ? 10040 : 10041);
  UISetText(WKRX_Cmd::kImposition, imposition.c_str());
}

void WKRX_SheetWindow::UpdatePaletteChecks() {
  UISetCheck(WKRX_Cmd::kNavigationPalette, PaletteVisible(m_Navigation) ? 1 : 0);
  UISetCheck(WKRX_Cmd::kSeparationsPalette, PaletteVisible(*m_SeparationPalette) ? 1 : 0);
  UISetCheck(WKRX_Cmd::kMeasurementPalette, PaletteVisible(m_Measurement) ? 1 : 0);
}

void WKRX_SheetWindow::SendPageOverlayStates() {
  if (m_Navigation.m_hWnd == nullptr)
    return;
  WKRX_SheetView& view = m_Viewer.View();
  m_Navigation.SendMessage(view.PageEdgesShown() ? WKRX_WM_PAGEEDGESSHOWN
                                                 : WKRX_WM_PAGEEDGESHIDDEN);
  m_Navigation.SendMessage(view.PageNumbersShown() ? WKRX_WM_PAGENUMBERSSHOWN
                                                   : WKRX_WM_PAGENUMBERSHIDDEN);
}

void WKRX_SheetWindow::SendZoomToNavigation(WPARAM levels) {
  if (m_Navigation.m_hWnd == nullptr)
    return;
  IMPN_RectT<double> frame = m_Viewer.View().GetNormalizedViewFrame();
  m_Navigation.SendMessage(WKRX_WM_ZOOMLEVELCHANGED, levels, reinterpret_cast<LPARAM>(&frame));
}

// Created with the first sheet: navigation and separations float in a column at the frame's right
// edge, measurement waits hidden for the measure tool (and is made when first shown).
void WKRX_SheetWindow::CreatePalettes() {
  if (m_hWnd == nullptr || m_Navigation.m_hWnd != nullptr)
    return;
  RECT rect = {0, 0, 100, 100};
  const GLIB_WString navigation = iUSTR_GetLocalizedWString(10074);
  const GLIB_WString separations = iUSTR_GetLocalizedWString(WKRX_Ids::kTextSeparationsPalette);
  if (m_Navigation.Create(m_hWnd, rect, navigation.c_str(), kPaletteStyle) == nullptr)
    return;
  m_Navigation.SetView(m_Viewer.View());
  const SIZE navigationSize = m_Navigation.PreferredSize();
  m_Navigation.SetWindowPos(nullptr, 0, 0, navigationSize.cx, navigationSize.cy,
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  m_MeasurementDeferred = true;
  m_SeparationPalette->SetOwnerFrame(m_hWnd);
  if (m_SeparationPalette->Create(m_hWnd, rect, separations.c_str(), kPaletteStyle) != nullptr) {
    m_SeparationPalette->SetSheet(IMPN_SheetReference(Sheet()), m_Viewer.View().FrontShown());
    const SIZE size = m_SeparationPalette->FloatingSize();
    m_SeparationPalette->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  FloatPalettes(false, true);
  m_PaletteShowPending = true;
  if (IsWindowVisible())
    ShowPendingPalettes();
}

void WKRX_SheetWindow::MakePalettesOncePictureUnderWay() {
  m_PalettesAwaitPicture = true;
  m_Viewer.View().WhenPictureUnderWay([this] { MakeAwaitedPalettes(); });
}

void WKRX_SheetWindow::MakeAwaitedPalettes() {
  if (!m_PalettesAwaitPicture)
    return;
  m_PalettesAwaitPicture = false;
  CreatePalettes();
  // What the view changed meanwhile had no palette to go to.
  SendZoomToNavigation(0);
  if (m_SeparationPalette->IsWindow())
    m_SeparationPalette->SetInfoModeEnabled(m_Viewer.View().SelectedTool() ==
                                            kIMPN_ToolDensitometer);
}

WKRX_NavigationWindow& WKRX_SheetWindow::NavigationPalette() {
  MakeAwaitedPalettes();
  return m_Navigation;
}

WKRX_MeasurementWindow& WKRX_SheetWindow::MeasurementPalette() {
  MakeAwaitedPalettes();
  return m_Measurement;
}

WKRX_SeparationWindow& WKRX_SheetWindow::SeparationPalette() {
  MakeAwaitedPalettes();
  return *m_SeparationPalette;
}

bool WKRX_SheetWindow::MakeMeasurementPalette() {
  MakeAwaitedPalettes();
  if (m_Measurement.m_hWnd != nullptr)
    return true;
  if (!m_MeasurementDeferred)
    return false;
  m_MeasurementDeferred = false;
  RECT rect = {0, 0, 100, 100};
  const GLIB_WString title = iUSTR_GetLocalizedWString(10073);
  if (m_Measurement.Create(m_hWnd, rect, title.c_str(), kPaletteStyle) == nullptr)
    return false;
  const RECT& place = m_MeasurementPlace;
  m_Measurement.SetWindowPos(nullptr, place.left, place.top, place.right - place.left,
                             place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void WKRX_SheetWindow::ShowPendingPalettes() {
  if (!m_PaletteShowPending)
    return;
  m_PaletteShowPending = false;
  // A frame that came up below a box that keeps the keys shows them once it is activated, as
  // when they were hidden by another window's activation.
  const std::vector<HWND> boxes = WKRX_MessageDialog::ShownBoxes();
  if (!boxes.empty() && ::GetActiveWindow() == boxes.front()) {
    m_WasVisible[0] = m_Navigation.m_hWnd != nullptr;
    m_WasVisible[1] = m_SeparationPalette->IsWindow();
    m_PalettesHidden = true;
    UISetCheck(WKRX_Cmd::kNavigationPalette, m_WasVisible[0] ? 1 : 0);
    UISetCheck(WKRX_Cmd::kSeparationsPalette, m_WasVisible[1] ? 1 : 0);
    return;
  }
  ShowPaletteWindow(m_Navigation);
  if (m_SeparationPalette->IsWindow())
    ShowPaletteWindow(*m_SeparationPalette);
  UpdatePaletteChecks();
}

void WKRX_SheetWindow::FloatPalettes(bool visibleOnly, bool right) {
  if (m_Navigation.m_hWnd == nullptr)
    return;
  RECT client = {};
  GetClientRect(&client);
  if (m_ReBar != nullptr && ::IsWindowVisible(m_ReBar)) {
    RECT bar = {};
    ::GetWindowRect(m_ReBar, &bar);
    client.top += bar.bottom - bar.top;
  }
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  long top = client.top;
  auto place = [&](auto& palette) {
    if (palette.m_hWnd == nullptr || (visibleOnly && !PaletteVisible(palette)))
      return;
    const bool visible = PaletteVisible(palette);
    // A docked palette floats again at the size it had while floating.
    const RECT& floating = palette.m_rcUndock;
    const SIZE size = palette.IsDocking() && floating.right > floating.left
                          ? SIZE{floating.right - floating.left, floating.bottom - floating.top}
                          : PaletteSize(palette);
    const long left = right ? client.right - size.cx : client.left;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : 0);
    const RECT target = {left, top, left + size.cx, top + size.cy};
    if (!palette.IsDocking() || !palette.Float(target, flags, nullptr))
      palette.SetWindowPos(nullptr, left, top, size.cx, size.cy, flags);
    top += size.cy;
  };
  place(m_Navigation);
  place(*m_SeparationPalette);
  place(m_Measurement);
  if (m_MeasurementDeferred && !visibleOnly) {
    // Hidden palettes are placed too: the one not made yet keeps its place for when it is.
    MINMAXINFO minimum = {};
    m_Measurement.GetMinMaxInfo(&minimum);
    const long width = minimum.ptMinTrackSize.x;
    const long left = right ? client.right - width : client.left;
    m_MeasurementPlace = {left, top, left + width, top + minimum.ptMinTrackSize.y};
  }
  UpdateLayout();
}

void WKRX_SheetWindow::KeepPalettesClearOfSeparations() {
  WKRX_SeparationWindow& separations = *m_SeparationPalette;
  if (!separations.IsWindow() || separations.IsDocking())
    return;
  const RECT area = WKRX_SeparationWindow::sm_WorkArea(separations.m_hWnd);
  RECT grown = {};
  separations.GetWindowRect(&grown);
  // Where a palette under the separations palette goes: below it, the separations palette made
  // shorter where the foot of the work area comes first.
  auto below = [&](const RECT& place) {
    RECT overlap = {};
    if (place.top < grown.top || !::IntersectRect(&overlap, &grown, &place))
      return place;
    const long height = place.bottom - place.top;
    if (grown.bottom + height > area.bottom) {
      const long bottom =
          std::max(area.bottom - height, grown.top + separations.MinimumTrackSize().y);
      if (bottom < grown.bottom) {
        separations.SetWindowPos(nullptr, 0, 0, grown.right - grown.left, bottom - grown.top,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        grown.bottom = bottom;
      }
    }
    return RECT{place.left, grown.bottom, place.right, grown.bottom + height};
  };
  auto move = [&](auto& palette) {
    if (palette.m_hWnd == nullptr || palette.IsDocking())
      return;
    RECT place = {};
    palette.GetWindowRect(&place);
    const RECT clear = below(place);
    if (!::EqualRect(&clear, &place))
      palette.SetWindowPos(nullptr, clear.left, clear.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  move(m_Navigation);
  move(m_Measurement);
  // The measurement palette not made yet keeps its place for when it is.
  if (m_Measurement.m_hWnd == nullptr && m_MeasurementDeferred)
    m_MeasurementPlace = below(m_MeasurementPlace);
}

void WKRX_SheetWindow::DockPalettes(bool visibleOnly, bool right) {
  if (m_Navigation.m_hWnd == nullptr)
    return;
  RECT client = {};
  GetClientRect(&client);
  const long dockHeight = std::max(1L, client.bottom - client.top);
  long total = 0;
  std::vector<std::pair<HWND, long>> docked;
  auto collect = [&](auto& palette) {
    if (palette.m_hWnd == nullptr || (visibleOnly && !PaletteVisible(palette)))
      return;
    const long height = PaletteSize(palette).cy;
    docked.emplace_back(palette.m_hWnd, height);
    total += height;
  };
  collect(m_Navigation);
  collect(*m_SeparationPalette);
  collect(m_Measurement);
  // One bar on that side; each palette takes a share of its height in proportion to its own.
  float position = 0.0f;
  for (const auto& [window, height] : docked) {
    const int share =
        static_cast<int>(static_cast<long long>(dockHeight) * height / std::max(1L, total));
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    DockWindow(window, right ? 0u : dockwins::kPosFromStart, 0, position, share,
               rect.right - rect.left);
    position += static_cast<float>(height) / static_cast<float>(std::max(1L, total));
  }
  UpdateLayout();
}

void WKRX_SheetWindow::HidePalettes() {
  const bool measurementMissing = m_Measurement.m_hWnd == nullptr && !m_MeasurementDeferred;
  if (m_Navigation.m_hWnd == nullptr || measurementMissing || !m_SeparationPalette->IsWindow() ||
      m_PalettesHidden)
    return;
  auto hide = [](auto& palette, bool& wasVisible) {
    if (palette.m_hWnd == nullptr || palette.IsDocking())
      return;
    wasVisible = PaletteVisible(palette);
    if (wasVisible)
      palette.ShowWindow(SW_HIDE);
  };
  hide(m_Navigation, m_WasVisible[0]);
  hide(*m_SeparationPalette, m_WasVisible[1]);
  hide(m_Measurement, m_WasVisible[2]);
  m_PalettesHidden = true;
  // A window manager may have given one of them the focus as it appeared.
  if (m_WasVisible[0] || m_WasVisible[1] || m_WasVisible[2])
    WKRX_FocusHandOver::Expect();
}

void WKRX_SheetWindow::ShowPalettes() {
  if (!m_PalettesHidden)
    return;
  auto show = [](auto& palette, bool& wasVisible) {
    if (wasVisible) {
      palette.SetWindowPos(HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      // Drawn whole again: a window manager may have had the window's pixels go while hidden.
      ::RedrawWindow(palette.m_hWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    wasVisible = false;
  };
  show(m_Navigation, m_WasVisible[0]);
  show(*m_SeparationPalette, m_WasVisible[1]);
  show(m_Measurement, m_WasVisible[2]);
  m_PalettesHidden = false;
}

bool WKRX_SheetWindow::IsFrameOrPalette(HWND window) const {
  return window != nullptr &&
         (window == m_hWnd || window == m_Navigation.m_hWnd || window == m_Measurement.m_hWnd ||
          window == m_SeparationPalette->m_hWnd);
}

BOOL WKRX_SheetWindow::PreTranslateMessage(MSG* message) {
  switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      WKRX_FocusHandOver::UserActed();
      break;
    default:
      break;
  }
  if (m_hAccel == nullptr || !IsFrameOrPalette(::GetActiveWindow()))
    return FALSE;
  return ::TranslateAcceleratorW(m_hWnd, m_hAccel, message) != 0;
}

BOOL WKRX_SheetWindow::OnIdle() {
  UpdateStatusPanes();
  if (Sheet() != nullptr)
    UIEnable(WKRX_Cmd::kClearGuides, m_Viewer.View().AnyGuideLinesPresent());
  UIUpdateToolBar();
  UIUpdateStatusBar();
  return FALSE;
}

// A window manager that hands the focus on, when the window that held it went, has wine activate
// the window it chose, which wine asks first as for a click on its menu bar. Just after the
// program itself made a window that may hold the focus go or come, that would put this window over
// the window the program keeps active (a dialog, a box, the frame the user chose): the hand-over
// is refused, wine gives the focus to the active window instead, and that window comes back in
// front of this one, which the manager may have raised with its hand-over.
LRESULT WKRX_SheetWindow::OnMouseActivate(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  if (LOWORD(lParam) == HTMENU && HIWORD(lParam) == WM_LBUTTONDOWN &&
      WKRX_FocusHandOver::Refuse(m_hWnd)) {
    SetTimer(kKeysKeptElsewhereTimer, kKeysKeptElsewhereDelay);
    return MA_NOACTIVATE;
  }
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SheetWindow::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam != kKeysKeptElsewhereTimer) {
    handled = FALSE;
    return 0;
  }
  KillTimer(kKeysKeptElsewhereTimer);
  KeysKeptElsewhere();
  return 0;
}

// Once the hand-over has been refused: a click inside this window that came with it has
// activated it by now, else the window that keeps the keys comes back in front.
void WKRX_SheetWindow::KeysKeptElsewhere() {
  const HWND active = ::GetActiveWindow();
  if (WKRX_FocusHandOver::UserActedSinceRefusal() || active == nullptr ||
      IsFrameOrPalette(active) || OwningSheetWindow(active) == m_hWnd)
    return;
  const HWND sheet = OwningSheetWindow(active);
  if (sheet == nullptr ||
      ::SendMessageW(sheet, kBringToFrontMessage, reinterpret_cast<WPARAM>(active), 0) == 0)
    WKRX_FocusHandOver::BringToFront(active);
}

LRESULT WKRX_SheetWindow::OnBringToFront(UINT, WPARAM wParam, LPARAM, BOOL&) {
  if (!IsFrameOrPalette(reinterpret_cast<HWND>(wParam)) || !IsWindowVisible() || ::IsIconic(m_hWnd))
    return 0;
  // Once only: should the manager hand the focus on to the other frame again, that frame takes it
  // and stands in front with it.
  RaiseWithPalettes(false);
  return 1;
}

LRESULT WKRX_SheetWindow::OnActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  const WORD state = LOWORD(wParam);
  if (state == WA_INACTIVE) {
    // A dialog or a box opened: the window that held the focus may go with it.
    if (IsDialogOrBox(reinterpret_cast<HWND>(lParam)))
      WKRX_FocusHandOver::Expect();
    if (!IsFrameOrPalette(reinterpret_cast<HWND>(lParam)) && !m_PaletteDialog)
      HidePalettesLater();
    handled = FALSE;
    return 0;
  }
  m_PaletteHidePending = false;
  const auto previous = reinterpret_cast<HWND>(lParam);
  // Back from a dialog or a box, which held the focus.
  if (IsDialogOrBox(previous))
    WKRX_FocusHandOver::Expect();
  // The default processing gives the frame the focus, which may bring its window up (wine's X11
  // driver raises the X window that takes the focus): the palettes come up after it, and after
  // the frame itself when the window system activated it without raising it.
  const LRESULT result = DefWindowProc(message, wParam, lParam);
  if (m_PalettesHidden && !OnTopOfSheetWindows())
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowPalettes();
  KeepFrontStackingLater();
  return result;
}

bool WKRX_SheetWindow::OnTopOfSheetWindows() const {
  for (HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV); above != nullptr;
       above = ::GetWindow(above, GW_HWNDPREV))
    if (::IsWindowVisible(above) && IsSheetWindow(above))
      return false;
  return true;
}

// What follows an activation is done once it has ended: the window that takes the activation has
// the focus by then. A palette that held the focus and went before would have a window manager
// give the focus back to the palette's frame.
void WKRX_SheetWindow::HidePalettesLater() {
  m_PaletteHidePending = true;
  PostActivationSettled();
}

void WKRX_SheetWindow::KeepFrontStackingLater() {
  m_FrontStackingPending = true;
  PostActivationSettled();
}

void WKRX_SheetWindow::PostActivationSettled() {
  if (m_ActivationSettledPosted || m_hWnd == nullptr)
    return;
  m_ActivationSettledPosted = PostMessage(kActivationSettledMessage) != FALSE;
  if (!m_ActivationSettledPosted) {
    BOOL handled = TRUE;
    OnActivationSettled(kActivationSettledMessage, 0, 0, handled);
  }
}

LRESULT WKRX_SheetWindow::OnActivationSettled(UINT, WPARAM, LPARAM, BOOL&) {
  m_ActivationSettledPosted = false;
  if (m_PaletteHidePending) {
    m_PaletteHidePending = false;
    HidePalettes();
  }
  if (m_FrontStackingPending) {
    m_FrontStackingPending = false;
    KeepFrontStacking();
  }
  return 0;
}

// The palettes that float beside the frame and show, in the order they stack under it.
std::vector<HWND> WKRX_SheetWindow::ShownFloatingPalettes() {
  std::vector<HWND> palettes;
  auto collect = [&palettes](auto& palette) {
    if (PaletteVisible(palette) && !palette.IsDocking())
      palettes.push_back(palette.m_hWnd);
  };
  collect(m_Navigation);
  collect(*m_SeparationPalette);
  collect(m_Measurement);
  return palettes;
}

// Windows itself keeps an active window on top and owned windows above their owner. Where the
// window system lets the stacking drift from that (a window manager that gives the focus
// without raising, a focus change that raises the frame over its palettes), the frame puts it
// back: only windows out of place move, so a stacking that is right is left alone.
void WKRX_SheetWindow::KeepFrontStacking() {
  const HWND active = ::GetActiveWindow();
  if (!IsWindowVisible() || ::IsIconic(m_hWnd) || !IsFrameOrPalette(active))
    return;
  const std::vector<HWND> palettes = ShownFloatingPalettes();
  std::size_t palettesAbove = 0;
  for (HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV); above != nullptr;
       above = ::GetWindow(above, GW_HWNDPREV))
    if (std::find(palettes.begin(), palettes.end(), above) != palettes.end())
      ++palettesAbove;
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  if (!OnTopOfSheetWindows()) {
    RaiseWithPalettes(true);
    return;
  }
  if (palettesAbove == palettes.size())
    return;
  for (HWND palette : palettes)
    ::SetWindowPos(palette, HWND_TOP, 0, 0, 0, 0, keep);
}

// The frame comes up on its own, its palettes after it: wine's X11 driver asks the window manager
// to raise only a window with no visible window above it. A palette that held the focus has the
// manager hand it on as it hides, to the window that held it last, which need not be this one:
// wine gives a manager the focus of a window the program activates itself.
void WKRX_SheetWindow::RaiseWithPalettes(bool expectHandOver) {
  const std::vector<HWND> palettes = ShownFloatingPalettes();
  if (!palettes.empty() && expectHandOver)
    WKRX_FocusHandOver::Expect();
  for (HWND palette : palettes)
    ::ShowWindow(palette, SW_HIDE);
  WKRX_FocusHandOver::BringToFront(m_hWnd);
  for (HWND palette : palettes)
    ::SetWindowPos(palette, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT WKRX_SheetWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The application may open a replacement or end the program before this window goes.
  if (m_Application != nullptr)
    ::SendMessageW(m_Application, WKRX_WM_SHEETWINDOWCLOSED, 0, reinterpret_cast<LPARAM>(this));
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SheetWindow::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The view scrolls as it does for a wheel of its own: picture, bars, rulers and palette.
  m_Viewer.View().ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam),
                                (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
  return 0;
}

// A frame is given its sheet before it is first shown: its palettes follow it onto the screen.
// The frame and its view paint first, so that the view has asked for its tiles and the workers
// build them while the palettes' windows are being made or shown.
LRESULT WKRX_SheetWindow::OnWindowPosChanged(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
  if ((flags & SWP_SHOWWINDOW) != 0) {
    if (m_PaletteShowPending || m_PalettesAwaitPicture)
      ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A view without room to draw in completes no picture.
    RECT room = {};
    const HWND view = m_Viewer.View().m_hWnd;
    if (m_PalettesAwaitPicture &&
        (view == nullptr || !::GetClientRect(view, &room) || ::IsRectEmpty(&room)))
      MakeAwaitedPalettes();
    ShowPendingPalettes();
  }
  if ((flags & SWP_NOZORDER) == 0)
    KeepFrontStackingLater();
  handled = FALSE;
  return 0;
}

LRESULT WKRX_SheetWindow::OnDockNotice(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  const auto* notice = reinterpret_cast<const dockwins::DFDOCKHDR*>(lParam);
  const UINT code = notice != nullptr ? notice->code : 0;
  if (code != 2 && code != 3) {
    handled = FALSE;
    return 0;
  }
  const LRESULT result = DockingFrame::OnDock(message, wParam, lParam, handled);
  UpdateLayout();
  handled = TRUE;
  return result;
}

void WKRX_SheetWindow::OpenSheet(LPARAM handedOver) {
  if (Sheet() != nullptr) {
    // The reference travels on with the message: a new frame opens for the sheet.
    if (m_Application == nullptr ||
        !::PostMessageW(m_Application, WKRX_WM_OPENSHEETWINDOW, 0, handedOver))
      WKRX_SheetHandOver::Adopt(handedOver);
    return;
  }
  const IMPN_SheetReference sheet = WKRX_SheetHandOver::Adopt(handedOver);
  if (::IsIconic(m_hWnd))
    ShowWindow(SW_RESTORE);
  ShowSheet(sheet);
}

LRESULT WKRX_SheetWindow::OnOpenSheetWindow(UINT, WPARAM, LPARAM lParam, BOOL&) {
  OpenSheet(lParam);
  return 0;
}

LRESULT WKRX_SheetWindow::OnOpenSheets(UINT, WPARAM, LPARAM lParam, BOOL&) {
  auto* sheets = reinterpret_cast<WKRX_SheetList*>(lParam);
  if (sheets == nullptr)
    return 0;
  WKRX_SheetList handedOver;
  handedOver.swap(*sheets);
  for (IMPN_Sheet* sheet : handedOver)
    OpenSheet(reinterpret_cast<LPARAM>(sheet));
  return 0;
}

LRESULT WKRX_SheetWindow::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  const UINT command = LOWORD(wParam);
  if (command >= WKRX_Ids::kFirstWindowSerial && command <= WKRX_Ids::kLastWindowSerial) {
    ::PostMessageW(m_Application, WKRX_WM_BRINGWINDOWTOTOP, command, 0);
    return 0;
  }
  if (!Execute(command))
    handled = FALSE;
  return 0;
}

LRESULT WKRX_SheetWindow::OnViewChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The rulers follow the view's scroll position and zoom, the navigation palette its frame; the
  // view reports its frame on every paint, and each repaints only when its picture changed.
  m_Viewer.FollowView();
  if (m_Navigation.m_hWnd != nullptr)
    m_Navigation.SendMessage(WKRX_WM_ZOOMLEVELCHANGED,
                             message == WKRX_WM_ZOOMLEVELCHANGED ? wParam : 0, lParam);
  if (message == WKRX_WM_ZOOMLEVELCHANGED) {
    UpdateZoomCommands(static_cast<int>(LOWORD(wParam)));
  }
  return 0;
}

LRESULT WKRX_SheetWindow::OnToView(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
  WKRX_SheetView& view = m_Viewer.View();
  if (view.m_hWnd == nullptr)
    return 0;
  const int before = static_cast<int>(view.ZoomLevel());
  view.SendMessage(message, wParam, lParam);
  if (message == WKRX_WM_ZOOMVIEWTORECT)
    UpdateZoomCommands(before);
  return 0;
}

LRESULT WKRX_SheetWindow::OnDefaultInksChanged(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (m_Application != nullptr)
    ::PostMessageW(m_Application, WKRX_WM_DEFAULTINKSCHANGED, 0, lParam);
  return 0;
}

LRESULT WKRX_SheetWindow::OnShowPalette(UINT, WPARAM wParam, LPARAM, BOOL&) {
  MakeAwaitedPalettes();
  if (wParam == kWKRX_MeasurementPaletteCommand && MakeMeasurementPalette())
    ShowPaletteWindow(m_Measurement);
  else if (wParam == kWKRX_NavigationPaletteCommand)
    ShowPaletteWindow(m_Navigation);
  else if (wParam == WKRX_Cmd::kSeparationsPalette && m_SeparationPalette->IsWindow())
    ShowPaletteWindow(*m_SeparationPalette);
  UpdatePaletteChecks();
  return 0;
}

LRESULT WKRX_SheetWindow::OnMeasurementChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  const IMPN_Units units = static_cast<IMPN_Units>(IMPN_Preferences::sm_PreferredLinearUnits);
  if (const double* position = reinterpret_cast<const double*>(wParam))
    m_Measurement.SetCurrentPosition(position[0], position[1], units);
  if (const double* distances = reinterpret_cast<const double*>(lParam))
    m_Measurement.SetDistance(distances[0], distances[1], units);
  return 0;
}

LRESULT WKRX_SheetWindow::OnFilesDropped(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // The view built the sheet from the shown files and the dropped ones; it replaces the shown
  // one, and an empty frame shows it as its first.
  auto* sheet = reinterpret_cast<IMPN_Sheet*>(lParam);
  if (sheet == nullptr)
    return 0;
  if (Sheet() == nullptr) {
    ShowSheet(IMPN_SheetReference(sheet));
    return 0;
  }
  // The palettes' panels and the version list point into the old sheet: it is held until both
  // palettes have the new one.
  const IMPN_SheetReference old(Sheet());
  m_Viewer.SetSheet(sheet);
  if (m_Navigation.m_hWnd != nullptr)
    m_Navigation.SetView(m_Viewer.View());
  if (m_SeparationPalette->IsWindow()) {
    m_SeparationPalette->SetSheet(IMPN_SheetReference(sheet), m_Viewer.View().FrontShown());
    KeepPalettesClearOfSeparations();
  }
  UpdateTitle();
  UpdateWindowMenuItem();
  const int workStyle =
      sheet->GetWorkStyle() >= 1 && sheet->GetWorkStyle() <= 4 ? sheet->GetWorkStyle() : 0;
  UISetIcon(kPaneWorkStyle, StatusIcons::WorkStyle(workStyle));
  UpdateOrientationIcon();
  UpdateSheetDependentCommands();
  UpdateSheetChecks();
  UIUpdateStatusBar();
  return 0;
}

// The palette changed an ink, a visibility or the chosen versions: the tiles and colour tables
// are stamped anew, so a redraw shows the change; the thumbnail follows on a versioned sheet.
LRESULT WKRX_SheetWindow::OnSeparationsChanged(UINT, WPARAM, LPARAM, BOOL&) {
  IMPN_Sheet* sheet = Sheet();
  if (sheet != nullptr && !sheet->GetVersionNames().empty() && m_Navigation.m_hWnd != nullptr)
    m_Navigation.SendMessage(WKRX_WM_SHEETCONTENTCHANGED);
  m_Viewer.View().RefreshView();
  return 0;
}

LRESULT WKRX_SheetWindow::OnOpacityChanged(UINT, WPARAM, LPARAM, BOOL&) {
  m_Viewer.View().RefreshView();
  return 0;
}

LRESULT WKRX_SheetWindow::OnSeparationsReordered(UINT, WPARAM, LPARAM lParam, BOOL&) {
  auto* record = reinterpret_cast<WKRX_ReorderedSeparations*>(lParam);
  if (record != nullptr)
    m_Viewer.View().SetLayDownOrder(record->m_Front, record->m_Order);
  return 0;
}

LRESULT WKRX_SheetWindow::OnPaletteDialog(UINT message, WPARAM, LPARAM, BOOL&) {
  m_PaletteDialog = message == WKRX_WM_PALETTEDIALOGBEGIN;
  return 0;
}

LRESULT WKRX_SheetWindow::OnShowVersionInfo(UINT, WPARAM, LPARAM, BOOL&) {
  Execute(WKRX_Cmd::kVersioningInfo);
  return 0;
}

LRESULT WKRX_SheetWindow::OnColorPickedForFile(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const auto* pick = reinterpret_cast<const WKRX_ColorForFile*>(lParam);
  if (pick == nullptr || !m_SeparationPalette->IsWindow())
    return 0;
  return m_SeparationPalette->ApplyColorToFile(pick->m_File, pick->m_Front, pick->m_Color) ? 1 : 0;
}

LRESULT WKRX_SheetWindow::OnPaletteHidden(UINT, WPARAM wParam, LPARAM, BOOL&) {
  UISetCheck(static_cast<int>(wParam), 0);
  return 0;
}

LRESULT WKRX_SheetWindow::OnPaletteDeactivated(UINT, WPARAM, LPARAM lParam, BOOL&) {
  const auto activated = reinterpret_cast<HWND>(lParam);
  if (IsFrameOrPalette(activated) || m_PaletteDialog)
    return 0;
  HidePalettesLater();
  if (IsSheetWindow(activated))
    ::SetActiveWindow(activated);
  return 0;
}

LRESULT WKRX_SheetWindow::OnDensitometerMoved(UINT, WPARAM, LPARAM lParam, BOOL&) {
  ++m_DensitometerMovedCount;
  const auto* rect = reinterpret_cast<const IMPN_RectT<long>*>(lParam);
  if (rect != nullptr && m_SeparationPalette->IsWindow())
    m_SeparationPalette->RefreshInkDensities(*rect);
  return 0;
}
