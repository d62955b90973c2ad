/*
 * Runs the hidden application window that owns every sheet window. It shows the splash, which a
 * timer, a key or a click ends. After that, one empty sheet window opens when no file was named.
 * Command lines handed over by WM_COPYDATA are split into file names. A single name joins a batch
 * that opens once the pause since its last arrival is long enough. Several names open at once,
 * together with any batch still waiting. OpenFiles registers the preview files, reports the
 * rejected ones, fills empty sheet windows first and opens new ones for the rest. m_Windows is the
 * one list that opening, closing, arranging and menu rebuilding all go through.
 */
#include "WKRX/WKRX_Application.h"

#include "GFIL/GFIL_Utils.h"
#include "GLIB/GLIB_Exception.h"
#include "GLIB/GLIB_LogMessage.h"
#include "IMPN/IMPN_Registry.h"
#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_JobBrowser.h"
#include "WKRX/WKRX_FocusHandOver.h"
#include "WKRX/WKRX_MessageDialog.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_SheetHandOver.h"
#include "WKRX/WKRX_SheetWindow.h"
#include "WKRX/WKRX_System.h"
#include "WKRX/WKRX_Utils.h"

#include <atlgdi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kSheetWindowInset = 5;
// The longest command line Windows passes, its terminating zero included.
constexpr std::size_t kMaxCommandLineUnits = 32768;

// The text of id with the count put in for its "%i"; the text is never used as a format.
GLIB_WString WithCount(UINT id, std::size_t count) {
  GLIB_WString text = iUSTR_GetLocalizedWString(id);
  // Only the first "%i" is replaced. For example, "%i files ignored" with 3 gives "3 files
  // ignored"; a text without "%i" comes back unchanged.
  const std::size_t at = text.find(L"%i");
  if (at != GLIB_WString::npos)
    text.replace(at, 2, std::to_wstring(count));
  return text;
}

// Title and text of the warning that names the plates that could not be read.
constexpr UINT kTextPlatesUnreadable = 10260;
constexpr UINT kTextPlatesUnreadableExp = 10261;

// The files of plates found unreadable and not yet named; the user-interface thread's.
std::vector<GLIB_WString>& UnreadablePlates() {
  // A non-empty list means a WKRX_WM_UNREADABLEPLATES message is already posted.
  // NameUnreadablePlates relies on this so that it posts only once per batch of names.
  static std::vector<GLIB_WString> names;
  return names;
}

// Zero shows nothing. Exactly one uses its own singular texts. More put the count into
// kTextFilesIgnored.
void ReportRejectedFiles(std::size_t rejected) {
  if (rejected == 1) {
    WKRX_MessageDialog::ShowInformationById(
        WKRX_Ids::kTextInvalidFiles, WKRX_Ids::kTextOneFileIgnored, WKRX_Ids::kTextOneFileDetail);
  } else if (rejected > 1) {
    WKRX_MessageDialog::ShowInformation(iUSTR_GetLocalizedWString(WKRX_Ids::kTextInvalidFiles),
                                        WithCount(WKRX_Ids::kTextFilesIgnored, rejected),
                                        iUSTR_GetLocalizedWString(WKRX_Ids::kTextFilesDetail));
  }
}

}  // namespace

ATL::CWndClassInfo& WKRX_Application::GetWndClassInfo() {
  // Static because lpszClassName keeps pointing into this string's buffer after the function
  // returns.
  static GLIB_WString name;
  static ATL::CWndClassInfo info = {
      {sizeof(WNDCLASSEXW), static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS),
       StartWindowProc, 0, 0, nullptr, nullptr, nullptr,
       reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), nullptr, nullptr, nullptr},
      nullptr,
      nullptr,
      0,
      L""};
  // The name is filled in only while the class is unregistered. Once ATL sets m_atom at
  // registration, later calls return the same info untouched.
  if (info.m_atom == 0) {
    name = WKRX_InstanceNames::WindowClass();
    info.m_wc.lpszClassName = name.c_str();
  }
  return info;
}

WKRX_Application::WKRX_Application(UINT splashId) {
  int width = kBlankSplashWidth;
  int height = kBlankSplashHeight;
  if (LoadSplash(splashId)) {
    width = static_cast<int>(m_Splash.GetWidth());
    height = static_cast<int>(m_Splash.GetHeight());
  }
  // The window is two pixels larger than the image each way. For example, a 400 by 300 image gives
  // (-1,-1)-(401,301) before OnCreate places it with PlaceLikeSplash.
  RECT rect = {-1, -1, width + 1, height + 1};
  if (Create(nullptr, rect, WKRX_InstanceNames::WindowTitle().c_str()) != nullptr)
    UpdateWindow();
}

WKRX_Application::~WKRX_Application() {
  // The sheet windows go with their owner, each deleting itself; none is reached through the
  // list any more.
  m_Windows.clear();
  m_CloseJobWindow = nullptr;
  if (IsWindow())
    DestroyWindow();
}

bool WKRX_Application::LoadSplash(UINT splashId) {
  return WKRX_Utils::LoadPngResource(m_Splash, splashId);
}

LRESULT WKRX_Application::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  WKRX_Utils::PlaceLikeSplash(m_hWnd);
  // The splash ends when this timer fires through OnTimer, unless a key or a click ends it first.
  SetTimer(kSplashTimer, kSplashMilliseconds);
  return 0;
}

LRESULT WKRX_Application::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  WTL::CPaintDC paint(m_hWnd);
  // Without an image the damaged area is filled with the window colour. Nothing else erases it,
  // because WM_ERASEBKGND returns 1.
  if (m_Splash.IsNull()) {
    FillRect(paint, &paint.m_ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    return 0;
  }
  Gdiplus::Graphics graphics(paint);
  graphics.DrawImage(m_Splash.GetBitmap(), 0, 0, static_cast<INT>(m_Splash.GetWidth()),
                     static_cast<INT>(m_Splash.GetHeight()));
  return 0;
}

LRESULT WKRX_Application::OnCopyDataMessage(UINT, WPARAM, LPARAM lParam, BOOL&) {
  return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}

LRESULT WKRX_Application::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // Escape ends the splash and offers the reset. Any other key is left to default handling.
  if (wParam == VK_ESCAPE)
    FinishSplash(true);
  else
    handled = FALSE;
  return 0;
}

LRESULT WKRX_Application::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam == kSplashTimer)
    FinishSplash(true);
  else if (wParam == kBatchTimer)
    OpenBatchWhenPaused();
  else
    handled = FALSE;
  return 0;
}

LRESULT WKRX_Application::OnButtonDown(UINT, WPARAM, LPARAM, BOOL&) {
  // A click ends the splash without offering the factory reset.
  FinishSplash(false);
  return 0;
}

void WKRX_Application::FinishSplash(bool offerReset) {
  // The timer is killed on every call, before the once-only check, so a later tick also stops it.
  KillTimer(kSplashTimer);
  if (m_SplashEnded)
    return;
  m_SplashEnded = true;
  ShowWindow(SW_HIDE);
  if (offerReset)
    CheckForFactoryReset();
  EndSplash();
}

void WKRX_Application::CheckForFactoryReset() {
  const WKRX_System& system = WKRX_System::Current();
  const bool control = system.asyncKeyState(VK_CONTROL) < 0;
  const bool shift = (system.asyncKeyState(VK_SHIFT) & 0x8000) != 0;
  if (!control || !shift)
    return;
  if (WKRX_MessageDialog::ShowWarningById(WKRX_Ids::kTextReset, WKRX_Ids::kTextResetQuestion,
                                          WKRX_Ids::kTextResetDetail, m_hWnd, MB_YESNO) == IDYES)
    WKRX_Preferences::ResetToFactoryDefaults();
}

void WKRX_Application::EndSplash() {
  ShowWindow(SW_HIDE);
  // The first split part is the program itself. With fewer than two parts no file was named, so
  // one empty window opens; a start that named files opens nothing here.
  if (WKRX_SplitCommandLine(WKRX_System::Current().commandLine()).size() < 2)
    OpenSheetWindow(IMPN_SheetReference(), nullptr, true);
}

LRESULT WKRX_Application::OnCopyData(const COPYDATASTRUCT* data) {
  if (data == nullptr || data->dwData != WKRX_Ids::kCopyDataCommandLine)
    return 0;
  // The sender's byte count is all there is to trust: the text need not end in a zero. No
  // command line is longer than the system allows one to be.
  const std::size_t units = data->cbData / sizeof(wchar_t);
  if (data->lpData == nullptr || units == 0 || units > kMaxCommandLineUnits)
    return 0;
  GLIB_WString text(units, L'\0');
  std::memcpy(&text[0], data->lpData, units * sizeof(wchar_t));
  // find gives npos when no zero is present, and min then keeps all units. For example, "a.pdf"
  // followed by a zero and more bytes is cut at the zero.
  text.resize(std::min(text.find(L'\0'), units));
  if (text.empty())
    return 0;

  const std::vector<GLIB_WString> arguments = WKRX_SplitCommandLine(text);
  // A command line naming only the program is taken (returns 1) but opens nothing.
  if (arguments.size() < 2)
    return 1;
  if (arguments.size() == 2) {
    // A single file goes into the batch, so single-file hand-overs arriving one after another are
    // opened together by one OpenFiles.
    AddSingleFile(arguments[1]);
    return 1;
  }
  // Files of a batch still waiting open now, together with these, and only once.
  if (m_BatchActive) {
    KillTimer(kBatchTimer);
    m_BatchActive = false;
  } else {
    // With no batch waiting, names left over from an earlier open are dropped first.
    // m_PendingFiles is not cleared after opening.
    m_PendingFiles.clear();
  }
  m_PendingFiles.insert(m_PendingFiles.end(), arguments.begin() + 1, arguments.end());
  OpenFiles();
  return 1;
}

void WKRX_Application::AddSingleFile(const GLIB_WString& path) {
  const std::uint32_t now = WKRX_System::Current().tickCount();
  if (!m_BatchActive) {
    // The first file of a batch resets the gap statistics.
    m_PendingFiles.clear();
    m_PendingFiles.push_back(path);
    m_BatchActive = true;
    m_TotalGap = 0;
    m_MeanGap = 0;
  } else {
    m_PendingFiles.push_back(path);
    // Unsigned arithmetic: the gap stays true when the counter wraps in between.
    m_TotalGap += now - m_LastArrival;
    // The divisor is at least 1, because the batch already held a file before this push. For
    // example, arrivals at ticks 1000, 1100 and 1300 give a total of 300 and a mean of 150.
    m_MeanGap = m_TotalGap / static_cast<std::uint32_t>(m_PendingFiles.size() - 1);
  }
  m_LastArrival = now;
  // Setting the same timer id restarts the one-second timer rather than adding a second one.
  SetTimer(kBatchTimer, kBatchMilliseconds);
}

void WKRX_Application::OpenBatchWhenPaused() {
  // A tick already queued when the batch was opened another way finds nothing to do.
  if (!m_BatchActive) {
    KillTimer(kBatchTimer);
    return;
  }
  const std::uint32_t elapsed = WKRX_System::Current().tickCount() - m_LastArrival;
  // The comparison is done in 64 bits, so 30 times the mean cannot overflow. With a mean of 150
  // ms, the batch opens once the pause exceeds 4500 ms. A lone file has a mean of 0 and opens at
  // the first tick after it arrived.
  if (static_cast<std::uint64_t>(elapsed) <= kBatchPauseFactor * m_MeanGap)
    return;
  KillTimer(kBatchTimer);
  m_BatchActive = false;
  OpenFiles();
}

void WKRX_Application::OpenFiles() {
  GFIL_FileSpecVector collected;
  std::size_t rejected = 0;
  for (const GLIB_WString& path : m_PendingFiles) {
    // A path that names no possible file costs only itself: it is counted with the others.
    try {
      GFIL_FileSpec spec = GFIL_SpecFromPlatformPath(path);
      if (WKRX_Utils::IsPreviewFileName(spec)) {
        collected.push_back(spec);
        continue;
      }
    } catch (const GLIB_Exception& error) {
      GLIB_LogMessage::Log(GLIB_SEVERITY_WARNING, error.message(), __FILE__, __LINE__);
    }
    ++rejected;
  }
  // The registry sorts the collected files into sheets, and its own rejects are added to the count
  // before the single report.
  auto registry = std::make_unique<IMPN_Registry>();
  if (!collected.empty())
    registry->RegisterFiles(collected, false);
  rejected += static_cast<std::size_t>(registry->GetRejectedFileCount());
  ReportRejectedFiles(rejected);

  std::vector<IMPN_Sheet*> found;
  registry->GetAllSheets(found);
  // The sheets are taken as references while the registry still exists. The registry is released
  // before any window is touched.
  std::vector<IMPN_SheetReference> sheets(found.begin(), found.end());
  registry.reset();

  std::size_t next = 0;
  // The loop runs over a copy because the sent message runs window code before returning. The loop
  // must not depend on m_Windows staying unchanged meanwhile.
  const std::vector<WKRX_SheetWindow*> windows = m_Windows;
  for (WKRX_SheetWindow* window : windows) {
    if (next == sheets.size())
      break;
    // Only windows without a sheet receive one, in creation order, each taking the next sheet.
    if (window->Sheet() == nullptr && window->IsWindow())
      ::SendMessageW(window->m_hWnd, WKRX_WM_OPENSHEETWINDOW, 0,
                     WKRX_SheetHandOver::Give(sheets[next++]));
  }
  for (; next < sheets.size(); ++next)
    OpenSheetWindow(sheets[next], nullptr, true);
  // If nothing opened and no window exists at all, one empty window keeps the program from being
  // left windowless.
  if (sheets.empty() && m_Windows.empty())
    OpenSheetWindow(IMPN_SheetReference(), nullptr, true);
}

UINT WKRX_Application::FreeSerial() const {
  // This searches upward from the first serial. For example, windows holding first, first+1 and
  // first+3 yield first+2.
  UINT serial = WKRX_Ids::kFirstWindowSerial;
  while (std::any_of(m_Windows.begin(), m_Windows.end(), [serial](const WKRX_SheetWindow* window) {
    return window->Serial() == serial;
  }))
    ++serial;
  return serial;
}

RECT WKRX_Application::SheetWindowArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  InflateRect(&area, -kSheetWindowInset, -kSheetWindowInset);
  return area;
}

WKRX_SheetWindow* WKRX_Application::OpenSheetWindow(const IMPN_SheetReference& sheet,
                                                    const RECT* rect, bool rebuildMenus) {
  // Room in the list first: a window once made is never left out of it.
  m_Windows.reserve(m_Windows.size() + 1);
  auto frame = std::make_unique<WKRX_SheetWindow>(FreeSerial());
  RECT requested = rect != nullptr ? *rect : SheetWindowArea();
  // On failure the unique_ptr deletes the window object, and the list stays as it was.
  if (frame->CreateEx(m_hWnd, requested) == nullptr)
    return nullptr;
  WKRX_SheetWindow* window = frame.release();
  // From here the window deletes itself when its window is destroyed.
  window->DeleteWithWindow();
  RECT created = {};
  window->GetWindowRect(&created);
  // If creation changed the rectangle, the requested one is enforced.
  if (!EqualRect(&created, &requested))
    window->SetWindowPos(nullptr, &requested, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  m_Windows.push_back(window);
  if (sheet)
    window->ShowSheet(sheet);
  // A box that holds the keys (the files a hand-over brought that were turned away, say) stays in
  // front with them: the frame comes up below it, and a window manager's hand-over to the frame
  // as it appears is refused.
  const std::vector<HWND> boxes = WKRX_MessageDialog::ShownBoxes();
  // The frame opens behind the boxes only when the front box is the active window.
  if (!boxes.empty() && ::GetActiveWindow() == boxes.front()) {
    WKRX_FocusHandOver::Expect();
    window->ShowWindow(SW_SHOWNA);
    // Below every box still up: each that is closed gives the keys to the one under it.
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
      WKRX_FocusHandOver::BringToFront(*box);
  } else {
    window->ShowWindow(SW_SHOW);
  }
  if (rebuildMenus)
    RebuildWindowMenus();
  return window;
}

void WKRX_Application::RebuildWindowMenus() {
  for (WKRX_SheetWindow* window : m_Windows)
    window->BuildWindowMenu(m_Windows);
}

WKRX_SheetWindow* WKRX_Application::Find(LPARAM lParam) const {
  // The LPARAM is only compared with the list, never dereferenced, so a stale or foreign pointer
  // yields null.
  const auto found =
      std::find(m_Windows.begin(), m_Windows.end(), reinterpret_cast<WKRX_SheetWindow*>(lParam));
  return found != m_Windows.end() ? *found : nullptr;
}

void WKRX_Application::Forget(WKRX_SheetWindow* window) {
  // Every entry equal to window is removed, and a pending Close Job for it is dropped.
  m_Windows.erase(std::remove(m_Windows.begin(), m_Windows.end(), window), m_Windows.end());
  if (m_CloseJobWindow == window)
    m_CloseJobWindow = nullptr;
}

LRESULT WKRX_Application::OnOpenSheetWindow(UINT, WPARAM, LPARAM lParam, BOOL&) {
  OpenSheetWindow(WKRX_SheetHandOver::Adopt(lParam), nullptr, true);
  return 0;
}

LRESULT WKRX_Application::OnArrangeWindows(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  std::vector<HWND> list;
  list.reserve(m_Windows.size());
  const HWND first = reinterpret_cast<HWND>(lParam);
  for (const WKRX_SheetWindow* window : m_Windows) {
    // The window whose handle is lParam moves to the front of the list; the others keep creation
    // order.
    if (window->m_hWnd == first)
      list.insert(list.begin(), window->m_hWnd);
    else
      list.push_back(window->m_hWnd);
  }
  const RECT area = SheetWindowArea();
  const WKRX_System& system = WKRX_System::Current();
  switch (wParam) {
    case WKRX_Ids::kCommandCascade:
      system.arrangeWindows(MDITILE_ZORDER, true, area, list);
      break;
    case WKRX_Ids::kCommandTileHorizontally:
      system.arrangeWindows(MDITILE_HORIZONTAL, false, area, list);
      break;
    case WKRX_Ids::kCommandTileVertically:
      system.arrangeWindows(MDITILE_VERTICAL, false, area, list);
      break;
    default:
      break;
  }
  return 0;
}

// A window chosen from a Window menu while minimised comes back to its place first: brought to
// the top as an icon, it would still show nothing.
LRESULT WKRX_Application::OnBringWindowToTop(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  HWND chosen = reinterpret_cast<HWND>(lParam);
  if (chosen == nullptr) {
    // Without a handle, the window is looked up by the serial in wParam.
    const auto found =
        std::find_if(m_Windows.begin(), m_Windows.end(), [wParam](const WKRX_SheetWindow* window) {
          return window->Serial() == wParam;
        });
    if (found != m_Windows.end())
      chosen = (*found)->m_hWnd;
  }
  if (chosen == nullptr)
    return 0;
  if (::IsIconic(chosen))
    ::ShowWindow(chosen, SW_RESTORE);
  ::BringWindowToTop(chosen);
  return 0;
}

LRESULT WKRX_Application::OnSheetWindowClosed(UINT, WPARAM, LPARAM lParam, BOOL&) {
  WKRX_SheetWindow* const closing = Find(lParam);
  if (closing == nullptr)
    return 0;
  // When the last window closes after Close Job or Close All, an empty window replaces it at the
  // remembered rectangle; the menus are rebuilt just below. Otherwise the quit is sent and handled
  // before Forget runs.
  if (m_Windows.size() == 1) {
    if (closing == m_CloseJobWindow || m_CloseAll) {
      m_CloseJobWindow = nullptr;
      m_CloseAll = false;
      OpenSheetWindow(IMPN_SheetReference(), &m_RememberedRect, false);
    } else {
      SendMessageW(WKRX_WM_QUIT, 0, 0);
    }
  }
  Forget(closing);
  RebuildWindowMenus();
  return 0;
}

LRESULT WKRX_Application::OnCloseSheetWindow(UINT, WPARAM, LPARAM lParam, BOOL&) {
  WKRX_SheetWindow* const window = Find(lParam);
  if (window == nullptr)
    return 0;
  // These are recorded before WM_CLOSE is posted, so OnSheetWindowClosed can see them when the
  // close arrives later from the loop.
  m_CloseJobWindow = window;
  window->GetWindowRect(&m_RememberedRect);
  window->PostMessageW(WM_CLOSE);
  return 0;
}

LRESULT WKRX_Application::OnCloseAllSheetWindows(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // The flag matters only when the last window closes. Earlier closes leave it set.
  m_CloseAll = true;
  if (WKRX_SheetWindow* const requesting = Find(lParam))
    requesting->GetWindowRect(&m_RememberedRect);
  for (WKRX_SheetWindow* window : m_Windows)
    window->PostMessageW(WM_CLOSE);
  return 0;
}

LRESULT WKRX_Application::OnQuit(UINT, WPARAM, LPARAM, BOOL&) {
  // Preferences are saved before the job browser is closed and the quit is posted.
  SaveForEnd();
  WKRX_CloseJobBrowser();
  PostQuitMessage(0);
  return 0;
}

// The session ends once this returns, and the process with it.
LRESULT WKRX_Application::OnEndSession(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // FALSE means the session is not ending, so nothing is saved.
  if (wParam != FALSE)
    SaveForEnd();
  return 0;
}

void WKRX_Application::SaveForEnd() {
  if (m_SavedForEnd)
    return;
  m_SavedForEnd = true;
  WKRX_Preferences::SavePreferences();
}

void WKRX_Application::NameUnreadablePlates(HWND application,
                                            const std::vector<GLIB_WString>& names) {
  if (application == nullptr || names.empty())
    return;
  std::vector<GLIB_WString>& pending = UnreadablePlates();
  // If names were already waiting, the posted message will show these as well. The result is one
  // warning per batch of names.
  const bool posted = !pending.empty();
  pending.insert(pending.end(), names.begin(), names.end());
  if (!posted)
    ::PostMessageW(application, WKRX_WM_UNREADABLEPLATES, 0, 0);
}

LRESULT WKRX_Application::OnUnreadablePlates(UINT, WPARAM, LPARAM, BOOL&) {
  // The list is cleared after the move because a moved-from vector has no guaranteed contents.
  const std::vector<GLIB_WString> names = std::move(UnreadablePlates());
  UnreadablePlates().clear();
  if (names.empty())
    return 0;
  GLIB_WString list;
  for (const GLIB_WString& name : names) {
    // The names are joined with ", " into the warning's detail text.
    if (!list.empty())
      list += L", ";
    list += name;
  }
  WKRX_MessageDialog::ShowWarning(iUSTR_GetLocalizedWString(kTextPlatesUnreadable),
                                  iUSTR_GetLocalizedWString(kTextPlatesUnreadableExp), list);
  return 0;
}

LRESULT WKRX_Application::OnRefreshDefaultInks(UINT, WPARAM, LPARAM, BOOL&) {
  // Both the default-ink message and the colour-database message refresh every window.
  for (WKRX_SheetWindow* window : m_Windows)
    window->RefreshDefaultInks();
  return 0;
}
