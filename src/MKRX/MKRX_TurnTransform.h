// A quarter turn as CoreGraphics applies it: the affine transform of the portable turn's
// coefficients, exact at every quarter where a rotation by an angle leaves rounding behind.
#pragma once

#include "CKRX/CKRX_QuarterTurn.h"

#include <CoreGraphics/CGAffineTransform.h>

// From the upright width x length image to the turned one, in spaces whose y grows downwards.
inline CGAffineTransform MKRX_TurnTransform(CKRX_QuarterTurn turn, CGFloat width, CGFloat length) {
  CKRX_QuarterTurn::Coefficients const k = turn.DrawingCoefficients(width, length);
  return CGAffineTransformMake(static_cast<CGFloat>(k.m11), static_cast<CGFloat>(k.m12),
                               static_cast<CGFloat>(k.m21), static_cast<CGFloat>(k.m22),
                               static_cast<CGFloat>(k.dx), static_cast<CGFloat>(k.dy));
}
