// An image the X server reads from memory it shares with the program (the MIT-SHM extension): a
// window's pixels reach the display without being written down the connection. Include it where
// X's Cursor type is kept apart from QuickDraw's (see StandInPresenter.cpp).
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace standin_x11 {

class SharedImage {
public:
  // Whether the display offers shared images at all.
  static bool DisplayOffers(Display* display);
  // A width x height image of 32-bit pixels in the visual's layout, attached by the program and
  // the server; null when the memory cannot be made or the server cannot attach it (a display on
  // another machine). The memory goes once both let go of it, however the program ends.
  static std::unique_ptr<SharedImage> Make(Display* display, Visual* visual, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  int Width() const { return m_Image->width; }
  int Height() const { return m_Image->height; }
  // Copies the rows of a part of a picture of the image's size (32-bit pixels, `stride` bytes a
  // row) into the shared memory and has the server put that part into the drawable.
  void Put(Drawable target, GC gc, const unsigned char* pixels, int stride, int left, int top,
           int right, int bottom);

private:
  SharedImage(Display* display, XImage* image, const XShmSegmentInfo& segment);
  // Waits until the server has read what the last put left in the memory.
  void WaitForServer();

  Display* m_Display;
  XImage* m_Image;
  XShmSegmentInfo m_Segment;
  unsigned long m_PutRequest = 0;  // the request of the last put; 0: none
};

}  // namespace standin_x11
