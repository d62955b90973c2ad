/*
 * Draws each page's outline, number bar and number onto a device context. For every page the
 * rectangle is scaled and turned into a shape with the page's orientation, and that shape's own
 * frame is combined with the caller's transform, so the outline, the bar and the number all go
 * through one transform and turn with the page. One pen and one brush, both made from the colour,
 * serve all pages. The DC state is saved before drawing and restored before these objects are
 * deleted, so none is deleted while still selected.
 */
#include "WKRX/WKRX_PageEdges.h"

#include "CKRX/CKRX_OverlayGeometry.h"

#include <algorithm>
#include <string>

namespace {

// Empty input draws nothing; a single point only moves the current position.
void DrawPolyline(HDC dc, const std::vector<POINT>& points) {
  if (points.empty())
    return;
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (std::size_t i = 1; i < points.size(); ++i)
    LineTo(dc, points[i].x, points[i].y);
}

// The page's own frame: its head along x from the origin, turned by its orientation.
WKRX_ViewTransform PageFrame(const CKRX_PageEdgeShape& shape) {
  return WKRX_ViewTransform{shape.AxisU().x, shape.AxisU().y,  shape.AxisV().x,
                            shape.AxisV().y, shape.Origin().x, shape.Origin().y};
}

std::vector<POINT> MappedPoints(const WKRX_ViewTransform& t,
                                const std::vector<IMPN_PointT<double>>& points) {
  std::vector<POINT> mapped;
  for (const IMPN_PointT<double>& p : points)
    mapped.push_back(t.Map(p.x, p.y));
  return mapped;
}

void DrawNumber(HDC dc, const WKRX_ViewTransform& local, long points, double a, double b,
                int number, COLORREF colour) {
  LOGFONTW font = {};
  // A negative height asks for that character height in pixels, points × dpi / 72: 9 points at 96
  // dpi gives -12.
  font.lfHeight = -MulDiv(static_cast<int>(points), GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  // GDI takes the angle in tenths of a degree, so the number is written along the page's turned
  // direction.
  font.lfEscapement = font.lfOrientation = local.Angle() * 10;
  wcscpy_s(font.lfFaceName, L"Arial");
  HFONT handle = CreateFontIndirectW(&font);
  // Saved before the font is selected, so RestoreDC puts back the previous font, colour, mode and
  // alignment; the font is deleted only after that, once it is no longer selected.
  const int saved = SaveDC(dc);
  // When the font cannot be made, the text is drawn in the DC's current font.
  if (handle != nullptr)
    SelectObject(dc, handle);
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  const std::wstring text = std::to_wstring(number);
  // With TA_CENTER | TA_BASELINE the point given is the baseline's centre; an ascent of 10 and a
  // descent of 2 put it 4 units below the middle of the a × b area.
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // The baseline lies half the ascent below the middle, across the text's own direction.
  const POINT at = local.Map(a / 2, b / 2 + (metrics.tmAscent - metrics.tmDescent) / 2.0);
  TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  RestoreDC(dc, saved);
  if (handle != nullptr)
    DeleteObject(handle);
}

}  // namespace

void WKRX_DrawPageEdges(HDC dc, const std::vector<IMPN_PageEdge>& pages,
                        const WKRX_ViewTransform& transform, double scale, COLORREF colour,
                        bool dashed, bool showEdges, bool showNumbers) {
  // The restore at the end deselects the pen, so it can be deleted. The brush is never selected:
  // only FillRect uses it.
  const int saved = SaveDC(dc);
  HPEN pen = CreatePen(dashed ? PS_DASH : PS_SOLID, 1, colour);
  if (pen != nullptr)
    SelectObject(dc, pen);
  HBRUSH brush = CreateSolidBrush(colour);
  for (const IMPN_PageEdge& page : pages) {
    const CKRX_PageEdgeShape shape(
        CKRX_ScaleRect(page.rect, scale, CKRX_RectRounding::kTopLeftAndSize), page.orientation,
        CKRX_PageMarkSize::kTruncated);
    // The outline, the bar and the number are all mapped through this combined transform.
    const WKRX_ViewTransform local = WKRX_ViewTransform::Combine(PageFrame(shape), transform);
    if (showEdges)
      DrawPolyline(dc, MappedPoints(local, shape.Outline()));
    // The number bar is drawn only along with the edges; numbers alone are just the text.
    if (showEdges && showNumbers) {
      const IMPN_RectT<double> bar = shape.NumberBar();
      // Dashed, the bar is outlined as a closed polyline that returns to its first corner; solid,
      // it is filled.
      if (dashed) {
        const double right = bar.left + bar.width;
        const double bottom = bar.top + bar.height;
        DrawPolyline(dc, MappedPoints(local, {{bar.left, bar.top},
                                              {bar.left, bottom},
                                              {right, bottom},
                                              {right, bar.top},
                                              {bar.left, bar.top}}));
      } else if (brush != nullptr) {
        // The bar's fractional coordinates are truncated to whole units before mapping.
        const RECT area = local.MapRect(
            IMPN_RectT<long>(static_cast<long>(bar.top), static_cast<long>(bar.left),
                             static_cast<long>(bar.width), static_cast<long>(bar.height)));
        FillRect(dc, &area, brush);
      }
    }
    // A point size of zero or less draws no number, even when numbers are switched on.
    const long points = shape.NumberPointSize();
    if (showNumbers && points > 0)
      DrawNumber(dc, local, points, shape.Across(), shape.Down(), page.pageNumber, colour);
  }
  RestoreDC(dc, saved);
  if (pen != nullptr)
    DeleteObject(pen);
  if (brush != nullptr)
    DeleteObject(brush);
}
