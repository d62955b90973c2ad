/*
 * Turns a UTF-8 window title into the bytes and type of an X11 text property. CodePointsOf decodes
 * the input and skips bytes that start no valid sequence, and Printable then drops control
 * characters. If every remaining code point fits in one byte, the bytes are the Latin-1 text with
 * compound left false. Otherwise AppendUtf8 re-encodes the points as UTF-8 between the escape
 * sequences that open and close a UTF-8 segment of compound text.
 */
#include "iStandInX11Text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The code points of UTF-8 text; a byte that starts no valid sequence is left out.
std::vector<std::uint32_t> CodePointsOf(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: 0xC3 gives 2 and 0xE2 gives 3. A continuation byte
    // (0x80 to 0xBF), 0xC0 or 0xC1 gives 0.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                       : lead >= 0xE0                ? 3
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                                                     : 0;
    // A byte that starts nothing, or a sequence cut off by the end of the text, drops only that
    // one byte, and decoding resumes at the next byte.
    if (length == 0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    // 0x7F >> length keeps the lead's payload bits: 0x1F for 2, 0x0F for 3, 0x07 for 4. For C3 A9
    // the lead gives 0x03, and 0x03 << 6 | 0x29 gives 0xE9.
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      point = point << 6 | (next & 0x3F);
    }
    // These are the smallest values each length may encode, so overlong forms fail. For example,
    // E0 80 80 decodes to 0, which is below 0x800.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && point >= smallest[length] && point <= 0x10FFFF &&
            !(point >= 0xD800 && point <= 0xDFFF);
    if (valid)
      points.push_back(point);
    // After an invalid sequence only the lead is skipped, so a valid sequence starting in its
    // trailing bytes is still decoded.
    i += valid ? length : 1;
  }
  return points;
}

// Receives only points that CodePointsOf accepted, so the four-byte branch never sees values above
// 0x10FFFF.
void AppendUtf8(std::string& text, std::uint32_t point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | point >> 6);
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | point >> 12);
    text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | point >> 18);
    text += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// Control characters other than tab and newline have no place in either encoding.
bool Printable(std::uint32_t point) {
  // Rejects the C0 controls (except tab and newline), 0x7F, and the C1 range 0x80 to 0x9F.
  return point == '\t' || point == '\n' || (point >= 0x20 && point < 0x7F) || point >= 0xA0;
}

}  // namespace

standin_x11::TitleProperty standin_x11::TitlePropertyOf(const std::string& utf8) {
  std::vector<std::uint32_t> points = CodePointsOf(utf8);
  // Filtering first means a dropped control character cannot force the compound form.
  points.erase(std::remove_if(points.begin(), points.end(),
                              [](std::uint32_t point) { return !Printable(point); }),
               points.end());
  TitleProperty property;
  bool latin1 = true;
  for (std::uint32_t point : points)
    latin1 = latin1 && point <= 0xFF;
  // Each Latin-1 point is its own byte, so 0xE9 becomes the single byte 0xE9. Empty input gives
  // empty STRING bytes.
  if (latin1) {
    for (std::uint32_t point : points)
      property.bytes += static_cast<char>(point);
    return property;
  }
  // ESC % G opens a UTF-8 segment of compound text, ESC % @ goes back to its own encodings.
  property.compound = true;
  property.bytes = "\x1b%G";
  for (std::uint32_t point : points)
    AppendUtf8(property.bytes, point);
  property.bytes += "\x1b%@";
  return property;
}
