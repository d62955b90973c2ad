#include "MKRX/iMKRX_SheetWindowBand.h"

#include "MKRX/MKRX_SheetToolbar.h"

#include <HIToolbox/HIToolbar.h>
#include <HIToolbox/MacWindows.h>
#include <PPx/PPxExceptions.h>

namespace {

// A window of the sheet window's class and frame, without the nib's views (whose classes the
// program registers only after it read its preferences); disposed of with the holder.
class MeasuringWindow {
public:
  MeasuringWindow() {
    Rect bounds{60, 20, 760, 1020};
    if (CreateNewWindow(kDocumentWindowClass,
                        kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute |
                            kWindowResizableAttribute | kWindowFullZoomAttribute |
                            kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                        &bounds, &m_Window) != noErr)
      m_Window = nullptr;
  }
  ~MeasuringWindow() {
    if (m_Window)
      DisposeWindow(m_Window);
  }
  MeasuringWindow(MeasuringWindow const&) = delete;
  MeasuringWindow& operator=(MeasuringWindow const&) = delete;

  WindowRef Get() const { return m_Window; }

private:
  WindowRef m_Window = nullptr;
};

}  // namespace

SInt16 iMKRX_SheetWindowBand::Height() {
  MeasuringWindow window;  // never shown
  if (window.Get() == nullptr)
    return 0;
  try {
    MKRX_SheetToolbar toolbar(window.Get());
    ShowHideWindowToolbar(window.Get(), true, false);
    Rect structure{0, 0, 0, 0};
    Rect content{0, 0, 0, 0};
    GetWindowBounds(window.Get(), kWindowStructureRgn, &structure);
    GetWindowBounds(window.Get(), kWindowContentRgn, &content);
    // The toolbar's items go with the toolbar, before the window.
    ShowHideWindowToolbar(window.Get(), false, false);
    return static_cast<SInt16>(content.top - structure.top);
  } catch (PPx::OSError const&) {
    return 0;  // a toolbar that cannot be made takes no room
  }
}
