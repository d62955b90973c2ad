#pragma once
#include "IMPN/IMPN_Geometry.h"

#include <algorithm>

// A turn of the sheet on the screen by whole quarters, clockwise: 0, 90, 180 or 270 degrees.
//
// The upright image is width x length (the sheet as its files hold it). The turned image is what
// a view shows: length x width when the turn is sideways. Both spaces have x growing rightwards
// and y downwards. Every conversion between them lives here, so that the views, the rulers, the
// navigation palettes and the drops need no case of their own per angle.
class CKRX_QuarterTurn {
public:
  constexpr CKRX_QuarterTurn() = default;

  // Any multiple of 90, negative ones included; an angle between quarters counts as no turn.
  static constexpr CKRX_QuarterTurn FromDegrees(long degrees) {
    return degrees % 90 != 0 ? CKRX_QuarterTurn() : CKRX_QuarterTurn(degrees / 90);
  }
  // The turn that shows a page of the given orientation upright: 0 upright, 1 upside down,
  // 2 lying on its left side, 3 on its right side; any other value needs no turn.
  static constexpr CKRX_QuarterTurn ToShowUpright(long pageOrientation) {
    constexpr long kQuarters[] = {0, 2, 1, 3};
    return pageOrientation >= 0 && pageOrientation <= 3
               ? CKRX_QuarterTurn(kQuarters[pageOrientation])
               : CKRX_QuarterTurn();
  }

  constexpr long Quarters() const { return m_Quarters; }
  constexpr long Degrees() const { return m_Quarters * 90; }
  // Width and length change places on the screen.
  constexpr bool IsSideways() const { return m_Quarters % 2 != 0; }

  constexpr CKRX_QuarterTurn operator+(CKRX_QuarterTurn other) const {
    return CKRX_QuarterTurn(m_Quarters + other.m_Quarters);
  }
  constexpr CKRX_QuarterTurn operator-(CKRX_QuarterTurn other) const {
    return CKRX_QuarterTurn(m_Quarters - other.m_Quarters);
  }
  constexpr CKRX_QuarterTurn operator-() const { return CKRX_QuarterTurn(-m_Quarters); }
  constexpr bool operator==(CKRX_QuarterTurn other) const { return m_Quarters == other.m_Quarters; }
  constexpr bool operator!=(CKRX_QuarterTurn other) const { return !(*this == other); }

  // The turned image's extent, x the width on the screen and y the height.
  template <typename T>
  constexpr IMPN_PointT<T> TurnedExtent(T width, T length) const {
    return IsSideways() ? IMPN_PointT<T>(length, width) : IMPN_PointT<T>(width, length);
  }

  // A point of the upright image as the turned image shows it.
  template <typename T>
  IMPN_PointT<T> TurnPoint(IMPN_PointT<T> const& p, T width, T length) const {
    switch (m_Quarters) {
      case 1:
        return IMPN_PointT<T>(length - p.y, p.x);
      case 2:
        return IMPN_PointT<T>(width - p.x, length - p.y);
      case 3:
        return IMPN_PointT<T>(p.y, width - p.x);
      default:
        return p;
    }
  }
  // A point of the turned image in the upright image; width and length are the upright extent.
  template <typename T>
  IMPN_PointT<T> UnturnPoint(IMPN_PointT<T> const& p, T width, T length) const {
    return (-*this).TurnPoint(p, TurnedExtent(width, length).x, TurnedExtent(width, length).y);
  }

  // Rectangles turn by their corners; width and length are the upright extent in both.
  template <typename T>
  IMPN_RectT<T> TurnRect(IMPN_RectT<T> const& r, T width, T length) const {
    return Span(TurnPoint(IMPN_PointT<T>(r.left, r.top), width, length),
                TurnPoint(IMPN_PointT<T>(r.Right(), r.Bottom()), width, length));
  }
  template <typename T>
  IMPN_RectT<T> UnturnRect(IMPN_RectT<T> const& r, T width, T length) const {
    return Span(UnturnPoint(IMPN_PointT<T>(r.left, r.top), width, length),
                UnturnPoint(IMPN_PointT<T>(r.Right(), r.Bottom()), width, length));
  }

  // The affine map of TurnPoint: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. Each platform
  // builds its own drawing transform from these (a world transform, an affine transform).
  struct Coefficients {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;
  };
  Coefficients DrawingCoefficients(double width, double length) const {
    IMPN_PointT<double> const origin = TurnPoint(IMPN_PointT<double>(0, 0), width, length);
    IMPN_PointT<double> const xAxis = TurnPoint(IMPN_PointT<double>(1, 0), width, length);
    IMPN_PointT<double> const yAxis = TurnPoint(IMPN_PointT<double>(0, 1), width, length);
    Coefficients c;
    c.m11 = xAxis.x - origin.x;
    c.m12 = xAxis.y - origin.y;
    c.m21 = yAxis.x - origin.x;
    c.m22 = yAxis.y - origin.y;
    c.dx = origin.x;
    c.dy = origin.y;
    return c;
  }

  // A guide line of the upright image: a horizontal one holds a y, a vertical one an x.
  struct Guide {
    bool horizontal = true;
    double position = 0;
  };
  // The guide that a line drawn across the turned image makes: a horizontal line on the screen
  // at y = position, or a vertical one at x = position. Width and length are the upright extent.
  Guide GuideFromScreenLine(bool horizontalOnScreen, double position, double width,
                            double length) const {
    IMPN_PointT<double> const upright =
        UnturnPoint(IMPN_PointT<double>(position, position), width, length);
    Guide guide;
    guide.horizontal = horizontalOnScreen != IsSideways();
    guide.position = guide.horizontal ? upright.y : upright.x;
    return guide;
  }

private:
  explicit constexpr CKRX_QuarterTurn(long quarters) : m_Quarters(((quarters % 4) + 4) % 4) {}

  template <typename T>
  static IMPN_RectT<T> Span(IMPN_PointT<T> const& a, IMPN_PointT<T> const& b) {
    return IMPN_RectT<T>(std::min(a.y, b.y), std::min(a.x, b.x), a.x < b.x ? b.x - a.x : a.x - b.x,
                         a.y < b.y ? b.y - a.y : a.y - b.y);
  }

  long m_Quarters = 0;
};
