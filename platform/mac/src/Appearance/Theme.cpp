// The stand-in's plain theme (see iStandInTheme.h).
#include "iStandInTheme.h"

#include "../CoreGraphics/iStandInCG.h"
#include "../Files/iStandInFiles.h"
#include "../Fonts/iStandInFonts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace standin_theme {

// Splits 0xRRGGBB into its three bytes, each scaled to 0..1, and always sets full opacity. For
// example, 0x808080 gives 128/255 ≈ 0.502 for each channel.
void SetFill(CGContextRef context, UInt32 rgb) {
  CGContextSetRGBFillColor(context, (rgb >> 16 & 0xFF) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f,
                           (rgb & 0xFF) / 255.0f, 1);
}

void Fill(CGContextRef context, const CGRect& rect, UInt32 rgb) {
  SetFill(context, rgb);
  CGContextFillRect(context, rect);
}

// An empty or negative rectangle draws nothing. Otherwise the outer and inset rectangles are both
// added and filled with the even-odd rule, so only the band between them is painted. When width is
// at least half the shorter side the inset is empty and only the outer one is added, so the
// rectangle fills solid: a 10×4 rectangle with width 2 insets to 6×0.
void Frame(CGContextRef context, const CGRect& rect, UInt32 rgb, CGFloat width) {
  if (rect.size.width <= 0 || rect.size.height <= 0)
    return;
  SetFill(context, rgb);
  CGContextBeginPath(context);
  CGContextAddRect(context, rect);
  const CGRect inner = CGRectInset(rect, width, width);
  if (inner.size.width > 0 && inner.size.height > 0)
    CGContextAddRect(context, inner);
  CGContextEOFillPath(context);
}

// Pressed and disabled each pick their own face, and any other look uses kFace. The face is filled
// first so that the one-pixel frame drawn after it lies on top.
void Bevel(CGContextRef context, const CGRect& rect, Look look) {
  const UInt32 face = look == Look::kPressed    ? kFacePressed
                      : look == Look::kDisabled ? kFaceDisabled
                                                : kFace;
  Fill(context, rect, face);
  Frame(context, rect, kFrame);
}

// Insetting by -2 grows the rectangle by two on every side, and the 2-wide frame fills exactly
// that margin, so the ring surrounds rect without covering any of it.
void FocusRing(CGContextRef context, const CGRect& rect) {
  Frame(context, CGRectInset(rect, -2, -2), kFocus, 2);
}

// The base runs along one edge of the box and the apex sits at the middle of the opposite edge.
// Because y runs down, kDown's base is on the top edge (min y) and its apex is at max y.
void Triangle(CGContextRef context, const CGRect& box, Direction direction, UInt32 rgb) {
  const CGFloat left = CGRectGetMinX(box), right = CGRectGetMaxX(box);
  const CGFloat top = CGRectGetMinY(box), bottom = CGRectGetMaxY(box);
  const CGFloat midX = CGRectGetMidX(box), midY = CGRectGetMidY(box);
  SetFill(context, rgb);
  CGContextBeginPath(context);
  switch (direction) {
    case Direction::kDown:
      CGContextMoveToPoint(context, left, top);
      CGContextAddLineToPoint(context, right, top);
      CGContextAddLineToPoint(context, midX, bottom);
      break;
    case Direction::kUp:
      CGContextMoveToPoint(context, left, bottom);
      CGContextAddLineToPoint(context, right, bottom);
      CGContextAddLineToPoint(context, midX, top);
      break;
    case Direction::kLeft:
      CGContextMoveToPoint(context, right, top);
      CGContextAddLineToPoint(context, right, bottom);
      CGContextAddLineToPoint(context, left, midY);
      break;
    case Direction::kRight:
      CGContextMoveToPoint(context, left, top);
      CGContextAddLineToPoint(context, left, bottom);
      CGContextAddLineToPoint(context, right, midY);
      break;
  }
  CGContextClosePath(context);
  CGContextFillPath(context);
}

void Disc(CGContextRef context, const CGRect& box, UInt32 rgb) {
  // The radius comes from the shorter side, so a non-square box gets a centred circle touching its
  // shorter sides: a 20×10 box gives radius 5.
  const CGFloat radius = std::min(box.size.width, box.size.height) / 2;
  SetFill(context, rgb);
  CGContextBeginPath(context);
  CGContextAddArc(context, CGRectGetMidX(box), CGRectGetMidY(box), radius, 0, 2 * M_PI, 0);
  CGContextClosePath(context);
  CGContextFillPath(context);
}

// A null image draws nothing. The translate and flip map local y to maxY - y, so the draw
// rectangle at y 0..height lands on place's maxY..minY and the image shows upright in this y-down
// context. Saving and restoring the state keeps the flip and the alpha from reaching later
// drawing.
void Picture(CGContextRef context, CGImageRef image, const CGRect& place, bool dimmed) {
  if (image == nullptr)
    return;
  CGContextSaveGState(context);
  CGContextTranslateCTM(context, 0, CGRectGetMaxY(place));
  CGContextScaleCTM(context, 1, -1);
  if (dimmed)
    CGContextSetAlpha(context, 0.5f);
  CGContextDrawImage(context, CGRectMake(place.origin.x, 0, place.size.width, place.size.height),
                     image);
  CGContextRestoreGState(context);
}

// Measures with the same face and UTF-8 conversion that Text uses, so widths checked here match
// what Text draws and aligns.
double TextWidth(const std::u16string& text, double size) {
  return standin_fonts::Measure(standin_fonts::SystemFace(), size, standin_files::Utf16ToUtf8(text))
      .advance;
}

// Empty text or a box with no width draws nothing and returns an empty string. Cutting happens
// before measuring, so alignment uses the cut text's advance. In a 100-wide box, a 40-wide text
// centres 30 in from the left. The baseline is midY + (ceil(ascent) - ceil(descent)) / 2: with
// midY 10, ascent 11.2 and descent 2.6 that is 10 + (12 - 3) / 2 = 14.5, rounded to 15. x is
// rounded too, so glyphs start on whole pixels.
std::u16string Text(CGContextRef context, const std::u16string& text, const CGRect& box,
                    double size, UInt32 rgb, Align align, Cut cut) {
  if (text.empty() || box.size.width <= 0)
    return std::u16string();
  const std::u16string shown =
      cut == Cut::kNone
          ? text
          : standin_fonts::Truncate(standin_fonts::SystemFace(), size, text, box.size.width,
                                    cut == Cut::kMiddle ? standin_fonts::Cut::kMiddle
                                                        : standin_fonts::Cut::kEnd);
  const std::string utf8 = standin_files::Utf16ToUtf8(shown);
  const standin_fonts::TextMetrics m =
      standin_fonts::Measure(standin_fonts::SystemFace(), size, utf8);
  double x = CGRectGetMinX(box);
  if (align == Align::kCentre)
    x += (box.size.width - m.advance) / 2;
  else if (align == Align::kRight)
    x = CGRectGetMaxX(box) - m.advance;
  // Centred on the line: ascent above the baseline, descent below.
  const double baseline =
      std::round(CGRectGetMidY(box) + (std::ceil(m.ascent) - std::ceil(m.descent)) / 2);
  SetFill(context, rgb);
  standin_cg::ShowTextIn(context, std::round(x), baseline, utf8, standin_fonts::SystemFace(), size,
                         true);
  return shown;
}

std::vector<std::u16string> WrapLines(const std::u16string& text, double size, CGFloat width) {
  // A text of one line that fits keeps its spaces (a number padded to its column).
  if (text.find_first_of(u"\r\n") == std::u16string::npos && TextWidth(text, size) <= width)
    return {text};
  std::vector<std::u16string> lines;
  std::u16string line;
  std::u16string word;
  // Joins the pending word to the line with one space. When the line already has words and the
  // result would be wider than width, the line is closed and the word starts the next one. A
  // single word wider than width still gets its own line and is never split.
  auto endWord = [&] {
    const std::u16string longer = line.empty() ? word : line + u" " + word;
    if (!line.empty() && TextWidth(longer, size) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    word.clear();
  };
  for (char16_t unit : text) {
    if (unit == u' ') {
      endWord();
    } else if (unit == u'\n' || unit == u'\r') {
      endWord();
      lines.push_back(line);
      line.clear();
    } else {
      word += unit;
    }
  }
  // Flushes the last word and line, so a text ending in a break ends with one empty line.
  endWord();
  lines.push_back(line);
  return lines;
}

// Each of ascent and descent is rounded up, the same rounding Text uses to place its baseline, so
// stacked lines of this height do not overlap.
CGFloat LineHeight(double size) {
  const standin_fonts::TextMetrics m =
      standin_fonts::Measure(standin_fonts::SystemFace(), size, "Xg");
  return static_cast<CGFloat>(std::ceil(m.ascent) + std::ceil(m.descent));
}

// Line i is drawn with its top at minY + i·lineHeight. A later line is drawn only if its bottom
// lies within half a pixel of the box's bottom: in a box spanning 0..30 with lineHeight 16, the
// second line would end at 32 > 30.5 and is dropped. Each line goes through Text with left
// alignment and an end cut, so the returned lines may carry ellipses.
std::vector<std::u16string> WrappedText(CGContextRef context, const std::u16string& text,
                                        const CGRect& box, double size, UInt32 rgb,
                                        CGFloat lineHeight) {
  const std::vector<std::u16string> lines = WrapLines(text, size, box.size.width);
  std::vector<std::u16string> shown;
  CGFloat top = CGRectGetMinY(box);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && top + lineHeight > CGRectGetMaxY(box) + 0.5)
      break;
    const CGFloat height = i == 0 ? std::min(lineHeight, box.size.height) : lineHeight;
    shown.push_back(
        Text(context, lines[i], CGRectMake(box.origin.x, top, box.size.width, height), size, rgb));
    top += lineHeight;
  }
  return shown;
}

}  // namespace standin_theme
