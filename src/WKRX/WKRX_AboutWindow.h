// The About window: a borderless picture with the product's name, its version and the notices
// rising slowly through a box. It closes on any key, any click or when another window takes the
// activation, and deletes itself once its window is gone.
#pragma once

#include "GLIB/GLIB_String.h"
#include "UWIN/UWIN_BitmapResource.h"
#include "WKRX/WKRX_SelfDeleting.h"

#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>

#include <memory>
#include <type_traits>
#include <vector>

class WKRX_AboutWindow : public WKRX_SelfDeleting<ATL::CWindowImpl<WKRX_AboutWindow>> {
public:
  DECLARE_WND_CLASS_EX(L"WKRX_AboutWindow", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

  static constexpr UINT_PTR kScrollTimer = 1000;
  static constexpr UINT kScrollMilliseconds = 75;

  // Shows the window at once; without its picture there is no window, and the object stays with
  // the caller (see HasWindow).
  WKRX_AboutWindow();
  ~WKRX_AboutWindow() override { --sm_Live; }
  WKRX_AboutWindow(const WKRX_AboutWindow&) = delete;
  WKRX_AboutWindow& operator=(const WKRX_AboutWindow&) = delete;

  bool HasWindow() const { return m_hWnd != nullptr; }
  // About windows that exist, for the tests.
  static int LiveCount() { return sm_Live; }
  // The notices, blank lines between them.
  static GLIB_WString NoticesText();

  // Read by the tests: the layout of the first paint and the scrolling state.
  const Gdiplus::RectF& TitleRect() const { return m_TitleRect; }
  const Gdiplus::RectF& VersionRect() const { return m_VersionRect; }
  const RECT& NoticesBox() const { return m_NoticesBox; }
  int ScrollOffset() const { return m_ScrollOffset; }
  int ScrollPeriod() const { return m_ScrollPeriod; }
  // How often the whole notices were wrapped: once per window, however long it scrolls.
  int NoticesLayouts() const { return m_NoticesLayouts; }

  BEGIN_MSG_MAP(WKRX_AboutWindow)
  MESSAGE_HANDLER(WM_CREATE, OnCreate)
  MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
  MESSAGE_HANDLER(WM_PAINT, OnPaint)
  MESSAGE_HANDLER(WM_TIMER, OnTimer)
  MESSAGE_HANDLER(WM_KEYDOWN, OnDismiss)
  MESSAGE_HANDLER(WM_LBUTTONDOWN, OnDismiss)
  MESSAGE_HANDLER(WM_RBUTTONDOWN, OnDismiss)
  MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
  END_MSG_MAP()

private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled);
  LRESULT OnDismiss(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnActivate(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);

  // Owns a GDI object and deletes it.
  struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
      if (object != nullptr)
        DeleteObject(object);
    }
  };
  using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
  using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
  // One line of the notices as typed (between line breaks), wrapped into the box's width; its
  // rows from the text's top. Blank lines are left out.
  struct NoticesLine {
    size_t start;
    size_t length;
    int top;
    int bottom;
  };

  void Paint(HDC dc, const RECT& area);
  void LayOut(HDC dc);
  void LayOutNotices(HDC dc);
  // Redraws the rows of the box that area holds.
  void DrawNotices(HDC dc, const RECT& area);
  void Dismiss();

  UWIN_BitmapResource m_Image;
  GLIB_WString m_Title;
  GLIB_WString m_Version;
  GLIB_WString m_Notices;
  Gdiplus::RectF m_TitleRect;
  Gdiplus::RectF m_VersionRect;
  Gdiplus::RectF m_NoticesRect;
  bool m_LaidOut = false;
  // The picture with the title and the version, drawn once: a tick only redraws the box.
  BitmapHandle m_Background;
  FontHandle m_TextFont;
  // The box drawn off screen at each tick.
  BitmapHandle m_Band;
  std::vector<NoticesLine> m_NoticesLines;
  int m_NoticesLayouts = 0;
  RECT m_NoticesBox = {0, 0, 0, 0};
  int m_ScrollOffset = 0;
  int m_ScrollPeriod = 1;
  bool m_Dismissed = false;
  static inline int sm_Live = 0;
};
