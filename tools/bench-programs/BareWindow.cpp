// What wine takes to start a program and show its first window, for the timing script: a program
// with the Windows program's resources (its manifest among them) and its start-up calls (OLE, the
// common controls, GDI+), whose only window, placed and sized as a sheet window, reports "begun"
// and "drawn" as PictureReport.cpp does once it has painted itself white, and then waits to be
// ended. Its launch to that paint is the share of the Windows program's launch that is wine's
// and the system's own.
#include "WallSeconds.h"

#include <windows.h>
// gdiplus.h needs the COM stream declarations that the lean windows.h leaves out.
#include <objidl.h>
#include <gdiplus.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ReportPainted() {
  char const* path = std::getenv("PROJ_PICTURE_REPORT");
  if (path == nullptr || *path == '\0')
    return;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr)
    return;
  double const now = WallSeconds();
  std::fprintf(file, "begun %.6f\ndrawn %.6f\n", now, now);
  std::fclose(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static bool reported = false;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC const dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(window, &paint);
      if (!reported) {
        reported = true;
        ReportPainted();
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const HRESULT ole = OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_COOL_CLASSES};
  InitCommonControlsEx(&controls);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  const bool gdiplus = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"BareWindow";
  int result = 1;
  // Where the Windows program puts a sheet window: the work area less 5 pixels on each side. A
  // window's first showing costs wine in proportion to its area.
  RECT area = {0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  InflateRect(&area, -5, -5);
  if (RegisterClassW(&windowClass) != 0) {
    const HWND window = CreateWindowExW(
        0, windowClass.lpszClassName, L"Bare window", WS_OVERLAPPEDWINDOW, area.left, area.top,
        area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance, nullptr);
    if (window != nullptr) {
      ShowWindow(window, SW_SHOW);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      result = 0;
    }
  }
  if (gdiplus)
    Gdiplus::GdiplusShutdown(token);
  if (SUCCEEDED(ole))
    OleUninitialize();
  return result;
}
