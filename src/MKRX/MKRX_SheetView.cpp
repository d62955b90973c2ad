/*
 * Paints an imposed sheet into a Carbon view with CoreGraphics. Draw fills the background, applies
 * the turn transform and draws the built tiles; when that returns false, it either caches the
 * picture for loading or draws the image directly. The tile and overlay hooks take a CKRX_Context,
 * get the CoreGraphics context through MKRX_DrawContext::Of, and draw in a space whose y axis
 * points up, so view y values are negated. Back-side tiles pass through the BackMirror transform
 * between BeginBackMode and EndBackMode. m_EraseAll, set by the refresh and rotation calls, makes
 * the next paint clear the whole frame, and a static dash phase advances with each densitometer
 * frame drawn.
 */
#include "MKRX/MKRX_SheetView.h"

#include "CKRX/CKRX_OverlayGeometry.h"
#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_BackgroundBuild.h"
#include "IMPN/IMPN_Preferences.h"
#include "IMPN/IMPN_Surface.h"
#include "IMPN/IMPN_TiledImage.h"
#include "MKRX/MKRX_DrawContext.h"
#include "MKRX/MKRX_PaletteManager.h"
#include "MKRX/MKRX_Preferences.h"
#include "MKRX/MKRX_TurnTransform.h"
#include "MKRX/MKRX_Utils.h"
#include "MKRX/iMKRX_OverlayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

double const kPi = 2.0 * std::asin(1.0);

// Edges and tiles stay sharp: one-pixel lines and tile seams are not smoothed.
CGFloat const kEdgeWidth = 0.9f;
// Ten units on and ten off for dashed edges; the densitometer frame uses three on and three off.
CGFloat const kEdgeDash[2] = {10, 10};
CGFloat const kDensitometerDash[2] = {3, 3};

// A view rectangle (y down) in the drawing space, whose y axis points up.
CGRect FlippedRect(IMPN_RectT<double> const& r) {
  // Example: left 10, top 20, width 30, height 40 gives origin (10, -60) and size 30 by 40.
  return CGRectMake(r.left, -(r.top + r.height), r.width, r.height);
}

// Brackets a hook's drawing so that it leaves the graphics state as it found it.
class SavedState {
public:
  // Saves on construction and restores on destruction, so every return path restores the state.
  explicit SavedState(CGContextRef context) : m_Context(context) { CGContextSaveGState(m_Context); }
  ~SavedState() { CGContextRestoreGState(m_Context); }
  // Copying is barred so the state is restored once only.
  SavedState(SavedState const&) = delete;
  SavedState& operator=(SavedState const&) = delete;

private:
  CGContextRef m_Context;
};

// Holds one CoreGraphics object and releases it.
template <class T, void (*Release)(T)>
class Owned {
public:
  // Takes over a reference the caller owns; a null object is allowed and is then never released.
  explicit Owned(T object) : m_Object(object) {}
  ~Owned() {
    if (m_Object)
      Release(m_Object);
  }
  // Copying is barred so the object is released once only.
  Owned(Owned const&) = delete;
  Owned& operator=(Owned const&) = delete;
  T Get() const { return m_Object; }

private:
  T m_Object;
};

// Adapters that give each release call the function-pointer form Owned needs.
void ReleaseSpace(CGColorSpaceRef space) {
  CGColorSpaceRelease(space);
}
void ReleaseProvider(CGDataProviderRef provider) {
  CGDataProviderRelease(provider);
}
void ReleaseImage(CGImageRef image) {
  CGImageRelease(image);
}

using ColorSpace = Owned<CGColorSpaceRef, ReleaseSpace>;
using DataProvider = Owned<CGDataProviderRef, ReleaseProvider>;
using Image = Owned<CGImageRef, ReleaseImage>;

// An image over the tile's own pixels (not copied); null when it cannot be made.
CGImageRef NewTileImage(IMPN_BitMap const& tile, CGColorSpaceRef space, std::size_t bitsPerPixel) {
  // The buffer length is rowBytes times height; for example, 256 rows of 768 bytes give 196608
  // bytes.
  std::size_t const width = static_cast<std::size_t>(tile.rect.width);
  std::size_t const height = static_cast<std::size_t>(tile.rect.height);
  // No release callback is given, so the tile must keep its pixels while the image is drawn; the
  // image keeps its own reference to the provider.
  DataProvider const provider(CGDataProviderCreateWithData(
      nullptr, tile.pixels, static_cast<std::size_t>(tile.rowBytes) * height, nullptr));
  if (provider.Get() == nullptr || space == nullptr)
    return nullptr;
  // 8 bits per component, no alpha (bitmap info 0), rows of rowBytes; bitsPerPixel is 8 for
  // indexed tiles and 24 for RGB tiles.
  return CGImageCreate(width, height, 8, bitsPerPixel, tile.rowBytes, space, 0, provider.Get(),
                       nullptr, false, kCGRenderingIntentDefault);
}

// An indexed space over device RGB with the palette's entries; null for an empty palette.
CGColorSpaceRef NewPaletteSpace(IMPN_ColorTable const& palette) {
  // A null table or non-positive count gives null, which makes indexed tiles draw nothing.
  if (palette.entries == nullptr || palette.count <= 0)
    return nullptr;
  // Packs the entries as consecutive red, green, blue bytes.
  std::vector<unsigned char> table;
  table.reserve(static_cast<std::size_t>(palette.count) * 3);
  for (long i = 0; i < palette.count; ++i) {
    table.push_back(palette.entries[i].red);
    table.push_back(palette.entries[i].green);
    table.push_back(palette.entries[i].blue);
  }
  ColorSpace const base(CGColorSpaceCreateDeviceRGB());
  if (base.Get() == nullptr)
    return nullptr;
  // The last valid index is count - 1: a 256-entry palette gives 255 and a 768-byte table.
  return CGColorSpaceCreateIndexed(base.Get(), static_cast<std::size_t>(palette.count - 1),
                                   table.data());
}

void SetDash(CGContextRef context, bool dashed) {
  // Solid lines set nothing. Callers wrap their drawing in SavedState, so a dash never outlives
  // the hook that set it.
  if (dashed)
    CGContextSetLineDash(context, 0, kEdgeDash, 2);
}

}  // namespace

// Shared by all views and advanced once per densitometer frame drawn.
float MKRX_SheetView::sm_DensitometerDashPhase = 1.0f;

MKRX_SheetView::MKRX_SheetView() : CKRX_SheetView(kTilePass) {
  SetLineSize(8, 8);
}

MKRX_SheetView::~MKRX_SheetView() {
  // However the window went, the palette must not keep a view that is gone.
  MKRX_PaletteManager::RemoveView(this);
  m_DragOverlay.reset();
  // The region is released only if one was made.
  if (m_TrackingRegion)
    ReleaseMouseTrackingRegion(m_TrackingRegion);
}

void MKRX_SheetView::SetSheet(IMPN_Sheet* sheet) {
  // A different non-null sheet cancels loading; the same sheet, or null, goes straight to the base
  // class.
  if (sheet != nullptr && sheet != m_Sheet.Get())
    CancelLoading();
  CKRX_SheetView::SetSheet(sheet);
}

void MKRX_SheetView::SetBackupAlignment(IMPN_BackupAlignment alignment) {
  // The alignment sets the back offsets that BackMirror uses, so a load started under the old
  // alignment is dropped.
  if (alignment != m_BackupAlignment)
    CancelLoading();
  m_BackupAlignment = alignment;
}

void MKRX_SheetView::AddHorizontalGuideLine(long position) {
  ViewedGuideLines().horizontal.insert(position);
}

float MKRX_SheetView::ZoomFactor() const {
  // m_ZoomLevel must lie within kIMPN_ZoomFactor.
  return kIMPN_ZoomFactor[m_ZoomLevel];
}

int MKRX_SheetView::OpacityOf(IMPN_Surface const& surface) {
  // A surface without separations counts as opacity 0, so an empty front lets the back through in
  // StartsLoading.
  return surface.HasSeparations() ? static_cast<int>(surface.GetOpacity()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Refreshing

void MKRX_SheetView::RefreshView() {
  // Without a system view nothing is marked.
  if (GetSysView())
    HIViewSetNeedsDisplay(GetSysView(), true);
}

void MKRX_SheetView::EraseAndRefreshView() {
  // FillBackground consumes and clears this flag on the next paint, even if RefreshView marks
  // nothing now.
  m_EraseAll = true;
  RefreshView();
}

void MKRX_SheetView::RotateLeft() {
  // The turn changes the area the picture covers, so the whole frame is cleared rather than only
  // the strips; the palette is then pointed at this view.
  m_EraseAll = true;
  Rotate(-90);
  MKRX_PaletteManager::SetView(this);
}

void MKRX_SheetView::RotateRight() {
  m_EraseAll = true;
  Rotate(90);
  MKRX_PaletteManager::SetView(this);
}

// ---------------------------------------------------------------------------------------------
// Painting

OSStatus MKRX_SheetView::DoControlDraw(RgnHandle, CGContextRef context) {
  return Draw(context);
}

OSStatus MKRX_SheetView::Draw(CGContextRef cg) {
  // Without a sheet nothing is drawn, not even the background.
  if (m_Sheet == nullptr)
    return noErr;
  MKRX_DrawContext context(cg);
  long const width = m_Sheet->GetImageWidth(m_ZoomLevel);
  long const length = m_Sheet->GetImageLength(m_ZoomLevel);
  // The background is filled in view space, before the picture transform.
  FillBackground(context, width, length);

  CGContextSaveGState(cg);
  // Front transform only; back tiles add the mirror in BeginBackMode.
  CGContextConcatCTM(cg, PictureTransform(false));
  // DrawImage runs only when DrawBuiltTiles returns false and StartsLoading has not cached the
  // picture for loading.
  if (!DrawBuiltTiles(context) && !StartsLoading()) {
    DrawImage(context);
    CGContextFlush(cg);
  }
  // Undoes the picture transform so the next paint starts in view space.
  CGContextRestoreGState(cg);
  return noErr;
}

void MKRX_SheetView::FillBackground(MKRX_DrawContext& context, long width, long length) {
  CGContextRef const cg = context.Get();
  SavedState const saved(cg);
  CGContextSetRGBFillColor(cg, 1, 1, 1, 1);
  CGPoint const origin = ImageOrigin();
  // With no system view the size is zero, so nothing is filled.
  CGSize const frame = GetSysView() ? ViewSize() : CGSizeMake(0, 0);
  // The flag is cleared here, so one EraseAndRefreshView clears exactly one paint.
  if (m_EraseAll) {
    m_EraseAll = false;
    CGContextFillRect(cg, CGRectMake(origin.x, origin.y, frame.width, frame.height));
    return;
  }
  // The strips cover what lies right of and below the turned image. For a frame of 800 by 600 and
  // a shown image of 500 by 700: a strip from x = 500, 300 wide and 600 high, and no bottom strip
  // since 600 is not above 700.
  IMPN_PointT<long> const shown = ViewTurn().TurnedExtent(width, length);
  CGFloat const shownWidth = static_cast<CGFloat>(shown.x);
  CGFloat const shownHeight = static_cast<CGFloat>(shown.y);
  // The strips run along the whole visible part, wherever the other axis is scrolled to.
  if (frame.width > shownWidth)
    CGContextFillRect(cg, CGRectMake(shownWidth, origin.y, frame.width - shownWidth, frame.height));
  if (frame.height > shownHeight)
    CGContextFillRect(cg,
                      CGRectMake(origin.x, shownHeight, frame.width, frame.height - shownHeight));
}

CGAffineTransform MKRX_SheetView::Turn(long width, long length) const {
  // The turn works on the level image, whose y grows downwards: the tiles' y is negated first.
  CGAffineTransform const flip = CGAffineTransformMake(1, 0, 0, -1, 0, 0);
  // Concat applies flip first, so a tile point (x, y) becomes (x, -y) before the turn.
  return CGAffineTransformConcat(flip, MKRX_TurnTransform(ViewTurn(), static_cast<CGFloat>(width),
                                                          static_cast<CGFloat>(length)));
}

CGAffineTransform MKRX_SheetView::BackMirror() const {
  CGFloat const w = static_cast<CGFloat>(m_Sheet->GetImageWidth(m_ZoomLevel));
  CGFloat const l = static_cast<CGFloat>(m_Sheet->GetImageLength(m_ZoomLevel));
  CGFloat const ox =
      static_cast<CGFloat>(m_Sheet->GetBackupOffsetX(m_BackupAlignment, m_ZoomLevel));
  CGFloat const oy =
      static_cast<CGFloat>(m_Sheet->GetBackupOffsetY(m_BackupAlignment, m_ZoomLevel));
  CGAffineTransform const none = CGAffineTransformIdentity;
  // Mode 1 maps (x, y) to (w - ox - x, y + oy); with w = 1000 and ox = 50, x = 100 lands at 850.
  if (m_BackupMode == 1)
    return CGAffineTransformScale(CGAffineTransformTranslate(none, w - ox, oy), -1, 1);
  // Mode 2 maps (x, y) to (x - ox, oy - l - y); any other mode leaves the back unmirrored.
  if (m_BackupMode == 2)
    return CGAffineTransformScale(CGAffineTransformTranslate(none, -ox, oy - l), 1, -1);
  return none;
}

CGAffineTransform MKRX_SheetView::PictureTransform(bool back) const {
  CGAffineTransform const turned =
      Turn(m_Sheet->GetImageWidth(m_ZoomLevel), m_Sheet->GetImageLength(m_ZoomLevel));
  // For the back, the mirror applies before the turn.
  return back ? CGAffineTransformConcat(BackMirror(), turned) : turned;
}

bool MKRX_SheetView::TileAreaShown(CKRX_Context& context, IMPN_RectT<long> const& rect) {
  // A firing's repaint renews only where its own tiles show: the others stand as drawn.
  CGRect const clip = CGContextGetClipBoundingBox(MKRX_DrawContext::Of(context).Get());
  return !CGRectIsEmpty(CGRectIntersection(MKRX_Utils::IMPNToCGRect(rect), clip));
}

bool MKRX_SheetView::StartsLoading() {
  // No loading without background drawing, or at kIMPN_ZoomLevel1to1 and below; those cases paint
  // directly.
  if (!m_BackgroundDrawing || m_ZoomLevel <= kIMPN_ZoomLevel1to1)
    return false;
  // Tiles still building off this thread: the picture loads once they are made, rather than
  // this paint waiting for them.
  if (IMPN_BackgroundBuild::Instance().IsBusy()) {
    CacheImage();
    return true;
  }
  IMPN_Surface& viewed = ViewedSurface();
  IMPN_Surface& other = OtherSurface();
  // current and stale sum the tile counts of the surfaces that show.
  long current = 0;
  long stale = 0;
  // The back counts only when it has separations and the front lets it through, that is, at
  // opacity 99 or less.
  if (other.HasSeparations() && OpacityOf(viewed) <= 99) {
    long c = 0;
    long s = 0;
    DetermineBackTileRangeState(other, c, s);
    current += c;
    stale += s;
  }
  if (viewed.HasSeparations()) {
    long c = 0;
    long s = 0;
    DetermineFrontTileRangeState(viewed, c, s);
    current += c;
    stale += s;
  }
  // Integer division: 140 current and 50 stale give 2, so the picture loads; 150 and 50 give 3, so
  // it draws now. With 49 or fewer stale tiles it never loads.
  if (stale > 49 && current / stale < 3) {
    CacheImage();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Tiles

void MKRX_SheetView::BeginBackMode(CKRX_Context& context, int opacity) {
  CGContextRef const cg = MKRX_DrawContext::Of(context).Get();
  // The mirror is added onto the current transform and EndBackMode undoes it with the inverse, so
  // each call must be paired with EndBackMode.
  CGContextConcatCTM(cg, BackMirror());
  // Opacity is a percentage: 50 gives alpha 0.5.
  CGContextSetAlpha(cg, static_cast<CGFloat>(opacity) / 100);
}

void MKRX_SheetView::EndBackMode(CKRX_Context& context) {
  CGContextConcatCTM(MKRX_DrawContext::Of(context).Get(), CGAffineTransformInvert(BackMirror()));
}

void MKRX_SheetView::BeginFrontMode(CKRX_Context& context, int opacity) {
  CGContextSetAlpha(MKRX_DrawContext::Of(context).Get(), static_cast<CGFloat>(opacity) / 100);
}

// Nothing is undone; the alpha set by BeginFrontMode stays in the context.
void MKRX_SheetView::EndFrontMode(CKRX_Context&) {}

void MKRX_SheetView::EraseTile(CKRX_Context& context, IMPN_RectT<long> rect,
                               IMPN_RGBColor8 colour) {
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  SavedState const saved(c.Get());
  // Full alpha so the erase is not faded by the surface opacity; SavedState restores it
  // afterwards.
  CGContextSetAlpha(c.Get(), 1);
  c.SetFillColor(colour);
  CGContextFillRect(c.Get(), MKRX_Utils::IMPNToCGRect(rect));
}

void MKRX_SheetView::DrawBitMapToContext(IMPN_BitMap const* tile, CKRX_Context& context,
                                         IMPN_RectT<long> const& rect) {
  // A null tile draws nothing, not even the boundary frame.
  if (tile == nullptr)
    return;
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  CGContextRef const cg = c.Get();
  CGRect const target = MKRX_Utils::IMPNToCGRect(rect);
  {
    SavedState const saved(cg);
    // A tile without a palette uses an empty table, so indexed tiles draw nothing and
    // uniform-index tiles are skipped.
    IMPN_ColorTable const empty;
    IMPN_ColorTable const& palette = tile->palette ? *tile->palette : empty;
    switch (tile->kind) {
      // One byte per pixel, each an index into the palette space.
      case kIMPN_BitMapIndexed: {
        ColorSpace const space(NewPaletteSpace(palette));
        if (tile->pixels == nullptr || space.Get() == nullptr)
          break;
        Image const image(NewTileImage(*tile, space.Get(), 8));
        CGContextSetShouldAntialias(cg, false);
        if (image.Get())
          CGContextDrawImage(cg, target, image.Get());
        break;
      }
      case kIMPN_BitMapUniformIndex: {
        // The single pixel value is the palette index for the whole tile; an index at or past
        // count is skipped.
        if (tile->pixels == nullptr || palette.entries == nullptr ||
            static_cast<long>(tile->pixels[0]) >= palette.count)
          break;
        c.SetFillColor(palette.entries[tile->pixels[0]]);
        CGContextFillRect(cg, target);
        break;
      }
      // Three bytes per pixel in device RGB.
      case kIMPN_BitMapRGB: {
        ColorSpace const space(CGColorSpaceCreateDeviceRGB());
        if (tile->pixels == nullptr)
          break;
        Image const image(NewTileImage(*tile, space.Get(), 24));
        CGContextSetShouldAntialias(cg, false);
        if (image.Get())
          CGContextDrawImage(cg, target, image.Get());
        break;
      }
      // The first three bytes give the colour of the whole tile.
      case kIMPN_BitMapUniformRGB: {
        if (tile->pixels == nullptr)
          break;
        IMPN_RGBColor8 colour;
        colour.red = tile->pixels[0];
        colour.green = tile->pixels[1];
        colour.blue = tile->pixels[2];
        c.SetFillColor(colour);
        CGContextFillRect(cg, target);
        break;
      }
      default:
        break;
    }
  }
  // When this preference is on, each tile target is outlined in orange, unsmoothed, after the
  // tile's own state is restored.
  if (MKRX_Preferences::sm_ShowImageTileBoundaries) {
    SavedState const saved(cg);
    CGContextSetRGBStrokeColor(cg, 1, 0.5f, 0, 1);
    CGContextSetShouldAntialias(cg, false);
    CGContextStrokeRect(cg, target);
  }
}

// ---------------------------------------------------------------------------------------------
// Overlays

void MKRX_SheetView::StrokeEdges(CKRX_Context& context, std::vector<IMPN_RectT<long>> const& rects,
                                 IMPN_RGBColor8 const& colour, bool dashed) {
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  SavedState const saved(c.Get());
  c.SetStrokeColor(colour);
  CGContextSetLineWidth(c.Get(), kEdgeWidth);
  CGContextSetShouldAntialias(c.Get(), false);
  SetDash(c.Get(), dashed);
  // Rects are scaled by the zoom factor with exact rounding, then flipped to the y-up space.
  for (IMPN_RectT<double> const& rect :
       CKRX_ScaleRects(rects, ZoomFactor(), CKRX_RectRounding::kExact))
    CGContextStrokeRect(c.Get(), FlippedRect(rect));
}

void MKRX_SheetView::DrawPlateEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                                   bool dashed) {
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  SavedState const saved(c.Get());
  // Unlike StrokeEdges, this rect is neither scaled nor flipped.
  c.SetStrokeColor(IMPN_Preferences::sm_PlateEdgeColor);
  CGContextSetLineWidth(c.Get(), kEdgeWidth);
  CGContextSetShouldAntialias(c.Get(), false);
  SetDash(c.Get(), dashed);
  // Already the whole image at the current level.
  CGContextStrokeRect(c.Get(), MKRX_Utils::IMPNToCGRect(rect));
}

void MKRX_SheetView::DrawPressSheetEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                                        bool dashed) {
  // A single rect wrapped in a vector so the press-sheet edge can use StrokeEdges.
  StrokeEdges(context, {rect}, IMPN_Preferences::sm_PressSheetEdgeColor, dashed);
}

void MKRX_SheetView::DrawBleedEdges(CKRX_Context& context,
                                    std::vector<IMPN_RectT<long>> const& rects, bool dashed) {
  StrokeEdges(context, rects, IMPN_Preferences::sm_BleedEdgeColor, dashed);
}

void MKRX_SheetView::DrawTypeSafetyEdges(CKRX_Context& context,
                                         std::vector<IMPN_RectT<long>> const& rects, bool dashed) {
  StrokeEdges(context, rects, IMPN_Preferences::sm_TypeSafetyEdgeColor, dashed);
}

void MKRX_SheetView::DrawSourceClipPaths(CKRX_Context& context, CKRX_ClipPathList const& paths,
                                         bool dashed) {
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  CGContextRef const cg = c.Get();
  SavedState const saved(cg);
  c.SetStrokeColor(IMPN_Preferences::sm_BleedEdgeColor);
  c.SetFillColor(IMPN_Preferences::sm_BleedEdgeColor);
  // Clip paths use a width of 1, not kEdgeWidth.
  CGContextSetLineWidth(cg, 1);
  CGContextSetShouldAntialias(cg, false);
  SetDash(cg, dashed);
  for (auto const& page : paths) {
    for (IMPN_SCPath const& path : page) {
      // Each path is scaled to the level; an empty result is skipped.
      std::vector<IMPN_PointT<double>> const points = CKRX_ScalePath(path, ZoomFactor());
      if (points.empty())
        continue;
      CGContextBeginPath(cg);
      // y is negated for the y-up space.
      CGContextMoveToPoint(cg, points.front().x, -points.front().y);
      for (std::size_t i = 1; i < points.size(); ++i)
        CGContextAddLineToPoint(cg, points[i].x, -points[i].y);
      CGContextClosePath(cg);
      CGContextStrokePath(cg);
    }
  }
}

void MKRX_SheetView::DrawGuideLines(CKRX_Context& context, IMPN_GuideLines const& guides,
                                    bool dashed) {
  // With no guides, return before touching the graphics state.
  if (guides.horizontal.empty() && guides.vertical.empty())
    return;
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  CGContextRef const cg = c.Get();
  SavedState const saved(cg);
  c.SetStrokeColor(IMPN_Preferences::sm_GuideLineColor);
  CGContextSetShouldAntialias(cg, false);
  SetDash(cg, dashed);
  for (CKRX_Segment const& line :
       CKRX_GuideSegments(guides, ZoomFactor(), m_Sheet->GetImageWidth(m_ZoomLevel),
                          m_Sheet->GetImageLength(m_ZoomLevel))) {
    CGContextBeginPath(cg);
    CGContextMoveToPoint(cg, line.from.x, -line.from.y);
    CGContextAddLineToPoint(cg, line.to.x, -line.to.y);
    CGContextClosePath(cg);
    CGContextStrokePath(cg);
  }
}

void MKRX_SheetView::DrawDensitometerFrame(CKRX_Context& context, IMPN_RectT<long> const& frame) {
  // An empty or negative frame draws nothing and leaves the phase unchanged.
  if (frame.width <= 0 || frame.height <= 0)
    return;
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  CGContextRef const cg = c.Get();
  SavedState const saved(cg);
  IMPN_RGBAColor8 colour = IMPN_Preferences::sm_NavigationFrame;
  colour.alpha = 100;
  c.SetStrokeColor(colour);
  CGContextSetLineWidth(cg, kEdgeWidth);
  CGContextSetShouldAntialias(cg, false);
  // The phase moves on with every paint, so the dashes crawl.
  CGContextSetLineDash(cg, sm_DensitometerDashPhase, kDensitometerDash, 2);
  // The phase is static, so frames drawn by several views advance it together.
  sm_DensitometerDashPhase += 1;
  // Scaled, flipped, then widened to whole pixels by CGRectIntegral.
  CGContextStrokeRect(cg, CGRectIntegral(FlippedRect(
                              CKRX_ScaleRect(frame, ZoomFactor(), CKRX_RectRounding::kExact))));
}

void MKRX_SheetView::DrawPageEdges(CKRX_Context& context, std::vector<IMPN_PageEdge> const& pages,
                                   bool dashed, bool showEdges, bool showNumbers) {
  MKRX_DrawContext& c = MKRX_DrawContext::Of(context);
  CGContextRef const cg = c.Get();
  SavedState const saved(cg);
  c.SetStrokeColor(IMPN_Preferences::sm_PageEdgeColor);
  // Colours, width and dash are set once here; each page then draws inside its own saved state.
  c.SetFillColor(IMPN_Preferences::sm_PageEdgeColor);
  CGContextSetLineWidth(cg, 1);
  CGContextSetShouldAntialias(cg, false);
  SetDash(cg, dashed);
  for (IMPN_PageEdge const& page : pages)
    DrawPageEdge(c, page, dashed, showEdges, showNumbers);
}

void MKRX_SheetView::DrawPageEdge(MKRX_DrawContext& c, IMPN_PageEdge const& page, bool dashed,
                                  bool showEdges, bool showNumbers) {
  CGContextRef const cg = c.Get();
  // Scaled with bottom-left-and-size rounding, with the mark size rounded to the nearest even
  // value.
  CKRX_PageEdgeShape const shape(
      CKRX_ScaleRect(page.rect, ZoomFactor(), CKRX_RectRounding::kBottomLeftAndSize),
      page.orientation, CKRX_PageMarkSize::kNearestEven);
  SavedState const saved(cg);
  // The page's frame with its y axis up, as the text draws: the head at y = up.
  CGFloat const across = static_cast<CGFloat>(shape.Across());
  CGFloat const up = static_cast<CGFloat>(shape.Down());
  IMPN_PointT<double> const o = shape.Origin();
  IMPN_PointT<double> const u = shape.AxisU();
  IMPN_PointT<double> const v = shape.AxisV();
  // Maps a shape point (x, s), with s measured down from the head and drawn as (x, up - s), to the
  // view point o + x·u + s·v with its y negated. For the x coordinate: u.x·x - v.x·(up - s) + o.x
  // + up·v.x = o.x + u.x·x + v.x·s.
  CGContextConcatCTM(
      cg, CGAffineTransformMake(u.x, -u.y, -v.x, v.y, o.x + up * v.x, -(o.y + up * v.y)));
  if (showEdges) {
    std::vector<IMPN_PointT<double>> const outline = shape.Outline();
    CGContextBeginPath(cg);
    // Outline y values are measured down, so each is drawn at up - y.
    CGContextMoveToPoint(cg, outline.front().x, up - outline.front().y);
    for (std::size_t i = 1; i < outline.size(); ++i)
      CGContextAddLineToPoint(cg, outline[i].x, up - outline[i].y);
    CGContextClosePath(cg);
    CGContextStrokePath(cg);
    if (showNumbers) {
      IMPN_RectT<double> const bar = shape.NumberBar();
      CGRect const rect = CGRectMake(bar.left, up - bar.top - bar.height, bar.width, bar.height);
      // Dashed mode outlines the number bar; solid mode fills it.
      if (dashed)
        CGContextStrokeRect(cg, rect);
      else
        CGContextFillRect(cg, rect);
    }
  }
  if (showNumbers) {
    char text[16];
    // 16 bytes hold any int in decimal, with its sign and terminator.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(page.pageNumber));
    long const size = shape.NumberPointSize();
    std::string const& font = MKRX_Utils::GetThemeFontPostScriptName();
    ATSFontMetrics const& metrics = MKRX_Utils::GetThemeFontMetrics();
    CGContextSelectFont(cg, font.c_str(), static_cast<CGFloat>(size), kCGEncodingMacRoman);
    float const w = c.MeasureTextWidth(text);
    // Centred across the page and truncated: across 100 and w 20 give tx = 40.
    long const tx = static_cast<long>((across - w) * 0.5);
    long const descent = static_cast<long>(size * metrics.descent);
    long const box = static_cast<long>(size * metrics.ascent) - descent;
    // Centres the ascent-to-descent box vertically. With size 10, ascent 0.8, descent -0.2 and up
    // 50: descent is -2, box is 10 and ty = 20 + 2 = 22.
    long const ty = static_cast<long>((up - box) * 0.5) - descent;
    // Saved separately so that the text's drawing mode and antialiasing end with the number.
    SavedState const text_state(cg);
    c.SetStrokeColor(IMPN_Preferences::sm_PageEdgeColor);
    CGContextSetRGBFillColor(cg, 0, 0, 0, 1);
    CGContextSelectFont(cg, font.c_str(), static_cast<CGFloat>(size), kCGEncodingMacRoman);
    // The text is filled black and stroked in the page-edge colour.
    CGContextSetTextDrawingMode(cg, kCGTextFillStroke);
    // Antialiasing is on for the text only.
    CGContextSetShouldAntialias(cg, true);
    CGContextShowTextAtPoint(cg, static_cast<CGFloat>(tx), static_cast<CGFloat>(ty), text,
                             std::strlen(text));
  }
}
