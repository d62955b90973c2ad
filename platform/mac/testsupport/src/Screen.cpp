// The screen as the stand-in's screen model composes it, for tests (see StandInTest/Screen.h).
#include <StandInTest/Screen.h>

#include "Appearance/iStandInTheme.h"
#include "CoreGraphics/iStandInCG.h"
#include "HIToolbox/iStandInToolbox.h"

#include <CoreGraphics/CGDirectDisplay.h>

namespace {

// Ties the test-facing desktop colour to the theme's, with the alpha byte set opaque.
static_assert(kStandInDesktopColour == (0xFF000000u | standin_theme::kDesktop),
              "the screen's desktop is the theme's");

// The screen as last composed (main thread only, as the toolbox).
standin_cg::SurfacePtr& Composed() {
  // Allocated and never destroyed, so the last composed screen outlives static destruction.
  static auto* screen = new standin_cg::SurfacePtr;
  return *screen;
}

void PaintAt(cairo_t* cr, cairo_surface_t* image, const Rect& place) {
  cairo_save(cr);
  // The clip keeps the image inside its place; the save and restore undo the clip for the next
  // paint.
  cairo_rectangle(cr, place.left, place.top, place.right - place.left, place.bottom - place.top);
  cairo_clip(cr);
  cairo_set_source_surface(cr, image, place.left, place.top);
  cairo_paint(cr);  // over what lies beneath
  cairo_restore(cr);
}

Rect ShownMenuPlace(const HIRect& place) {
  // Converts the HIRect to a QuickDraw Rect ordered top, left, bottom, right, truncating each edge
  // to short.
  return Rect{static_cast<short>(place.origin.y), static_cast<short>(place.origin.x),
              static_cast<short>(place.origin.y + place.size.height),
              static_cast<short>(place.origin.x + place.size.width)};
}

}  // namespace

// Renders every shown window, then composes a fresh screen: the desktop colour, the windows back
// to front, the menu bar and the open menus, with later ones painted over earlier ones.
OSStatus StandIn_ScreenRender() {
  // Rendering runs the windows' draw handlers, which may show, hide or dispose of windows: the
  // windows are rendered first and the screen composed from those still shown.
  for (const standin_tb::ShownWindow& shown : standin_tb::ShownWindowsBackToFront()) {
    // Retained across the render, so a draw handler that disposes of the window does not leave it
    // dangling mid-call.
    CFRetain(shown.window);
    StandIn_WindowRender(shown.window);
    CFRelease(shown.window);
  }
  const StandIn_Screen screen = StandIn_MainScreen();
  standin_cg::SurfacePtr surface(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, std::max<int>(1, screen.width), std::max<int>(1, screen.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return memFullErr;
  {
    standin_cg::CairoPtr cr(cairo_create(surface.get()));
    const UInt32 desktop = standin_theme::kDesktop;
    // Splits the theme's 0xRRGGBB desktop value into cairo's 0–1 channels.
    cairo_set_source_rgb(cr.get(), (desktop >> 16 & 0xFF) / 255.0, (desktop >> 8 & 0xFF) / 255.0,
                         (desktop & 0xFF) / 255.0);
    cairo_paint(cr.get());
    for (const standin_tb::ShownWindow& shown : standin_tb::ShownWindowsBackToFront()) {
      standin_cg::SurfacePtr store(StandIn_CopyWindowBackingStore(shown.window));
      if (store)
        PaintAt(cr.get(), store.get(), shown.structure);
    }
    standin_cg::SurfacePtr menuBar(StandIn_CopyMenuBarImage(StandIn_MenuBarHighlight()));
    if (menuBar)
      PaintAt(cr.get(), menuBar.get(), Rect{0, 0, screen.menuBarHeight, screen.width});
    for (const StandIn_ShownMenu& shown : StandIn_ShownMenus()) {
      standin_cg::SurfacePtr menu(StandIn_CopyMenuImage(shown.menu, shown.highlighted,
                                                        shown.checked, shown.place.size.width));
      if (menu)
        PaintAt(cr.get(), menu.get(), ShownMenuPlace(shown.place));
    }
  }
  cairo_surface_flush(surface.get());
  // The stored screen is replaced only on success; after memFullErr, the previous composition
  // stays readable.
  Composed() = std::move(surface);
  return noErr;
}

UInt32 StandIn_ScreenPixel(int x, int y) {
  cairo_surface_t* screen = Composed().get();
  // Gives 0 before any render and for points outside the composed screen.
  if (screen == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(screen) ||
      y >= cairo_image_surface_get_height(screen))
    return 0;
  const UInt8* row = cairo_image_surface_get_data(screen) +
                     std::int64_t(cairo_image_surface_get_stride(screen)) * y;
  // Each pixel is one native-endian 32-bit ARGB word, as cairo's ARGB32 format stores it.
  return reinterpret_cast<const UInt32*>(row)[x];
}
