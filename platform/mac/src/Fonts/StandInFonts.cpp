// Font family table of the Mac stand-in: family names, each drawn from one font file through
// FreeType. It starts with the bundled DejaVu Sans under "Lucida Grande" (the system font's
// family) and "DejaVu Sans"; tests may add families. Names compare exactly (case matters).
// Characters a family's font lacks (Chinese, Japanese and Korean ones) come from one fallback
// font, glyph by glyph, as the system's font cascade gives them.
#include "iStandInFonts.h"

#include "../Files/iStandInFiles.h"
#include "../iStandInSeam.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <utility>

#ifndef STANDIN_BUNDLED_FONT
#error "STANDIN_BUNDLED_FONT names the bundled font file"
#endif
#ifndef STANDIN_FALLBACK_FONT
#error "STANDIN_FALLBACK_FONT names the font file of the characters the families lack"
#endif

namespace {

struct FaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FacePtr = std::unique_ptr<cairo_font_face_t, FaceDeleter>;

const cairo_user_data_key_t kFreeTypeFaceKey{};

void DoneFreeTypeFace(void* face) {
  FT_Done_Face(static_cast<FT_Face>(face));
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    FT_Init_FreeType(&made);
    return made;
  }();
  return library;
}

// A cairo face that owns its FreeType face; null when the file is not a font.
FacePtr LoadFace(const std::string& path) {
  FT_Face ftFace = nullptr;
  if (Library() == nullptr || FT_New_Face(Library(), path.c_str(), 0, &ftFace) != 0)
    return nullptr;
  FacePtr face(cairo_ft_font_face_create_for_ft_face(ftFace, 0));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face.get(), &kFreeTypeFaceKey, ftFace, DoneFreeTypeFace) !=
          CAIRO_STATUS_SUCCESS) {
    FT_Done_Face(ftFace);
    return nullptr;
  }
  return face;
}

FT_Face FreeTypeFaceOf(cairo_font_face_t* face) {
  return static_cast<FT_Face>(cairo_font_face_get_user_data(face, &kFreeTypeFaceKey));
}

bool HasGlyph(cairo_font_face_t* face, FT_ULong code) {
  FT_Face ftFace = face ? FreeTypeFaceOf(face) : nullptr;
  return ftFace != nullptr && FT_Get_Char_Index(ftFace, code) != 0;
}

// The length of the UTF-8 sequence that starts with the byte (a stray byte counts as one) and
// the character it encodes.
std::size_t NextCharacter(const std::string& utf8, std::size_t at, FT_ULong* code) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  std::size_t length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 1;
  length = std::min(length, utf8.size() - at);
  *code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i)
    *code = (*code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
  return length;
}

class FamilyTable {
public:
  FamilyTable() : m_Fallback(LoadFace(STANDIN_FALLBACK_FONT)) { Reset(); }
  cairo_font_face_t* Fallback() const { return m_Fallback.get(); }
  void Reset() {
    m_Families.clear();
    FacePtr bundled = LoadFace(STANDIN_BUNDLED_FONT);
    if (bundled) {
      cairo_font_face_reference(bundled.get());
      m_Families.emplace_back(standin_fonts::kSystemFamily, FacePtr(bundled.get()));
      m_Families.emplace_back("DejaVu Sans", std::move(bundled));
    }
  }
  bool Add(const std::string& name, FacePtr face) {
    if (!face)
      return false;
    for (auto& family : m_Families) {
      if (family.first == name) {
        family.second = std::move(face);
        return true;
      }
    }
    m_Families.emplace_back(name, std::move(face));
    return true;
  }
  cairo_font_face_t* Find(const std::string& name) const {
    for (const auto& family : m_Families) {
      if (family.first == name)
        return family.second.get();
    }
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& family : m_Families)
      names.push_back(family.first);
    return names;
  }

private:
  FacePtr m_Fallback;
  std::vector<std::pair<std::string, FacePtr>> m_Families;
};

FamilyTable& Table() {
  static FamilyTable* table = new FamilyTable;  // faces may be used from static destructors
  return *table;
}

}  // namespace

bool standin_seam::AddFontFamily(const char* familyName, const char* fontFilePath) {
  if (familyName == nullptr || fontFilePath == nullptr)
    return false;
  return Table().Add(familyName, LoadFace(fontFilePath));
}

void standin_seam::ResetFontFamilies() {
  Table().Reset();
}

namespace standin_fonts {

cairo_font_face_t* FaceOf(const std::string& familyName) {
  return Table().Find(familyName);
}

std::vector<FaceRun> Runs(cairo_font_face_t* face, const std::string& utf8) {
  std::vector<FaceRun> runs;
  cairo_font_face_t* fallback = Table().Fallback();
  FT_ULong code = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = NextCharacter(utf8, at, &code);
    cairo_font_face_t* chosen = face;
    if (fallback && fallback != face && !HasGlyph(face, code) && HasGlyph(fallback, code))
      chosen = fallback;
    if (runs.empty() || runs.back().face != chosen)
      runs.push_back(FaceRun{chosen, std::string()});
    runs.back().utf8.append(utf8, at, length);
    at += length;
  }
  return runs;
}

TextMetrics Measure(cairo_font_face_t* face, double size, const std::string& utf8) {
  cairo_matrix_t scale, identity;
  cairo_matrix_init_scale(&scale, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  auto scaledFont = [&](cairo_font_face_t* of) {
    return cairo_scaled_font_create(of, &scale, &identity, options);
  };
  // The line keeps the family's own ascent and descent; the advance is that of every run.
  cairo_scaled_font_t* scaled = scaledFont(face);
  cairo_font_extents_t font;
  cairo_scaled_font_extents(scaled, &font);
  cairo_scaled_font_destroy(scaled);
  double advance = 0;
  for (const FaceRun& run : Runs(face, utf8)) {
    cairo_scaled_font_t* runFont = scaledFont(run.face);
    cairo_text_extents_t text;
    cairo_scaled_font_text_extents(runFont, run.utf8.c_str(), &text);
    cairo_scaled_font_destroy(runFont);
    advance += text.x_advance;
  }
  cairo_font_options_destroy(options);
  return TextMetrics{advance, font.ascent, font.descent};
}

std::u16string Truncate(cairo_font_face_t* face, double size, const std::u16string& text,
                        double width, Cut where) {
  auto fits = [&](const std::u16string& units) {
    return Measure(face, size, standin_files::Utf16ToUtf8(units)).advance <= width;
  };
  if (fits(text))
    return text;
  std::u16string head = text, tail;
  if (where == Cut::kMiddle) {
    head = text.substr(0, text.size() / 2);
    tail = text.substr(text.size() / 2);
  }
  for (;;) {
    const std::u16string candidate = head + u'\u2026' + tail;
    if (fits(candidate))
      return candidate;
    if (head.empty() && tail.empty())
      return std::u16string();
    // Cut from the longer side (the end when cutting at the end).
    if (!tail.empty() && (tail.size() >= head.size() || head.empty()))
      tail.erase(0, 1);
    else
      head.pop_back();
  }
}

std::vector<std::string> FamilyNames() {
  return Table().Names();
}

}  // namespace standin_fonts
