// The one way a window object of the program deletes itself: in its final message. The window
// classes deliver it once no message of the window, of its child windows or of the windows it
// owns is under way, so a control or palette whose click or drag runs a modal loop never returns
// into its deleted parent or owner, nor into itself held inside one. DestroyWindow may be called
// on the object itself. Only a window whose creation succeeded takes its object with it: until
// DeleteWithWindow is called, the creator holds the object (and deletes it after a failure).
#pragma once

#include <windows.h>

template <class Window>
class WKRX_SelfDeleting : public Window {
public:
  // From now on the object deletes itself once its window has gone.
  void DeleteWithWindow() { m_DeletesItself = true; }
  bool DeletesItself() const { return m_DeletesItself; }

protected:
  void OnFinalMessage(HWND) override {
    if (m_DeletesItself)
      delete this;
  }

private:
  bool m_DeletesItself = false;
};
