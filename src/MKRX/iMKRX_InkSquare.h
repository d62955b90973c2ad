// The ink square of the list rows that show one separation: a 16 x 16 square filled with the
// ink's colour, or the '?Ink' icon when no colour was found for the ink.
#pragma once

#include "IMPN/IMPN_Ink.h"

#include <CoreGraphics/CGContext.h>
#include <HIServices/Icons.h>

// The '?Ink' icon (creator 'Nlt2'), looked up once and kept to the end of the run; null when it
// is not registered.
IconRef iMKRX_UnknownInkIcon();

// Plots a 16 x 16 icon at (x, y) with the transform of the row's state; nothing for no icon.
void iMKRX_PlotIcon(CGContextRef context, IconRef icon, CGFloat x, CGFloat y, UInt32 iconTransform);

// Draws the ink's square at (0, y) of a space whose y axis grows upwards.
void iMKRX_DrawInkSquare(CGContextRef context, IMPN_Ink const& ink, CGFloat y,
                         UInt32 iconTransform);

// Draws the ink's square at the left of a list cell, centred on its height.
void iMKRX_DrawInkSquareInCell(CGContextRef context, IMPN_Ink const& ink, CGRect const& cell,
                               UInt32 iconTransform);
