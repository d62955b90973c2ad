// CoreGraphics affine transforms of the Mac stand-in: x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once
#include <CoreGraphics/CGGeometry.h>

#include <algorithm>
#include <cmath>

struct CGAffineTransform {
  CGFloat a, b, c, d;
  CGFloat tx, ty;
};

inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d,
                                               CGFloat tx, CGFloat ty) {
  return CGAffineTransform{a, b, c, d, tx, ty};
}
inline CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
  return CGPoint{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

constexpr CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

// t1 first, then t2.
inline CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2) {
  return CGAffineTransform{
      t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
      t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
      t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
// The translation, scaling or rotation (radians) first, then t: as the context's CTM calls do.
inline CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty) {
  return CGAffineTransformConcat(CGAffineTransform{1, 0, 0, 1, tx, ty}, t);
}
inline CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy) {
  return CGAffineTransformConcat(CGAffineTransform{sx, 0, 0, sy, 0, 0}, t);
}
inline CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle) {
  const CGFloat c = std::cos(angle), s = std::sin(angle);
  return CGAffineTransformConcat(CGAffineTransform{c, s, -s, c, 0, 0}, t);
}
// A transform that cannot be inverted comes back unchanged.
inline CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
  const CGFloat det = t.a * t.d - t.b * t.c;
  if (det == 0)
    return t;
  return CGAffineTransform{t.d / det,
                           -t.b / det,
                           -t.c / det,
                           t.a / det,
                           (t.c * t.ty - t.d * t.tx) / det,
                           (t.b * t.tx - t.a * t.ty) / det};
}
// The smallest rectangle that holds the transformed corners.
inline CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t) {
  const CGPoint corners[4] = {
      CGPointApplyAffineTransform(r.origin, t),
      CGPointApplyAffineTransform(CGPointMake(r.origin.x + r.size.width, r.origin.y), t),
      CGPointApplyAffineTransform(CGPointMake(r.origin.x, r.origin.y + r.size.height), t),
      CGPointApplyAffineTransform(
          CGPointMake(r.origin.x + r.size.width, r.origin.y + r.size.height), t)};
  CGFloat left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const CGPoint& p : corners) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return CGRectMake(left, top, right - left, bottom - top);
}
