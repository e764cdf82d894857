/*
 * Turns one line of text into a coverage mask, with fontconfig choosing the font file and FreeType
 * drawing the glyphs. Both libraries are opened at run time through a function table shared by the
 * whole process, while each renderer has its own FreeType instance and its own cache of faces.
 * Draw starts these on demand, sets the size and slant on the cached face, collects the glyph
 * bitmaps and then composes them with margins and lines. Since drawing alters the cached face, a
 * renderer must not be used by two threads at once.
 */
#include "imaging/overlay/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/shared_library.h"

namespace tamo {

namespace {

constexpr int kMaxPixelSize = 1000;
constexpr int kMaxCanvasSide = 16384;
// Limits the area to 67,108,864 bytes, because two sides within their own limit could still
// multiply to four times that.
constexpr size_t kMaxCanvasBytes = size_t{1} << 26;

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself (Latin-1),
// as texts from old workspaces may be in a single-byte code page.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. Continuation bytes
    // and other impossible leads give 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = 0;
    bool valid = len > 0 && i + len <= s.size();
    if (valid) {
      // The mask strips the length bits. For 0xC3 0xA9 it leaves 3, and the loop then makes (3 <<
      // 6) | 0x29 = 0xE9.
      cp = len == 1 ? b : b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    if (!valid) {
      out.push_back(b);
      // Moves on by one byte only, so the bytes after a bad lead are examined afresh and not lost.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Selects one-bit rendering without grey edges.
bool WantsPlainPixels(uint8_t quality) { return quality == 1 || quality == 3; }

// FreeType, fontconfig and their dependencies are loaded at the first text, not at program
// start: most runs draw none. The table is filled once per process and read-only afterwards.
struct TextApi {
  SharedLibrary freetype;
  SharedLibrary fontconfig;
  // The types come from the library headers through decltype, which is not evaluated, so the
  // signatures match without linking to the functions.
  decltype(&::FT_Init_FreeType) FT_Init_FreeType = nullptr;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType = nullptr;
  decltype(&::FT_New_Face) FT_New_Face = nullptr;
  decltype(&::FT_Done_Face) FT_Done_Face = nullptr;
  decltype(&::FT_Get_Sfnt_Table) FT_Get_Sfnt_Table = nullptr;
  decltype(&::FT_Set_Pixel_Sizes) FT_Set_Pixel_Sizes = nullptr;
  decltype(&::FT_Set_Transform) FT_Set_Transform = nullptr;
  decltype(&::FT_Load_Char) FT_Load_Char = nullptr;
  decltype(&::FT_Render_Glyph) FT_Render_Glyph = nullptr;
  decltype(&::FT_Outline_EmboldenXY) FT_Outline_EmboldenXY = nullptr;
  decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
  decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
  decltype(&::FcPatternAddString) FcPatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) FcPatternAddInteger = nullptr;
  decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
  decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
  decltype(&::FcWeightFromOpenType) FcWeightFromOpenType = nullptr;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FcFontMatch = nullptr;
};

Result<TextApi> LoadTextApi() {
  // Kept mapped to the end: renderers on other threads may outlive the table's destruction at
  // exit, and the leak checker must still see fontconfig's frames then.
  constexpr auto kNever = SharedLibrary::Unload::kNever;
  Result<SharedLibrary> freetype = SharedLibrary::Open(TAMO_FREETYPE_SONAME, kNever);
  if (!freetype) return freetype.error();
  Result<SharedLibrary> fontconfig = SharedLibrary::Open(TAMO_FONTCONFIG_SONAME, kNever);
  if (!fontconfig) return fontconfig.error();
  // The handles move into the table before any symbol is bound, because the binders look names up
  // through the table's own members.
  TextApi t{std::move(freetype.value()), std::move(fontconfig.value())};
  SymbolBinder ft(t.freetype);
  ft(t.FT_Init_FreeType, "FT_Init_FreeType")(t.FT_Done_FreeType, "FT_Done_FreeType");
  ft(t.FT_New_Face, "FT_New_Face")(t.FT_Done_Face, "FT_Done_Face");
  ft(t.FT_Get_Sfnt_Table, "FT_Get_Sfnt_Table")(t.FT_Set_Pixel_Sizes, "FT_Set_Pixel_Sizes");
  ft(t.FT_Set_Transform, "FT_Set_Transform")(t.FT_Load_Char, "FT_Load_Char");
  ft(t.FT_Render_Glyph, "FT_Render_Glyph")(t.FT_Outline_EmboldenXY, "FT_Outline_EmboldenXY");
  if (!ft.status()) return ft.status().error();
  SymbolBinder fc(t.fontconfig);
  fc(t.FcPatternCreate, "FcPatternCreate")(t.FcPatternDestroy, "FcPatternDestroy");
  fc(t.FcPatternAddString, "FcPatternAddString")(t.FcPatternAddInteger, "FcPatternAddInteger");
  fc(t.FcPatternAddBool, "FcPatternAddBool")(t.FcPatternGetString, "FcPatternGetString");
  fc(t.FcPatternGetInteger, "FcPatternGetInteger");
  fc(t.FcWeightFromOpenType, "FcWeightFromOpenType");
  fc(t.FcConfigSubstitute, "FcConfigSubstitute")(t.FcDefaultSubstitute, "FcDefaultSubstitute");
  fc(t.FcFontMatch, "FcFontMatch");
  if (!fc.status()) return fc.status().error();
  return t;
}

const Result<TextApi>& Text() {
  // Initialisation of a function-local static runs once even when several threads arrive together.
  // A failed load is kept as well and is not tried again.
  static const Result<TextApi> api = LoadTextApi();
  return api;
}

}  // namespace

// Started at the first use, so that a renderer that never draws loads nothing.
struct TextRenderer::Library {
  bool tried = false;
  const TextApi* api = nullptr;  // set once FreeType has started
  FT_Library ft = nullptr;
  std::string error;

  bool Start() {
    if (tried) return ft != nullptr;
    // Set before the attempt, so a failure is remembered and later calls return false with the
    // same error text.
    tried = true;
    const Result<TextApi>& loaded = Text();
    if (!loaded) {
      error = loaded.error().message;
      return false;
    }
    if (FT_Error code = loaded->FT_Init_FreeType(&ft); code != 0) {
      // A null handle is the sign of a failed start, both for later calls of Start and for the
      // destructor.
      ft = nullptr;
      error = "FreeType could not start (error " + std::to_string(code) + ")";
      return false;
    }
    api = &loaded.value();
    return true;
  }
  ~Library() {
    if (ft) api->FT_Done_FreeType(ft);
  }
};

// Owns one FreeType face, with notes on which styles must be imitated because the matched font
// lacks them.
struct TextRenderer::Face {
  const TextApi* api = nullptr;
  FT_Face face = nullptr;
  std::string family;
  bool embolden = false;  // the matched face is lighter than asked for
  bool slant = false;     // the matched face is upright but italic was asked for
  ~Face() {
    if (face) api->FT_Done_Face(face);
  }
};

TextRenderer::TextRenderer() : lib_(std::make_unique<Library>()) {}

// FT_Done_FreeType also frees faces that are still open, so releasing them after the library would
// touch freed memory.
TextRenderer::~TextRenderer() {
  faces_.clear();  // faces before their library
}

bool TextRenderer::ok() const { return lib_->Start(); }

const std::string& TextRenderer::error() const {
  lib_->Start();
  return lib_->error;
}

// Faces are cached by family, weight and italic. The height is not part of the key, since Draw
// sets the size every time. The cache owns the faces, so callers must not delete what they get.
TextRenderer::Face* TextRenderer::FaceFor(const FontDescription& font) {
  if (!ok()) return nullptr;
  const TextApi& t = *lib_->api;
  std::string name(font.face, strnlen(font.face, sizeof font.face));
  if (name.empty()) name = "Arial";
  // Zero or negative weights mean normal, and larger ones stop at 1000.
  int weight = font.weight <= 0 ? 400 : std::min(font.weight, 1000);
  bool italic = font.italic != 0;
  auto key = std::make_tuple(name, weight, italic);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();

  auto face = std::make_unique<Face>();
  face->api = &t;
  FcPattern* pattern = t.FcPatternCreate();
  t.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  t.FcPatternAddInteger(pattern, FC_WEIGHT, t.FcWeightFromOpenType(weight));
  t.FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  t.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects both substitutions before a match; they apply the configured aliases and
  // fill in defaults.
  t.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  t.FcDefaultSubstitute(pattern);
  FcResult result;
  // The match is the nearest installed font, not necessarily the family asked for, which is why
  // its real name is recorded below.
  FcPattern* match = t.FcFontMatch(nullptr, pattern, &result);
  t.FcPatternDestroy(pattern);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // These values stand when the match lacks a property, so such a font counts as regular and
    // upright.
    int index = 0, matched_weight = FC_WEIGHT_REGULAR, matched_slant = FC_SLANT_ROMAN;
    t.FcPatternGetInteger(match, FC_INDEX, 0, &index);
    t.FcPatternGetInteger(match, FC_WEIGHT, 0, &matched_weight);
    t.FcPatternGetInteger(match, FC_SLANT, 0, &matched_slant);
    if (t.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      face->family = reinterpret_cast<const char*>(family);
    }
    if (t.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        t.FT_New_Face(lib_->ft, reinterpret_cast<const char*>(file), index, &face->face) != 0) {
      face->face = nullptr;
    }
    // Asking for 700 and getting a regular face sets this, and Draw then thickens the outlines. A
    // semi-bold match is left alone.
    face->embolden = weight >= 600 && matched_weight < FC_WEIGHT_DEMIBOLD;
    face->slant = italic && matched_slant == FC_SLANT_ROMAN;
    t.FcPatternDestroy(match);
  }
  Face* raw = face->face ? face.get() : nullptr;
  faces_[key] = std::move(face);
  return raw;
}

std::string TextRenderer::MatchedFamily(const FontDescription& font) {
  Face* f = FaceFor(font);
  return f ? f->family : std::string();
}

TextMask TextRenderer::Draw(const FontDescription& font, std::string_view text, int margin_x,
                            int margin_y) {
  TextMask mask;
  if (text.empty()) return mask;
  Face* f = FaceFor(font);
  if (!f) return mask;
  const TextApi& t = *lib_->api;
  FT_Face face = f->face;

  // Negative heights are character (em) heights; positive ones are cell heights.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(t.FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  // The Windows ascent and descent are preferred; without them the face's own values serve.
  // FreeType gives the descender as a negative number, hence the sign change.
  double win_a = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  double win_d = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
  double ppem;
  if (font.height < 0) {
    ppem = -static_cast<double>(font.height);
  } else if (font.height > 0) {
    // Converts a cell height to an em height: 20 pixels with 2048 units per em and a cell of 2288
    // units give 17.9, rounded to 18 below.
    ppem = font.height * upem / std::max(1.0, win_a + win_d);
  } else {
    ppem = 12;
  }
  int pixel_size = std::clamp(static_cast<int>(std::lround(ppem)), 1, kMaxPixelSize);
  if (t.FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) return mask;
  // Uses the rounded pixel size, so that ascent, descent and line positions agree with the glyphs
  // really drawn.
  double scale = pixel_size / upem;
  int ascent = static_cast<int>(std::lround(win_a * scale));
  int descent = static_cast<int>(std::lround(win_d * scale));
  int line_h = std::max(1, ascent + descent);

  bool plain = WantsPlainPixels(font.quality);
  FT_Int32 load_flags = plain ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  FT_Render_Mode mode = plain ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  FT_Matrix shear{0x10000, 0x5800, 0, 0x10000};  // about 19 degrees
  // Set on every draw because the face is shared through the cache and would otherwise keep the
  // transform of an earlier call.
  t.FT_Set_Transform(face, f->slant ? &shear : nullptr, nullptr);
  // In 1/64 pixel: size 48 gives 128, two pixels, and small sizes get at least one pixel.
  FT_Pos bold = f->embolden ? std::max<FT_Pos>(64, pixel_size * 64 / 24) : 0;

  struct Glyph {
    int x, top, w, h;
    std::vector<uint8_t> cov;
  };
  std::vector<Glyph> glyphs;
  long pen = 0;
  for (char32_t cp : DecodeUtf8(text)) {
    if (cp < 0x20) continue;  // one line: control characters take no room
    // Loaded without rendering, so that the outline can still be thickened before it becomes a
    // bitmap.
    if (t.FT_Load_Char(face, cp, FT_LOAD_DEFAULT | load_flags) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Thickens horizontally only, so the glyphs keep their height and still fit the line.
      t.FT_Outline_EmboldenXY(&slot->outline, bold, 0);
    }
    // Advances are in 1/64 pixel and are rounded to whole pixels: 600 becomes 632 >> 6 = 9.
    long advance = (slot->advance.x + 32) >> 6;
    if (bold) advance += bold >> 6;
    // A space has no bitmap but still moves the pen further down.
    if (t.FT_Render_Glyph(slot, mode) == 0 && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
      const FT_Bitmap& bm = slot->bitmap;
      Glyph g{static_cast<int>(pen + slot->bitmap_left),
              slot->bitmap_top,
              static_cast<int>(bm.width),
              static_cast<int>(bm.rows),
              {}};
      // The coverage is copied out because the next FT_Load_Char reuses the glyph slot and its
      // bitmap.
      g.cov.resize(static_cast<size_t>(g.w) * g.h);
      for (int y = 0; y < g.h; ++y) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.w; ++x) {
          // One-bit rows hold the leftmost pixel in the highest bit: x = 10 is in byte 1, shifted
          // right by 5. Set bits become 255 to match the grey form.
          uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                          ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255
                          : src[x];
          g.cov[static_cast<size_t>(y) * g.w + x] = v;
        }
      }
      glyphs.push_back(std::move(g));
    }
    pen += advance;
    // Gives up on overlong texts early, which bounds the glyphs held in memory.
    if (pen > kMaxCanvasSide) return mask;
  }
  t.FT_Set_Transform(face, nullptr, nullptr);

  long cw = pen + 2L * margin_x, ch = line_h + 2L * margin_y;
  // The sides are tested before the area. A mask of 16384 by 5000 passes the first tests but needs
  // 81,920,000 bytes and is refused.
  if (pen <= 0 || cw > kMaxCanvasSide || ch > kMaxCanvasSide ||
      static_cast<size_t>(cw) * static_cast<size_t>(ch) > kMaxCanvasBytes) {
    return mask;
  }
  // The size is filled in only now, so the earlier returns hand back a mask without one, which
  // RenderText takes as nothing to draw.
  mask.width = static_cast<int>(cw);
  mask.height = static_cast<int>(ch);
  mask.coverage.assign(static_cast<size_t>(cw) * ch, 0);
  int baseline = margin_y + ascent;
  for (const Glyph& g : glyphs) {
    for (int y = 0; y < g.h; ++y) {
      // A glyph's top counts upwards from the baseline: baseline 20 and top 15 put its first row
      // at 5.
      int ty = baseline - g.top + y;
      if (ty < 0 || ty >= mask.height) continue;
      uint8_t* row = mask.coverage.data() + static_cast<size_t>(ty) * mask.width;
      for (int x = 0; x < g.w; ++x) {
        int tx = margin_x + g.x + x;
        // Slanted glyphs and negative bearings can reach past the margins, so pixels outside the
        // mask are dropped.
        if (tx < 0 || tx >= mask.width) continue;
        // Where neighbouring glyphs overlap the stronger coverage wins; adding them could overflow
        // the byte.
        row[tx] = std::max(row[tx], g.cov[static_cast<size_t>(y) * g.w + x]);
      }
    }
  }
  // Underline and strike-out lines across the measured width.
  auto line = [&](double pos_units, double thick_units) {
    int thick = std::max(1, static_cast<int>(std::lround(thick_units * scale)));
    // Font positions grow upwards and rows downwards, so a negative underline position lands below
    // the baseline.
    int top = baseline - static_cast<int>(std::lround(pos_units * scale));
    for (int y = std::max(top, 0); y < std::min(top + thick, mask.height); ++y) {
      // The run fits in the row because the mask is as wide as the pen distance plus both margins.
      std::fill_n(mask.coverage.data() + static_cast<size_t>(y) * mask.width + margin_x, pen,
                  uint8_t{255});
    }
  };
  if (font.underline) line(face->underline_position, face->underline_thickness);
  // The strike-out position comes from the OS/2 table, so fonts without one get no such line.
  if (font.strike_out && os2) line(os2->yStrikeoutPosition, os2->yStrikeoutSize);
  return mask;
}

}  // namespace tamo
