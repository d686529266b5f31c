// Logical fonts matched to installed scalable font files, and the sized
// faces that text is drawn with. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_FONT_MATCH_H
#define TESMAR_PLATFORM_FONT_MATCH_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

struct FontMatch {
    std::string path;
    int index = 0;       // face within the file
    std::string family;  // as the file names it
    bool bold = false;   // the file's own style
    bool italic = false;
};

// The metric-compatible family that a classic face name stands for
// ("Arial" -> "Liberation Sans"), or null when the name is not one of them.
const char *FontClassicFamily(const char *face);
// Finds the file for a logical font: a classic face through its stand-in,
// any other face through fontconfig's closest scalable match, an empty face
// by its pitch and family bits. False only when no scalable font exists.
bool FontMatchLogical(const LOGFONT &lf, FontMatch *out);

// A monochrome glyph: one byte per pixel, rows top-down; (left, top) is
// the top-left pixel relative to the pen position on the baseline (top up).
struct FontGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> bits;
};

struct FontFace {
    FontMatch match;
    void *ftFace = nullptr;  // shared FT_Face of the file
    void *ftSize = nullptr;  // this font's own FT_Size
    int ppemX = 0, ppemY = 0;
    bool synthBold = false, synthItalic = false;
    TEXTMETRIC metrics{};
    int underlineOffset = 0, underlineThickness = 1;  // pixels below the baseline
    int strikeOffset = 0, strikeThickness = 1;        // pixels above the baseline
    std::unordered_map<uint32_t, FontGlyph> glyphs;
};

// Made for a logical font; null when no font can be opened.
FontFace *FontFaceCreate(const LOGFONT &lf);
void FontFaceFree(FontFace *face);
const FontGlyph &FontFaceGlyph(FontFace *face, uint32_t codepoint);

#endif
