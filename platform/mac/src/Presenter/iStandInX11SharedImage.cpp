// An image the X server reads from shared memory (see iStandInX11SharedImage.h).
#include "iStandInX11SharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstring>

namespace standin_x11 {

namespace {

// Whether the server refused a request while the attach was checked. X reports a refusal
// asynchronously, to the process's one error handler, so the check puts in its own for a sync.
bool g_AttachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
  g_AttachRefused = true;
  return 0;
}

bool AttachOnServer(Display* display, XShmSegmentInfo* segment) {
  XSync(display, False);  // earlier requests' errors go to the usual handler
  g_AttachRefused = false;
  XErrorHandler usual = XSetErrorHandler(&NoteAttachRefused);
  const bool sent = XShmAttach(display, segment) != 0;
  XSync(display, False);
  XSetErrorHandler(usual);
  return sent && !g_AttachRefused;
}

}  // namespace

bool SharedImage::DisplayOffers(Display* display) {
  return XShmQueryExtension(display) == True;
}

std::unique_ptr<SharedImage> SharedImage::Make(Display* display, Visual* visual, int width,
                                               int height) {
  if (width <= 0 || height <= 0)
    return nullptr;
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment,
                      static_cast<unsigned int>(width), static_cast<unsigned int>(height));
  if (image == nullptr)
    return nullptr;
  if (image->bits_per_pixel != 32) {
    XDestroyImage(image);
    return nullptr;
  }
  const std::size_t bytes = std::size_t(image->bytes_per_line) * std::size_t(image->height);
  // Readable by this user alone: a server that cannot tell who the program is (one reached over
  // the network) is refused the memory and the presenter writes down the connection.
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  void* address = shmat(segment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = image->data = static_cast<char*>(address);
  segment.readOnly = True;  // the server only reads it
  const bool attached = AttachOnServer(display, &segment);
  // Both sides hold it now (or the server never will): the system frees it when they let go.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    XDestroyImage(image);  // a shared image's own destroy leaves its memory alone
    shmdt(address);
    return nullptr;
  }
  return std::unique_ptr<SharedImage>(new SharedImage(display, image, segment));
}

SharedImage::SharedImage(Display* display, XImage* image, const XShmSegmentInfo& segment)
    : m_Display(display),
      m_Image(image),
      m_Segment(segment) {
  // The image names its memory through the record it was made with: this one, which lives as
  // long as the image.
  m_Image->obdata = reinterpret_cast<char*>(&m_Segment);
}

SharedImage::~SharedImage() {
  // The server lets go after the puts before it; the program's mapping is its own.
  XShmDetach(m_Display, &m_Segment);
  XDestroyImage(m_Image);
  shmdt(m_Segment.shmaddr);
}

void SharedImage::WaitForServer() {
  // The server has read a put's pixels once it has handled the request; a presenter that synced
  // since (it does after each turn) does not wait here.
  if (m_PutRequest != 0 && LastKnownRequestProcessed(m_Display) < m_PutRequest)
    XSync(m_Display, False);
}

void SharedImage::Put(Drawable target, GC gc, const unsigned char* pixels, int stride, int left,
                      int top, int right, int bottom) {
  if (right <= left || bottom <= top)
    return;
  WaitForServer();
  const std::size_t rowBytes = std::size_t(right - left) * 4;
  const std::size_t sharedStride = std::size_t(m_Image->bytes_per_line);
  for (int y = top; y < bottom; ++y)
    std::memcpy(m_Image->data + std::size_t(y) * sharedStride + std::size_t(left) * 4,
                pixels + std::size_t(y) * std::size_t(stride) + std::size_t(left) * 4, rowBytes);
  m_PutRequest = NextRequest(m_Display);
  XShmPutImage(m_Display, target, gc, m_Image, left, top, left, top,
               static_cast<unsigned int>(right - left), static_cast<unsigned int>(bottom - top),
               False);
}

}  // namespace standin_x11
