/*
 * Builds each message box's caption and text and shows the box through Present. Present calls a
 * replaceable handler when one is set and otherwise the system's MessageBoxExW. The typed helpers
 * only add an icon flag, and the ById forms look up their texts first, so every path runs through
 * Show or DoModal into Present. Around the system call, a WholeCaptionBox installs a CBT hook for
 * this thread that widens the first dialog window activated until its caption fits. These objects
 * chain from inner to outer through a thread-local pointer, so nested boxes restore one another as
 * they unwind.
 */
#include "WKRX/WKRX_MessageDialog.h"

#include "USTR/USTR_LocalizedString.h"
#include "WKRX/WKRX_FocusHandOver.h"

#include <atlbase.h>
#include <atlgdi.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr UINT kProgramNameId = 10002;
constexpr UINT kCaptionPrefixId = 10003;

// A function-local static, so the handler exists on first use. It is empty by default, which means
// the system box is used.
WKRX_MessageBoxHandler& Handler() {
  static WKRX_MessageBoxHandler handler;
  return handler;
}

// An id of 0 yields an empty string, so ShowById with detail id 0 produces the message followed by
// a bare line break.
GLIB_WString Localized(UINT id) {
  return id != 0 ? iUSTR_GetLocalizedWString(id) : GLIB_WString();
}

// The system's box sizes itself by its text alone and cuts a longer caption at its close button.
// While a box is shown, the first dialog window activated is taken to be it and widened until
// its caption shows whole; its content moves with the middle.
class WholeCaptionBox {
public:
  // Pushes this object as the thread's current box and remembers the outer one. If the hook cannot
  // be set, m_Hook stays null and nothing gets widened.
  WholeCaptionBox()
      : m_Outer(std::exchange(Current(), this)),
        m_Hook(::SetWindowsHookExW(WH_CBT, &WholeCaptionBox::OnCbt, nullptr,
                                   ::GetCurrentThreadId())) {}
  // Unhooks and makes the outer object current again. This relies on the objects being destroyed
  // in reverse order of creation, which nested calls to Present guarantee.
  ~WholeCaptionBox() {
    if (m_Hook != nullptr)
      ::UnhookWindowsHookEx(m_Hook);
    Current() = m_Outer;
  }
  WholeCaptionBox(const WholeCaptionBox&) = delete;
  WholeCaptionBox& operator=(const WholeCaptionBox&) = delete;

  // The boxes shown, once made, the innermost first.
  static std::vector<HWND> Shown() {
    // Walks from the innermost object outward, skipping boxes not yet made and windows already
    // destroyed.
    std::vector<HWND> shown;
    for (const WholeCaptionBox* box = Current(); box != nullptr; box = box->m_Outer)
      if (box->m_Box != nullptr && ::IsWindow(box->m_Box))
        shown.push_back(box->m_Box);
    return shown;
  }

private:
  static WholeCaptionBox*& Current() {
    // Kept per thread, like the hook, so a box on another thread never joins this chain.
    static thread_local WholeCaptionBox* current = nullptr;
    return current;
  }

  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    WholeCaptionBox* box = Current();
    // Every installed hook reads the same innermost object. With nested boxes, only the innermost
    // one claims the newly activated dialog, and each object claims only one dialog.
    if (code == HCBT_ACTIVATE && box != nullptr && box->m_Box == nullptr) {
      const HWND window = reinterpret_cast<HWND>(wParam);
      // 16 characters hold the six-character class name plus its terminator. A longer class name
      // is cut short and does not compare equal.
      wchar_t className[16] = {};
      ::GetClassNameW(window, className, 16);
      // "#32770" is the system's dialog window class, which the message box uses.
      if (std::wstring_view(className) == L"#32770") {
        box->m_Box = window;
        Widen(window);
      }
    }
    // Always passes the event on, so the hook never blocks or alters the activation.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // The width the caption's text needs, with the frame, the close button and a gap as wide
  // as that button on either side of the text.
  static int CaptionWidth(HWND window) {
    // Any failure returns 0, which Widen treats as needing no growth.
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
      return 0;
    // The buffer leaves room for the terminator and is then cut to the number of characters
    // actually copied, or to 0 if the call failed.
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    caption.resize(
        static_cast<std::size_t>(std::max(0, ::GetWindowTextW(window, &caption[0], length + 1))));
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
      return 0;
    WTL::CFont font;
    if (font.CreateFontIndirect(&metrics.lfCaptionFont) == nullptr)
      return 0;
    WTL::CClientDC dc(window);
    dc.SelectFont(font);
    SIZE text = {};
    if (!dc.GetTextExtent(caption.c_str(), static_cast<int>(caption.size()), &text))
      return 0;
    RECT outer = {};
    RECT client = {};
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    // The frame is all of the window's width outside the client area, with both borders counted.
    const int frame = (outer.right - outer.left) - (client.right - client.left);
    // The text width, the frame, and three caption-button widths: one for the close button and one
    // gap either side. For example, 300 + 16 + 3 × 36 = 424.
    return text.cx + frame + 3 * metrics.iCaptionWidth;
  }

  static void Widen(HWND window) {
    RECT outer = {};
    if (!::GetWindowRect(window, &outer))
      return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    const RECT& area = monitor.rcWork;
    const int width = outer.right - outer.left;
    // Never wider than the monitor's work area. For example, a box 300 wide whose caption needs
    // 424 grows by 124.
    const int wanted = std::min(CaptionWidth(window), static_cast<int>(area.right - area.left));
    if (wanted <= width)
      return;
    const int grown = wanted - width;
    // The left edge moves left by half the growth and is clamped so the box stays in the work
    // area. For example, a left edge at 100 moves to 38.
    const int left = std::clamp(static_cast<int>(outer.left) - grown / 2,
                                static_cast<int>(area.left), static_cast<int>(area.right) - wanted);
    ::SetWindowPos(window, nullptr, left, outer.top, wanted, outer.bottom - outer.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Each child's screen rectangle is mapped into the box's client coordinates and shifted right
    // by half the growth, so the content stays centred.
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT place = {};
      ::GetWindowRect(child, &place);
      ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
      ::SetWindowPos(child, nullptr, place.left + grown / 2, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // The enclosing object, made current again on destruction.
  WholeCaptionBox* m_Outer;
  HHOOK m_Hook;
  // The box this object widened. The hook sets it on the first dialog activation and Shown reports
  // it.
  HWND m_Box = nullptr;
};

}  // namespace

WKRX_MessageDialog::WKRX_MessageDialog(const GLIB_WString& title, const GLIB_WString& message,
                                       HWND owner, UINT flags)
    : m_Title(title),
      m_Message(message),
      m_Owner(owner),
      m_Flags(flags) {}

int WKRX_MessageDialog::DoModal() const {
  // The caption is the program's name followed by the title. The text is the message alone, with
  // no detail line.
  return Present({m_Owner, m_Message, Localized(kProgramNameId) + m_Title, m_Flags});
}

int WKRX_MessageDialog::Show(const GLIB_WString& title, const GLIB_WString& message,
                             const GLIB_WString& detail, HWND owner, UINT flags) {
  // The line break is added even when the detail is empty.
  return Present({owner, message + L"\r\n" + detail, Localized(kCaptionPrefixId) + title, flags});
}

int WKRX_MessageDialog::ShowById(UINT titleId, UINT messageId, UINT detailId, HWND owner,
                                 UINT flags) {
  return Show(Localized(titleId), Localized(messageId), Localized(detailId), owner, flags);
}

int WKRX_MessageDialog::ShowInformation(const GLIB_WString& title, const GLIB_WString& message,
                                        const GLIB_WString& detail, HWND owner, UINT flags) {
  // Each typed form only ORs its icon flag into flags and forwards to Show or ShowById.
  return Show(title, message, detail, owner, flags | MB_ICONINFORMATION);
}

int WKRX_MessageDialog::ShowInformationById(UINT titleId, UINT messageId, UINT detailId, HWND owner,
                                            UINT flags) {
  return ShowById(titleId, messageId, detailId, owner, flags | MB_ICONINFORMATION);
}

int WKRX_MessageDialog::ShowWarning(const GLIB_WString& title, const GLIB_WString& message,
                                    const GLIB_WString& detail, HWND owner, UINT flags) {
  return Show(title, message, detail, owner, flags | MB_ICONWARNING);
}

int WKRX_MessageDialog::ShowWarningById(UINT titleId, UINT messageId, UINT detailId, HWND owner,
                                        UINT flags) {
  return ShowById(titleId, messageId, detailId, owner, flags | MB_ICONWARNING);
}

int WKRX_MessageDialog::ShowError(const GLIB_WString& title, const GLIB_WString& message,
                                  const GLIB_WString& detail, HWND owner, UINT flags) {
  return Show(title, message, detail, owner, flags | MB_ICONERROR);
}

int WKRX_MessageDialog::ShowErrorById(UINT titleId, UINT messageId, UINT detailId, HWND owner,
                                      UINT flags) {
  return ShowById(titleId, messageId, detailId, owner, flags | MB_ICONERROR);
}

std::vector<HWND> WKRX_MessageDialog::ShownBoxes() {
  return WholeCaptionBox::Shown();
}

WKRX_MessageBoxHandler WKRX_MessageDialog::ReplaceMessageBox(WKRX_MessageBoxHandler handler) {
  // Gives back the previous handler so a caller can restore it. An empty handler restores the
  // system box, because Present tests the handler before calling it.
  return std::exchange(Handler(), std::move(handler));
}

int WKRX_MessageDialog::Present(const WKRX_MessageBoxCall& call) {
  // A set handler takes the system box's place completely: there is no caption widening and no
  // focus hand-over.
  if (Handler())
    return Handler()(call);
  // Lives only for the modal call. The hook is in place before the box exists and is removed as
  // soon as the box returns.
  const WholeCaptionBox wholeCaption;
  // Language id 0 leaves the choice of button language to the system.
  const int answer =
      MessageBoxExW(call.owner, call.text.c_str(), call.caption.c_str(), call.flags, 0);
  // The box held the focus: a window manager hands it on as the box goes.
  WKRX_FocusHandOver::Expect();
  return answer;
}
