// The render pass of the stand-in's windows and views (see HIToolbox/HIView.h).
#include "iStandInControlDrawing.h"
#include "iStandInRedraw.h"
#include "iStandInToolbox.h"

#include "../CoreGraphics/iStandInCG.h"
#include "../QuickDraw/iStandInRegions.h"

#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Gives the overlap of two rectangles, clamping width and height to zero when they do not meet.
// For example, (0,0,10,10) and (5,5,10,10) give (5,5,5,5), while (0,0,10,10) and (20,0,5,5) give
// left 20 and right 10, so a width of 0.
CGRect Intersection(const CGRect& a, const CGRect& b) {
  const CGFloat left = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
  const CGFloat top = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
  const CGFloat right = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
  const CGFloat bottom = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
  return CGRectMake(left, top, std::max<CGFloat>(0, right - left),
                    std::max<CGFloat>(0, bottom - top));
}

// Sends the view its draw event with a context flipped to it, origin at (x, y) of the surface,
// clipped to clip, and with the window's port set to the view when the surface is the window's
// backing store (window not null); then draws its subviews.
void DrawView(StandIn_ViewImpl* view, cairo_surface_t* surface, CGFloat x, CGFloat y,
              const CGRect& clip, WindowRef window) {
  // A hidden view skips its whole subtree, not only its own drawing.
  if (!view->m_Visible)
    return;
  const CGRect bounds = CGRectMake(x, y, view->m_Frame.size.width, view->m_Frame.size.height);
  const CGRect visible = Intersection(bounds, clip);
  // When the view lies wholly outside the clip, its subviews are skipped too, since they are
  // clipped to this view's visible part.
  if (visible.size.width <= 0 || visible.size.height <= 0)
    return;
  // The translation puts the view's own (0,0) at (x, y) of the surface; the over-subviews pass
  // reuses it.
  cairo_matrix_t base;
  cairo_matrix_init_translate(&base, x, y);
  CGContextRef context = standin_cg::NewSurfaceContext(surface, base, visible);
  {
    std::unique_ptr<standin_qd::ViewPortScope> port;
    if (window)
      port = std::make_unique<standin_qd::ViewPortScope>(window, CGPointMake(x, y), visible);
    standin_tb::EventHolder draw(kEventClassControl, kEventControlDraw);
    ControlRef control = view;
    draw.Set(kEventParamDirectObject, typeControlRef, control);
    draw.Set(kEventParamCGContextRef, typeCGContextRef, context);
    draw.SendTo(&view->StandInCore().target);
  }
  CGContextRelease(context);
  // Iterates a copy, because a draw handler may add or remove subviews while the loop runs.
  const std::vector<StandIn_ViewImpl*> subviews = view->m_Subviews;
  for (StandIn_ViewImpl* subview : subviews) {
    CFRetain(subview);  // a draw handler may remove it
    // Offsets add up down the tree: a subview at (10,20) inside a view drawn at (5,5) draws at
    // (15,25), clipped to the parent's visible part.
    DrawView(subview, surface, x + subview->m_Frame.origin.x, y + subview->m_Frame.origin.y,
             visible, window);
    CFRelease(subview);
  }
  // Runs after the subviews so that drawing, such as a scroll view's bars, lands on top of them.
  if (standin_tb::DrawsOverSubviews(*view)) {
    CGContextRef over = standin_cg::NewSurfaceContext(surface, base, visible);
    standin_tb::DrawOverSubviews(view, over);
    CGContextRelease(over);
  }
}

// Each side is clamped to 1 through 32767 and truncated, so a width of 0 gives 1 and 100.7 gives
// 100.
standin_cg::SurfacePtr NewSurface(CGFloat width, CGFloat height) {
  const int w = static_cast<int>(std::max<CGFloat>(1, std::min<CGFloat>(width, 32767)));
  const int h = static_cast<int>(std::max<CGFloat>(1, std::min<CGFloat>(height, 32767)));
  return standin_cg::SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
}

StandIn_ViewImpl* RootViewOf(WindowRef window) {
  return window ? standin_tb::View(HIViewGetRoot(window)) : nullptr;
}

// The pixels of a rectangle of a surface as they were, to tell whether drawing changed them;
// kept in the buffer given.
class PixelSnapshot {
public:
  // The rectangle is truncated to whole pixels and clipped to the surface. The buffer is held by
  // reference, so it must outlive the snapshot.
  PixelSnapshot(cairo_surface_t* surface, const CGRect& rect, std::vector<UInt32>& pixels)
      : m_Surface(surface),
        m_Pixels(pixels) {
    // Flushes so drawing still pending in cairo is in the pixel data before it is copied.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    m_Left = std::max(0, static_cast<int>(CGRectGetMinX(rect)));
    m_Top = std::max(0, static_cast<int>(CGRectGetMinY(rect)));
    m_Right = std::min(width, static_cast<int>(CGRectGetMaxX(rect)));
    m_Bottom = std::min(height, static_cast<int>(CGRectGetMaxY(rect)));
    // A rectangle wholly off the surface gives zero rows or columns, leaving the buffer empty.
    const std::size_t rowWidth = static_cast<std::size_t>(std::max(0, m_Right - m_Left));
    m_Pixels.resize(rowWidth * static_cast<std::size_t>(std::max(0, m_Bottom - m_Top)));
    for (int y = m_Top; y < m_Bottom; ++y)
      std::copy(Row(y) + m_Left, Row(y) + m_Left + rowWidth,
                m_Pixels.begin() + static_cast<std::ptrdiff_t>(rowWidth * (y - m_Top)));
  }

  // The bounds of the pixels that differ from the snapshot now; empty when none does.
  CGRect ChangedBounds() const {
    cairo_surface_flush(m_Surface);
    const std::ptrdiff_t width = std::max(0, m_Right - m_Left);
    // Bounds start inverted, so with no difference right stays at or below left and the empty
    // rectangle is returned.
    int left = m_Right, right = m_Left, top = m_Bottom, bottom = m_Top;
    for (int y = m_Top; y < m_Bottom; ++y) {
      const UInt32* now = Row(y) + m_Left;
      const UInt32* was = m_Pixels.data() + width * (y - m_Top);
      // Most rows of a large redraw come out as they were: the library's compare passes them
      // quickest.
      if (std::memcmp(now, was, std::size_t(width) * sizeof(UInt32)) == 0)
        continue;
      // The memcmp already found a difference, so this locates its first pixel in the row.
      const auto first = std::mismatch(now, now + width, was);
      if (first.first == now + width)
        continue;
      // The row's last difference, found from its end.
      const auto last = std::mismatch(std::reverse_iterator<const UInt32*>(now + width),
                                      std::reverse_iterator<const UInt32*>(first.first),
                                      std::reverse_iterator<const UInt32*>(was + width));
      left = std::min(left, m_Left + static_cast<int>(first.first - now));
      right = std::max(right, m_Left + static_cast<int>(last.first.base() - now));
      top = std::min(top, y);
      // Rows are visited top to bottom, so the latest differing row sets the bottom.
      bottom = y + 1;
    }
    if (right <= left || bottom <= top)
      return CGRectMake(0, 0, 0, 0);
    return CGRectMake(left, top, right - left, bottom - top);
  }

private:
  // The stride is in bytes and may exceed width*4. The product is widened to 64 bits so large
  // surfaces do not overflow int.
  const UInt32* Row(int y) const {
    return reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(m_Surface) +
                                           std::int64_t(cairo_image_surface_get_stride(m_Surface)) *
                                               y);
  }

  cairo_surface_t* m_Surface;
  std::vector<UInt32>& m_Pixels;
  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
};

// Paints the rectangle of the backing store with the window's background: white, or transparent
// for a window that is not opaque.
void PaintBackground(cairo_surface_t* store, const CGRect& rect, bool opaque) {
  standin_cg::CairoPtr cr(cairo_create(store));
  if (opaque)
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
  else
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 0);
  // SOURCE replaces pixels instead of blending, so the transparent fill really clears them.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_fill(cr.get());
}

// Clears the flag down the whole tree, including views the pass clipped out.
void ClearNeedsDisplay(StandIn_ViewImpl* view) {
  view->m_NeedsDisplay = false;
  for (StandIn_ViewImpl* subview : view->m_Subviews)
    ClearNeedsDisplay(subview);
}

}  // namespace

namespace standin_tb {

// Reuses the store while its size matches the frame truncated to integers. Otherwise it makes a
// white one and marks the whole window dirty.
_cairo_surface* EnsureBackingStore(StandIn_ViewImpl* root) {
  const CGSize size = root->m_Frame.size;
  cairo_surface_t* store = root->m_BackingStore.get();
  if (store && cairo_image_surface_get_width(store) == static_cast<int>(size.width) &&
      cairo_image_surface_get_height(store) == static_cast<int>(size.height))
    return store;
  standin_cg::SurfacePtr made = NewSurface(size.width, size.height);
  // On failure the old store, if any, stays attached and null is returned.
  if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  {
    standin_cg::CairoPtr cr(cairo_create(made.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
  }
  // Replacing the pointer drops this reference to the old store; holders of their own reference
  // keep it alive.
  root->m_BackingStore.reset(made.release(), cairo_surface_destroy);
  // A new store holds nothing of the window yet.
  PixelsOf(root).dirty.Add(CGRectMake(0, 0, size.width, size.height));
  return root->m_BackingStore.get();
}

CGRect ContentInStructure(WindowRef window) {
  // Starts zeroed, so the result is an empty rectangle unless the call fills it.
  HIRect frame{{0, 0}, {0, 0}};
  HIViewGetFrame(ContentView(window), &frame);
  return frame;
}

}  // namespace standin_tb

OSStatus StandIn_WindowRender(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  if (root == nullptr)
    return errInvalidWindowRef;
  // Reset first, so a return before drawing reports no change from this pass.
  standin_tb::PixelsOf(root).lastChanged = CGRectMake(0, 0, 0, 0);
  cairo_surface_t* store = standin_tb::EnsureBackingStore(root);
  if (store == nullptr)
    return memFullErr;
  // Held: a draw handler may dispose of the window or resize it.
  std::shared_ptr<StandIn_WindowPixels> pixels = root->m_Pixels;
  std::shared_ptr<_cairo_surface> keep = root->m_BackingStore;
  if (pixels->dirty.Empty())
    return noErr;
  const CGRect whole =
      CGRectMake(0, 0, cairo_image_surface_get_width(store), cairo_image_surface_get_height(store));
  // The snapshot covers the dirty bounds and must be taken before Take empties the region. The
  // buffer is reused across passes.
  const PixelSnapshot before(store, Intersection(pixels->dirty.Bounds(), whole), pixels->before);
  const std::vector<CGRect> rects = pixels->dirty.Take();
  CFRetain(root);
  pixels->rendering = true;
  // Each dirty rectangle is cleared to the background and the whole tree is drawn clipped to it.
  for (const CGRect& rect : rects) {
    const CGRect clip = Intersection(rect, whole);
    if (clip.size.width <= 0 || clip.size.height <= 0)
      continue;
    PaintBackground(store, clip, standin_tb::WindowIsOpaque(window));
    DrawView(root, store, 0, 0, clip, window);
  }
  pixels->rendering = false;
  cairo_surface_flush(store);
  // Only pixels inside the snapshot are compared. A pass that redraws identical pixels leaves
  // lastChanged empty and does not bump the count.
  pixels->lastChanged = before.ChangedBounds();
  if (!CGRectIsEmpty(pixels->lastChanged))
    ++pixels->changes;
  // Done after drawing, so needs-display flags set by handlers during the pass are cleared as
  // well.
  ClearNeedsDisplay(root);
  CFRelease(root);
  return noErr;
}

// May create the store. The caller receives its own reference and must release it with
// cairo_surface_destroy.
_cairo_surface* StandIn_CopyWindowBackingStore(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  cairo_surface_t* store = root ? standin_tb::EnsureBackingStore(root) : nullptr;
  return store ? cairo_surface_reference(store) : nullptr;
}

HIRect StandIn_WindowDirtyBounds(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  // Empty when the window has no root view.
  return root ? standin_tb::PixelsOf(root).dirty.Bounds() : CGRectMake(0, 0, 0, 0);
}

HIRect StandIn_WindowRenderedChange(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  return root ? standin_tb::PixelsOf(root).lastChanged : CGRectMake(0, 0, 0, 0);
}

long StandIn_WindowChangeCount(WindowRef window) {
  StandIn_ViewImpl* root = RootViewOf(window);
  return root ? standin_tb::PixelsOf(root).changes : 0;
}

OSStatus HIViewCreateOffscreenImage(HIViewRef inView, OptionBits, HIRect* outFrame,
                                    CGImageRef* outImage) {
  if (OSStatus err = standin_tb::EnterCall("HIViewCreateOffscreenImage"))
    return err;
  StandIn_ViewImpl* view = standin_tb::View(inView);
  if (view == nullptr)
    return paramErr;
  // The frame is reported even when no image is asked for.
  if (outFrame)
    *outFrame = view->m_Frame;
  if (outImage == nullptr)
    return noErr;
  const CGSize size = view->m_Frame.size;
  standin_cg::SurfacePtr surface = NewSurface(size.width, size.height);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return memFullErr;
  CFRetain(view);
  // Drawn with no window, so no port is set. The view's own origin maps to the image's (0,0)
  // whatever its frame origin.
  DrawView(view, surface.get(), 0, 0, CGRectMake(0, 0, size.width, size.height), nullptr);
  CFRelease(view);
  *outImage = standin_cg::NewImageFromSurface(surface.get());
  // A failed conversion to an image is reported as memFullErr.
  return *outImage ? OSStatus(noErr) : OSStatus(memFullErr);
}
