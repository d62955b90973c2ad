/*
 * Precomputes, for one ink, how each of the 256 coverage levels changes an RGB pixel, then applies
 * those tables to rows of 3-byte pixels. Prepare must run before ApplyToRow. It fills m_Steps and
 * the two byte-ordered tables that ApplyToRowAs reads, and it sets the transparent and zero flags
 * that ApplyToRow uses to pick one of six specialised loops. A transparent ink multiplies the
 * pixel by the ink-over-paper colour. An opaque one blends that product with an opacity mix,
 * weighted by coverage.
 */
#include "IMPN/IMPN_InkRamp.h"

#include <cstring>

IMPN_InkRamp::IMPN_InkRamp()
    : m_Steps(),
      m_InkOverPaperBytes(),
      m_InkTimesOpacityBytes(),
      m_Transparent(true),
      m_ZeroIsIdentity(false) {}

void IMPN_InkRamp::Prepare(IMPN_Ink const& ink, bool transparent) {
  m_Transparent = transparent;
  IMPN_Ink scaled(ink);
  IMPN_RGBColor8 const& colour = ink.GetInkColor();
  for (long coverage = 0; coverage < 256; ++coverage) {
    // Coverage scales the ink's opacity linearly: opacity 80 at coverage 128 gives 80 * 128 / 255
    // = 40.
    long const opacity = ink.GetOpacity() * coverage / 255;
    scaled.SetOpacity(opacity);
    Step& s = m_Steps[coverage];
    scaled.GetColor(s.inkOverPaper);
    // The alpha blend clamps the opacity the same way GetColor does.
    long const clamped = opacity < 0 ? 0 : (opacity > 100 ? 100 : opacity);
    // The product is at most 255 * 100 = 25500, so it fits 16 bits.
    s.inkTimesOpacity[0] = static_cast<std::uint16_t>(colour.red * clamped);
    s.inkTimesOpacity[1] = static_cast<std::uint16_t>(colour.green * clamped);
    s.inkTimesOpacity[2] = static_cast<std::uint16_t>(colour.blue * clamped);
    s.remainingOpacity = static_cast<std::uint8_t>(100 - clamped);

    std::memcpy(m_InkOverPaperBytes[coverage], &s.inkOverPaper, 3);
    IMPN_RGBColor8 const order(0, 1, 2);  // which channel lies at each byte of a pixel
    std::uint8_t positions[3];
    std::memcpy(positions, &order, 3);
    for (int k = 0; k < 3; ++k)
      m_InkTimesOpacityBytes[coverage][k] = s.inkTimesOpacity[positions[k]];
  }
  IMPN_RGBColor8 const& zero = m_Steps[0].inkOverPaper;
  // When coverage 0 leaves white, ApplyToRow sends zero-coverage pixels through the tables instead
  // of testing each one for zero.
  m_ZeroIsIdentity = zero.red == 255 && zero.green == 255 && zero.blue == 255;
}

template <bool transparent, bool full, bool testZero>
void IMPN_InkRamp::ApplyToRowAs(std::uint8_t const* coverage, std::uint8_t* pixels,
                                long count) const {
  for (long i = 0; i < count; ++i, pixels += 3) {
    // A null coverage row means every pixel has full coverage, 255.
    unsigned const c = full ? 255 : coverage[i];
    if (!full && testZero && c == 0)
      continue;
    std::uint8_t const* g = m_InkOverPaperBytes[c];
    // The three channels spelt out: as a loop the compiler kept them one after the other,
    // each waiting for the last.
    unsigned const below0 = pixels[0];
    unsigned const below1 = pixels[1];
    unsigned const below2 = pixels[2];
    if (transparent) {
      pixels[0] = Multiply(g[0], below0);
      pixels[1] = Multiply(g[1], below1);
      pixels[2] = Multiply(g[2], below2);
      continue;
    }
    std::uint16_t const* io = m_InkTimesOpacityBytes[c];
    unsigned const remaining = m_Steps[c].remainingOpacity;
    auto opaque = [remaining](unsigned coverage, unsigned inkOverPaper, unsigned inkTimesOpacity,
                              unsigned below) {
      unsigned const multiplied = Multiply(inkOverPaper, below);
      // This is the ink laid over the pixel at the clamped opacity: ink 200 at opacity 100 gives
      // (20000 + below * 0) / 100 = 200.
      unsigned const mixed = (inkTimesOpacity + below * remaining) / 100;
      // Coverage weights the two results: coverage 0 gives the plain product, 255 gives the
      // opacity mix.
      return static_cast<std::uint8_t>((multiplied * (255 - coverage) + mixed * coverage) / 255);
    };
    pixels[0] = opaque(c, g[0], io[0], below0);
    pixels[1] = opaque(c, g[1], io[1], below1);
    pixels[2] = opaque(c, g[2], io[2], below2);
  }
}

void IMPN_InkRamp::ApplyToRow(std::uint8_t const* coverage, std::uint8_t* pixels,
                              long count) const {
  // The test for coverage 0 is decided once per row, not per pixel.
  if (!coverage)
    m_Transparent ? ApplyToRowAs<true, true, false>(coverage, pixels, count)
                  : ApplyToRowAs<false, true, false>(coverage, pixels, count);
  else if (m_ZeroIsIdentity)
    m_Transparent ? ApplyToRowAs<true, false, false>(coverage, pixels, count)
                  : ApplyToRowAs<false, false, false>(coverage, pixels, count);
  else
    m_Transparent ? ApplyToRowAs<true, false, true>(coverage, pixels, count)
                  : ApplyToRowAs<false, false, true>(coverage, pixels, count);
}
