/*
 * Creates a borderless overlay window over a view's screen rectangle and gives it a context
 * flipped into the view's own coordinates. That context is clipped so that nothing drawn lands
 * under a visible palette. The constructor does the whole setup in order: frame, window, context,
 * flip, clip, then show. Erase clears the overlay between feedback frames.
 */
#include "MKRX/iMKRX_OverlayWindow.h"

#include "MKRX/MKRX_PaletteManager.h"
#include "PPXA/PPXA_ViewUtils.h"

#include <PPx/PPxExceptions.h>
#include <QD/QuickDraw.h>

#include <algorithm>

namespace {

// Clicks fall through to the view below, and the overlay hides when the application is suspended.
constexpr WindowAttributes kOverlayAttributes =
    kWindowIgnoreClicksAttribute | kWindowHideOnSuspendAttribute;

bool IsEmpty(Rect const& r) {
  // A rectangle with no width or no height counts as empty, and so does the inverted result of two
  // disjoint palettes.
  return r.right <= r.left || r.bottom <= r.top;
}

Rect Intersection(Rect const& a, Rect const& b) {
  Rect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  return r;
}

}  // namespace

iMKRX_OverlayWindow::iMKRX_OverlayWindow(WindowRef sheetWindow, HIViewRef view) {
  SetPort(GetWindowPort(sheetWindow));
  HIRect frame;
  HIViewGetFrame(view, &frame);
  // The view's own top left, on the screen.
  CGPoint global = {0, 0};
  PPXA::ViewUtils::HIViewToGlobalPoint(view, CGPointMake(0, 0), &global);
  m_Frame = CGRectMake(global.x, global.y, frame.size.width, frame.size.height);
  Rect const bounds = {static_cast<short>(global.y), static_cast<short>(global.x),
                       static_cast<short>(global.y + frame.size.height),
                       static_cast<short>(global.x + frame.size.width)};
  // Throws on failure, so a caller never holds an overlay without a window.
  PPx::ThrowIfOSStatus(CreateNewWindow(kOverlayWindowClass, kOverlayAttributes, &bounds, &m_Window),
                       "CreateNewWindow() failed");
  SetPort(GetWindowPort(m_Window));

  m_Context = std::make_unique<UMAC_QDContext>(GetWindowPort(m_Window));
  if (CGContextRef context = m_Context->Get()) {
    // The view's own coordinates: y down from its top left.
    m_Context->AlignOriginWithPortTopLeft();
    CGContextTranslateCTM(context, 0, 1);
    m_Context->MirrorAboutXAxis();
    ClipOffPalettes();
  }
  ShowWindow(m_Window);
}

iMKRX_OverlayWindow::~iMKRX_OverlayWindow() {
  // The context draws into the window's port, so it is dropped before the window is disposed of.
  m_Context.reset();
  if (m_Window)
    DisposeWindow(m_Window);
}

CGrafPtr iMKRX_OverlayWindow::GetPort() const {
  return GetWindowPort(m_Window);
}

void iMKRX_OverlayWindow::Erase() {
  if (CGContextRef context = GetCGContext())
    CGContextClearRect(context, CGRectMake(0, 0, m_Frame.size.width, m_Frame.size.height));
}

std::vector<Rect> iMKRX_OverlayWindow::VisiblePaletteBounds() {
  std::vector<Rect> bounds;
  if (MKRX_PaletteManager::NavigationPaletteVisible())
    bounds.push_back(MKRX_PaletteManager::GetNavigationPaletteBounds());
  if (MKRX_PaletteManager::SeparationPaletteVisible())
    bounds.push_back(MKRX_PaletteManager::GetSeparationPaletteBounds());
  if (MKRX_PaletteManager::MeasurementPaletteVisible())
    bounds.push_back(MKRX_PaletteManager::GetMeasurementPaletteBounds());
  return bounds;
}

void iMKRX_OverlayWindow::AddClippingRect(Rect const& r) {
  CGContextRef context = GetCGContext();
  CGRect const outline = CGRectMake(r.left - m_Frame.origin.x, r.top - 1 - m_Frame.origin.y,
                                    r.right - r.left, r.bottom - r.top + 1);
  CGContextAddRect(context, outline);
}

void iMKRX_OverlayWindow::ClipOffPalettes() {
  CGContextRef context = GetCGContext();
  CGContextBeginPath(context);
  CGContextAddRect(context, CGRectMake(0, 0, m_Frame.size.width, m_Frame.size.height));
  // Every non-empty intersection of every set of visible palettes, so that a point under m of
  // them is counted 2^m times with the frame: even, outside the clip.
  std::vector<Rect> const palettes = VisiblePaletteBounds();
  // There are at most three palettes, so at most seven non-empty sets. Bit i of a set picks
  // palettes[i].
  unsigned const sets = 1u << palettes.size();
  for (unsigned set = 1; set < sets; ++set) {
    // Starting from the whole 16-bit plane means a one-palette set yields that palette's own
    // bounds.
    Rect common = {-32768, -32768, 32767, 32767};
    for (std::size_t i = 0; i < palettes.size(); ++i)
      if (set & (1u << i))
        common = Intersection(common, palettes[i]);
    // Example: if palettes A and B overlap, the path gets the frame, A, B and A∩B. A point in both
    // is then covered four times and a point in A alone twice, so both are clipped out.
    if (!IsEmpty(common))
      AddClippingRect(common);
  }
  CGContextClosePath(context);
  CGContextEOClip(context);
}
