// Font matching through fontconfig and glyph rasterising through FreeType.
// Glyphs are hinted and rendered monochrome, so text has hard edges on
// every surface, inverts cleanly and gives the same pixels on every run.
#include "platform/font_match.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <map>
#include <strings.h>

#include "platform/gdi_internal.h"

namespace {

struct ClassicFace {
    const char *face;
    const char *family;
};

// Faces the program's texts and stored fonts name, and the metric-compatible
// fonts that stand in for them.
const ClassicFace kClassicFaces[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Swiss", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Modern", "Liberation Mono"},
};

FT_Library Library() {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    return library;
}

// One open face per file and index, shared by every size made from it.
FT_Face OpenFace(const std::string &path, int index) {
    // Never destroyed: fonts in use at exit keep their faces.
    static auto *faces = new std::map<std::pair<std::string, int>, FT_Face>;
    auto key = std::make_pair(path, index);
    auto it = faces->find(key);
    if (it != faces->end()) return it->second;
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, path.c_str(), index, &face) != 0) face = nullptr;
    if (face && !FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        face = nullptr;
    }
    (*faces)[key] = face;
    return face;
}

const char *GenericFamily(const LOGFONT &lf) {
    int family = lf.lfPitchAndFamily & 0xF0, pitch = lf.lfPitchAndFamily & 0x03;
    if (family == FF_MODERN || pitch == FIXED_PITCH) return "monospace";
    if (family == FF_ROMAN) return "serif";
    return "sans-serif";
}

bool GetString(FcPattern *p, const char *object, std::string *out) {
    FcChar8 *v = nullptr;
    if (FcPatternGetString(p, object, 0, &v) != FcResultMatch || !v) return false;
    *out = reinterpret_cast<const char *>(v);
    return true;
}

bool FillMatch(FcPattern *p, FontMatch *out) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    if (!GetString(p, FC_FILE, &out->path)) return false;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    out->index = index;
    out->bold = weight >= FC_WEIGHT_DEMIBOLD;
    out->italic = slant != FC_SLANT_ROMAN;
    if (!GetString(p, FC_FAMILY, &out->family)) out->family.clear();
    return true;
}

bool QueryFontconfig(const char *family, const char *generic, bool bold, bool italic,
                     FontMatch *out) {
    FcPattern *pattern = FcPatternCreate();
    if (!pattern) return false;
    if (family && *family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    bool found = false;
    FcResult result;
    if (FcPattern *m = FcFontMatch(nullptr, pattern, &result)) {
        found = FillMatch(m, out);
        FcPatternDestroy(m);
    }
    if (!found) {
        // The best match was a bitmap font: take the closest scalable one.
        if (FcFontSet *set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcPattern *m = FcFontRenderPrepare(nullptr, pattern, set->fonts[i]);
                if (!m) continue;
                found = FillMatch(m, out);
                FcPatternDestroy(m);
            }
            FcFontSetDestroy(set);
        }
    }
    FcPatternDestroy(pattern);
    return found;
}

int RoundDiv(int64_t num, int64_t den) {
    if (den <= 0) return 0;
    return (int)(num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
}

}  // namespace

const char *FontClassicFamily(const char *face) {
    if (!face) return nullptr;
    for (const ClassicFace &c : kClassicFaces)
        if (strcasecmp(face, c.face) == 0) return c.family;
    return nullptr;
}

bool FontMatchLogical(const LOGFONT &lf, FontMatch *out) {
    char face[LF_FACESIZE + 1];
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = '\0';
    bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
    // Matches are asked for once per face, weight, slant and family bits.
    static auto *cache = new std::map<std::string, FontMatch>;
    std::string key = std::string(face) + '|' + (bold ? 'b' : 'n') + (italic ? 'i' : 'r') +
                      std::to_string(lf.lfPitchAndFamily);
    auto it = cache->find(key);
    if (it != cache->end()) {
        *out = it->second;
        return true;
    }
    const char *classic = FontClassicFamily(face);
    const char *generic = GenericFamily(lf);
    if (classic) {
        generic = std::strstr(classic, "Serif")  ? "serif"
                  : std::strstr(classic, "Mono") ? "monospace"
                                                 : "sans-serif";
    }
    FontMatch m;
    if (!QueryFontconfig(classic ? classic : face, generic, bold, italic, &m)) return false;
    (*cache)[key] = m;
    *out = m;
    return true;
}

FontFace *FontFaceCreate(const LOGFONT &lf) {
    FontMatch match;
    if (!FontMatchLogical(lf, &match)) return nullptr;
    FT_Face face = OpenFace(match.path, match.index);
    if (!face) return nullptr;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nullptr;
    FT_Activate_Size(size);

    FontFace *f = new FontFace();
    f->match = match;
    f->ftFace = face;
    f->ftSize = size;
    f->synthBold = lf.lfWeight >= FW_SEMIBOLD && !match.bold;
    f->synthItalic = lf.lfItalic && !match.italic;

    int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    TT_HoriHeader *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    int winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    int winDescent =
        os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinDescent : -face->descender;
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 4 / 5;
        winDescent = upem / 5;
    }
    int cell = winAscent + winDescent;

    // Negative heights give the em (character height), positive ones the
    // cell (ascent + descent); 0 is a 16-pixel cell.
    int height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    int ppem, ascent, descent;
    if (height > 0) {
        if (height > 2048) height = 2048;
        ppem = RoundDiv((int64_t)height * upem, cell);
        ascent = RoundDiv((int64_t)height * winAscent, cell);
        descent = height - ascent;
    } else {
        ppem = height < -2048 ? 2048 : -height;
        ascent = RoundDiv((int64_t)winAscent * ppem, upem);
        descent = RoundDiv((int64_t)winDescent * ppem, upem);
    }
    if (ppem < 1) ppem = 1;
    f->ppemY = ppem;
    f->ppemX = ppem;
    int natural =
        os2 && os2->xAvgCharWidth > 0 ? RoundDiv((int64_t)os2->xAvgCharWidth * ppem, upem) : 0;
    if (lf.lfWidth > 0 && natural > 0) {
        f->ppemX = RoundDiv((int64_t)ppem * lf.lfWidth, natural);
        if (f->ppemX < 1) f->ppemX = 1;
        if (f->ppemX > 4096) f->ppemX = 4096;
    }
    FT_Set_Pixel_Sizes(face, (FT_UInt)f->ppemX, (FT_UInt)f->ppemY);

    TEXTMETRIC &tm = f->metrics;
    tm.tmAscent = ascent;
    tm.tmDescent = descent;
    tm.tmHeight = ascent + descent;
    tm.tmInternalLeading = tm.tmHeight > ppem ? tm.tmHeight - ppem : 0;
    int gap = 0;
    if (hhea) gap = hhea->Ascender - hhea->Descender + hhea->Line_Gap - cell;
    tm.tmExternalLeading = gap > 0 ? RoundDiv((int64_t)gap * ppem, upem) : 0;
    int scaleX = f->ppemX;
    tm.tmAveCharWidth =
        os2 && os2->xAvgCharWidth > 0 ? RoundDiv((int64_t)os2->xAvgCharWidth * scaleX, upem) : 0;
    if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = FontFaceGlyph(f, 'x').advance;
    tm.tmMaxCharWidth = RoundDiv((int64_t)face->max_advance_width * scaleX, upem);
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = ' ';
    tm.tmLastChar = '~';
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    bool fixed = FT_IS_FIXED_WIDTH(face);
    // The pitch bit is set for variable pitch.
    tm.tmPitchAndFamily =
        (BYTE)((fixed ? 0 : TMPF_FIXED_PITCH) | 0x04 /* outline */ | (lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = lf.lfCharSet;

    f->underlineOffset = RoundDiv(-(int64_t)face->underline_position * ppem, upem);
    if (f->underlineOffset < 1) f->underlineOffset = 1;
    f->underlineThickness = RoundDiv((int64_t)face->underline_thickness * ppem, upem);
    if (f->underlineThickness < 1) f->underlineThickness = 1;
    if (os2 && os2->yStrikeoutSize > 0) {
        f->strikeOffset = RoundDiv((int64_t)os2->yStrikeoutPosition * ppem, upem);
        f->strikeThickness = RoundDiv((int64_t)os2->yStrikeoutSize * ppem, upem);
    } else {
        f->strikeOffset = ascent / 3;
        f->strikeThickness = f->underlineThickness;
    }
    if (f->strikeThickness < 1) f->strikeThickness = 1;
    return f;
}

void FontFaceFree(FontFace *f) {
    if (!f) return;
    if (f->ftSize) FT_Done_Size(static_cast<FT_Size>(f->ftSize));
    delete f;
}

const FontGlyph &FontFaceGlyph(FontFace *f, uint32_t codepoint) {
    auto it = f->glyphs.find(codepoint);
    if (it != f->glyphs.end()) return it->second;
    FontGlyph &g = f->glyphs[codepoint];
    if (codepoint < 0x20 || codepoint == 0x7F) return g;  // control characters take no room
    FT_Face face = static_cast<FT_Face>(f->ftFace);
    FT_Activate_Size(static_cast<FT_Size>(f->ftSize));
    if (f->synthItalic) {
        FT_Matrix shear{0x10000, 0x3666, 0, 0x10000};  // about 12 degrees
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    if (f->synthBold) FT_GlyphSlot_Embolden(slot);
    g.advance = (int)((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap &bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = (int)bm.width;
    g.height = (int)bm.rows;
    g.bits.assign((size_t)g.width * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char *row = bm.buffer + (ptrdiff_t)y * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1)
                                                          : row[x] >= 128;
            g.bits[(size_t)y * g.width + x] = on ? 1 : 0;
        }
    }
    return g;
}

FontFace *FontFaceFor(FontRec *font) {
    if (!font) return nullptr;
    if (!font->face) font->face = FontFaceCreate(font->lf);
    return font->face;
}

void FontFaceRelease(FontFace *face) { FontFaceFree(face); }

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses 288 bytes once, while parsing its own configuration
// files in the XML parser's callbacks; that memory is not ours to free. The
// sanitizer's quick stacks stop inside the library, so the rule has to name
// the library; every pattern and font set made here is destroyed above.
// The HDF4 library keeps the records of a file it failed to read open until
// the process ends, and offers no call that frees them. This is the leak
// checker's one list for every binary (each draws text, so each links it).
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdfalt.so\nleak:libmfhdfalt.so\n";
}
// Without the list of suppressions used, which would otherwise end the error
// output of every tool run (their tests count its lines).
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
#endif
