// Internals of the stand-in's font family table (see StandInFonts.cpp).
#pragma once
#include <cairo.h>

#include <string>
#include <vector>

namespace standin_fonts {

// The cairo face of a family, owned by the table (valid until the table is reset); null for an
// unknown family.
cairo_font_face_t* FaceOf(const std::string& familyName);
// The family names in table order.
std::vector<std::string> FamilyNames();
// UTF-8 text in runs of one face each: the face's own characters, and those it lacks from the
// fallback font where that has them (else from the face, which shows its missing-glyph box).
struct FaceRun {
  cairo_font_face_t* face;
  std::string utf8;
};
std::vector<FaceRun> Runs(cairo_font_face_t* face, const std::string& utf8);
// The advance of UTF-8 text, its runs each in their face, and the face's ascent and descent (both
// positive) at a size.
struct TextMetrics {
  double advance;
  double ascent;
  double descent;
};
TextMetrics Measure(cairo_font_face_t* face, double size, const std::string& utf8);
// Text cut at the end or in the middle, with an ellipsis (U+2026) put in, until its advance fits
// the width; the text itself when it fits, empty when not even the ellipsis does.
enum class Cut {
  kEnd,
  kMiddle
};
std::u16string Truncate(cairo_font_face_t* face, double size, const std::u16string& text,
                        double width, Cut where);
// The family every theme font uses.
constexpr char kSystemFamily[] = "Lucida Grande";
// The face of that family.
inline cairo_font_face_t* SystemFace() {
  return FaceOf(kSystemFamily);
}

// What the last ATSUDrawText drew (UTF-8, after truncation), where (points), and how many layouts
// were drawn since the process began: the test library reads it.
struct ATSUDraw {
  std::string text;
  double x = 0;
  double y = 0;
  long count = 0;
};
extern ATSUDraw g_lastATSUDraw;

}  // namespace standin_fonts
