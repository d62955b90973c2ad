// The GDI drawing hooks of the sheet view: the two sides' modes, tiles, erased areas and the
// overlays. Every shape is mapped through the side's transform here and drawn untransformed.
#include "WKRX/WKRX_SheetView.h"

#include "CKRX/CKRX_Context.h"
#include "CKRX/CKRX_OverlayGeometry.h"
#include "GLIB/GLIB_Math.h"
#include "IMPN/IMPN_Preferences.h"
#include "WKRX/WKRX_PageEdges.h"
#include "WKRX/WKRX_Preferences.h"
#include "WKRX/WKRX_System.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

COLORREF ColourRef(const IMPN_RGBColor8& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

COLORREF ColourRef(const IMPN_RGBAColor8& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// The outline colour drawn round each tile while the tile-boundaries preference is on.
constexpr COLORREF kTileBoundaryColour = 0x007FFF;

// A pen selected between SaveDC and RestoreDC, deleted after.
class ScopedPen {
public:
  // The DC is saved before the pen is selected, so that restoring it puts the previous pen back.
  // If CreatePen fails, the DC keeps whatever pen it had.
  ScopedPen(HDC dc, int style, COLORREF colour) : m_DC(dc), m_Saved(SaveDC(dc)) {
    m_Pen = CreatePen(style, 1, colour);
    if (m_Pen != nullptr)
      SelectObject(dc, m_Pen);
  }
  // RestoreDC must come first: it deselects the pen, which can then be deleted.
  ~ScopedPen() {
    RestoreDC(m_DC, m_Saved);
    if (m_Pen != nullptr)
      DeleteObject(m_Pen);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

private:
  HDC m_DC;
  int m_Saved;
  HPEN m_Pen = nullptr;
};

int PenStyle(bool dashed) {
  return dashed ? PS_DASH : PS_SOLID;
}

// An empty list draws nothing, and a single point only moves the current position. Because LineTo
// stops short of its end point, closed shapes repeat their first point at the end.
void DrawPolyline(HDC dc, const std::vector<POINT>& points) {
  if (points.empty())
    return;
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (std::size_t i = 1; i < points.size(); ++i)
    LineTo(dc, points[i].x, points[i].y);
}

IMPN_RectT<double> AsDouble(const IMPN_RectT<long>& r) {
  return IMPN_RectT<double>(static_cast<double>(r.top), static_cast<double>(r.left),
                            static_cast<double>(r.width), static_cast<double>(r.height));
}

// Clamps the percentage to 0..100 and scales it to 0..255 with integer division. For example, 50
// gives 50*255/100 = 127, 100 gives 255, and -10 gives 0.
int Alpha(int opacity) {
  return std::clamp(opacity, 0, 100) * 255 / 100;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Modes

WKRX_ViewTransform WKRX_SheetView::Turn() const {
  return WKRX_ViewTransform::Turned(ViewTurn(), static_cast<double>(LevelWidth()),
                                    static_cast<double>(LevelLength()));
}

// Front modes can nest: each one pushes the transform it replaces, and the matching EndFrontMode
// pops it. The SaveDC here pairs with the RestoreDC(-1) there, which restores the most recent
// save. The opacity, as a percentage, becomes the constant alpha used to blend every tile drawn in
// the mode.
void WKRX_SheetView::BeginFrontMode(CKRX_Context& context, int opacity) {
  SaveDC(context.GetHDC());
  m_FrontSaved.push_back(m_Transform);
  m_Transform = Turn();
  m_Blend.SourceConstantAlpha = static_cast<BYTE>(Alpha(opacity));
}

void WKRX_SheetView::EndFrontMode(CKRX_Context& context) {
  RestoreDC(context.GetHDC(), -1);
  if (!m_FrontSaved.empty()) {
    m_Transform = m_FrontSaved.back();
    m_FrontSaved.pop_back();
  }
}

// Saves a single transform rather than pushing it, so back modes do not nest. This needs a bound
// sheet, because m_Sheet supplies the back-up offsets.
void WKRX_SheetView::BeginBackMode(CKRX_Context&, int opacity) {
  m_SavedTransform = m_Transform;
  const WKRX_ViewTransform turn = Turn();
  const double o = turn.m11;
  const double t = turn.m12;
  const double w = static_cast<double>(LevelWidth());
  const double l = static_cast<double>(LevelLength());
  const double fx = m_Sheet->GetBackupOffsetX(m_BackupAlignment, m_ZoomLevel);
  const double fy = m_Sheet->GetBackupOffsetY(m_BackupAlignment, m_ZoomLevel);
  // The back's mirror and back-up shift, (sx, sy) and (h, v), before the turn.
  double sx = 1, sy = 1, h = 0, v = 0;
  if (m_BackupMode == 1)
    sx = -1, h = w - fx, v = -fy;
  else if (m_BackupMode == 2)
    sy = -1, h = -fx, v = l - fy;
  // This is the turn applied after x → sx·x + h and y → sy·y + v, with the turn's other two terms
  // taken as -t and o. Worked example: in mode 1 with w = 1000 and fx = 10, sx = -1 and h = 990,
  // so x = 0 lands at 990 and x = 1000 at -10 before the turn. The back is thus mirrored across
  // its width and shifted by the back-up offset. Any mode other than 1 or 2 leaves only the turn.
  m_Transform = WKRX_ViewTransform{
      o * sx, t * sx, -t * sy, o * sy, turn.dx + h * o - v * t, turn.dy + v * o + h * t};
  m_Blend.SourceConstantAlpha = static_cast<BYTE>(Alpha(opacity));
}

// Restores the saved transform only. Unlike the front mode, this touches no DC state.
void WKRX_SheetView::EndBackMode(CKRX_Context&) {
  m_Transform = m_SavedTransform;
}

// ---------------------------------------------------------------------------------------------
// Tiles

void WKRX_SheetView::EraseTile(CKRX_Context& context, IMPN_RectT<long> rect,
                               IMPN_RGBColor8 colour) {
  const HDC dc = context.GetHDC();
  const RECT area = m_Transform.MapRect(rect);
  const COLORREF previous = SetBkColor(dc, ColourRef(colour));
  // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour. The
  // previous background colour is then put back.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
  // The tile drawn next over this area blends over this colour alone.
  m_ErasedArea = area;
  m_ErasedColour = ColourRef(colour);
  m_ErasedAreaSet = true;
}

// The tile's place comes from its own rect mapped through the current side's transform; the rect
// argument is not read.
void WKRX_SheetView::DrawBitMapToContext(IMPN_BitMap const* tile, CKRX_Context& context,
                                         IMPN_RectT<long> const&) {
  if (tile == nullptr)
    return;
  const HDC dc = context.GetHDC();
  const RECT area = m_Transform.MapRect(tile->rect);
  // An exact match with the last erased area is required. The flag is cleared on every call, even
  // when the tile is not visible, so an erase counts only for the very next tile.
  const bool overErased = m_ErasedAreaSet && EqualRect(&area, &m_ErasedArea) != FALSE;
  m_ErasedAreaSet = false;
  // A paint renews only its update region: a tile outside it stays as it is, without a pause.
  if (!RectVisible(dc, &area))
    return;
  if (overErased)
    m_TileCanvas.BlendOverGround(*tile, m_Transform, dc, m_Blend, m_ErasedColour);
  else
    m_TileCanvas.Blend(*tile, m_Transform, dc, m_Blend);
  if (WKRX_Preferences::sm_ShowTileBoundaries)
    Outline(dc, AsDouble(tile->rect), kTileBoundaryColour, false);
  // A zero pause skips the sleep.
  if (const DWORD pause = m_TilePassTiming.PauseAfterTile(m_ZoomLevel))
    WKRX_System::Current().sleep(pause);
}

// ---------------------------------------------------------------------------------------------
// Overlays

void WKRX_SheetView::Outline(HDC dc, const IMPN_RectT<double>& r, COLORREF colour, bool dashed) {
  // Each corner goes through the transform on its own, so a turned or mirrored rectangle still
  // closes correctly. The fifth point repeats the first to close the outline.
  ScopedPen pen(dc, PenStyle(dashed), colour);
  const double left = r.left;
  const double top = r.top;
  const double right = left + r.width;
  const double bottom = top + r.height;
  DrawPolyline(dc, {ToView(left, top), ToView(left, bottom), ToView(right, bottom),
                    ToView(right, top), ToView(left, top)});
}

// The rects are scaled by the zoom factor, with the top-left and size rounded, before they are
// outlined through the transform.
void WKRX_SheetView::ScaledOutlines(HDC dc, const std::vector<IMPN_RectT<long>>& rects,
                                    COLORREF colour, bool dashed) {
  for (const IMPN_RectT<double>& rect :
       CKRX_ScaleRects(rects, ZoomFactor(), CKRX_RectRounding::kTopLeftAndSize))
    Outline(dc, rect, colour, dashed);
}

void WKRX_SheetView::DrawPlateEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                                   bool dashed) {
  // Unlike the press-sheet, bleed and type-safety edges, the plate edge is outlined as given,
  // without zoom scaling.
  Outline(context.GetHDC(), AsDouble(rect), ColourRef(IMPN_Preferences::sm_PlateEdgeColor), dashed);
}

void WKRX_SheetView::DrawPressSheetEdge(CKRX_Context& context, IMPN_RectT<long> const& rect,
                                        bool dashed) {
  ScaledOutlines(context.GetHDC(), {rect}, ColourRef(IMPN_Preferences::sm_PressSheetEdgeColor),
                 dashed);
}

void WKRX_SheetView::DrawBleedEdges(CKRX_Context& context,
                                    std::vector<IMPN_RectT<long>> const& rects, bool dashed) {
  ScaledOutlines(context.GetHDC(), rects, ColourRef(IMPN_Preferences::sm_BleedEdgeColor), dashed);
}

void WKRX_SheetView::DrawTypeSafetyEdges(CKRX_Context& context,
                                         std::vector<IMPN_RectT<long>> const& rects, bool dashed) {
  ScaledOutlines(context.GetHDC(), rects, ColourRef(IMPN_Preferences::sm_TypeSafetyEdgeColor),
                 dashed);
}

// Every page's paths share one pen in the bleed-edge colour. Each path is scaled by the zoom
// factor and closed by repeating its first point. A path that scales to nothing is skipped.
void WKRX_SheetView::DrawSourceClipPaths(CKRX_Context& context, CKRX_ClipPathList const& pages,
                                         bool dashed) {
  const HDC dc = context.GetHDC();
  ScopedPen pen(dc, PenStyle(dashed), ColourRef(IMPN_Preferences::sm_BleedEdgeColor));
  for (const auto& paths : pages) {
    for (const IMPN_SCPath& path : paths) {
      const std::vector<IMPN_PointT<double>> scaled = CKRX_ScalePath(path, ZoomFactor());
      if (scaled.empty())
        continue;
      std::vector<POINT> points;
      for (const IMPN_PointT<double>& p : scaled)
        points.push_back(ToView(p.x, p.y));
      points.push_back(points.front());
      DrawPolyline(dc, points);
    }
  }
}

void WKRX_SheetView::DrawGuideLines(CKRX_Context& context, IMPN_GuideLines const& guides,
                                    bool dashed) {
  // With no guides at all, no pen is created.
  if (guides.horizontal.empty() && guides.vertical.empty())
    return;
  const HDC dc = context.GetHDC();
  ScopedPen pen(dc, PenStyle(dashed), ColourRef(IMPN_Preferences::sm_GuideLineColor));
  for (const CKRX_Segment& line :
       CKRX_GuideSegments(guides, ZoomFactor(), static_cast<double>(LevelWidth()),
                          static_cast<double>(LevelLength())))
    DrawPolyline(dc, {ToView(line.from.x, line.from.y), ToView(line.to.x, line.to.y)});
}

void WKRX_SheetView::DrawDensitometerFrame(CKRX_Context& context, IMPN_RectT<long> const& frame) {
  if (frame.width <= 0 || frame.height <= 0)
    return;
  const HDC dc = context.GetHDC();
  const int saved = SaveDC(dc);
  // In transparent mode the gaps in the dashes show what lies beneath instead of the background
  // colour. SaveDC and RestoreDC keep the mode from leaking out, and Outline's own pen nests
  // inside this save.
  SetBkMode(dc, TRANSPARENT);
  Outline(dc, CKRX_ScaleRect(frame, ZoomFactor(), CKRX_RectRounding::kTopLeftAndSize),
          ColourRef(IMPN_Preferences::sm_NavigationFrame), true);
  RestoreDC(dc, saved);
}

void WKRX_SheetView::DrawPageEdges(CKRX_Context& context, std::vector<IMPN_PageEdge> const& pages,
                                   bool dashed, bool showEdges, bool showNumbers) {
  // Page edges are drawn with the transform of the side currently in view, so they follow its turn
  // and mirror.
  WKRX_DrawPageEdges(context.GetHDC(), pages, m_Transform, ZoomFactor(),
                     ColourRef(IMPN_Preferences::sm_PageEdgeColor), dashed, showEdges, showNumbers);
}
