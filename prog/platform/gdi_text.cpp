// Text output, metrics and extents, and DrawText's layout of lines.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font_match.h"
#include "platform/gdi_internal.h"

namespace {

// Texts are UTF-8; a byte that does not start a valid sequence stands for
// itself (Latin-1), so any byte string can be shown.
std::vector<uint32_t> DecodeText(const char *text, int count) {
    // Bytes that fail the checks below are kept rather than dropped, so non-empty input gives at
    // least one code point. A negative count means the text ends at its terminator.
    std::vector<uint32_t> out;
    if (!text) return out;
    size_t n = count < 0 ? std::strlen(text) : (size_t)count;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        // Number of continuation bytes the lead byte asks for. 0xC0, 0xC1 and everything from 0xF5
        // up get 0, as does ASCII, and so stand for themselves.
        int extra = (c >= 0xC2 && c <= 0xDF)   ? 1
                    : (c >= 0xE0 && c <= 0xEF) ? 2
                    : (c >= 0xF0 && c <= 0xF4) ? 3
                                               : 0;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For C3 A9 this leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = c & (0x3Fu >> extra);
        // A sequence cut off by the end of the text is not ok, which also keeps the loop from
        // reading past n.
        bool ok = extra > 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok) {
            out.push_back(cp);
            i += (size_t)extra + 1;
        } else {
            // Only the lead byte is consumed, so the bytes after it get their own chance to start
            // a sequence.
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// Falls back to the stock system font when the selected font yields no face. The result can still
// be null, and callers test for that before they use the metrics.
FontFace *DcFace(DcRec *dc) {
    FontFace *f = FontFaceFor(FontOf(dc->state.font));
    if (!f) f = FontFaceFor(FontOf(reinterpret_cast<HFONT>(StockObject(SYSTEM_FONT))));
    return f;
}

// Sums advances over the half-open range [from, to). A tab counts here as an ordinary glyph;
// ExpandedWidth is the variant that knows tab stops.
int TextWidth(FontFace *f, const std::vector<uint32_t> &cps, size_t from, size_t to) {
    int w = 0;
    for (size_t i = from; i < to; ++i) w += FontFaceGlyph(f, cps[i]).advance;
    return w;
}

// Glyph and decoration pixels of a line whose baseline starts at (x, base),
// device coordinates; advances from dx when given.
void LineCoverage(FontFace *f, const LOGFONT &lf, const std::vector<uint32_t> &cps, int x, int base,
                  const int *dx, std::vector<RegionSpan> *spans, int *widthOut) {
    // The pen moves in device pixels and ends at the right edge of the line, which the underline
    // and strikeout spans below use as their end.
    int pen = x;
    for (size_t i = 0; i < cps.size(); ++i) {
        const FontGlyph &g = FontFaceGlyph(f, cps[i]);
        // Each bitmap row becomes one span per run of non-zero bytes, with the end exclusive. A
        // row 0 1 1 0 1 gives [1, 3) and [4, 5), shifted by the pen and the glyph's left bearing.
        for (int gy = 0; gy < g.height; ++gy) {
            const uint8_t *row = g.bits.data() + (size_t)gy * g.width;
            // g.top counts upwards from the baseline to the first bitmap row, while y grows
            // downwards, hence the subtraction.
            int y = base - g.top + gy;
            int gx = 0;
            while (gx < g.width) {
                if (!row[gx]) {
                    ++gx;
                    continue;
                }
                int start = gx;
                while (gx < g.width && row[gx]) ++gx;
                spans->push_back(RegionSpan{y, pen + g.left + start, pen + g.left + gx});
            }
        }
        // dx is indexed by decoded code point, not by byte, so it needs one entry for each element
        // of cps.
        pen += dx ? dx[i] : g.advance;
    }
    int width = pen - x;
    if (lf.lfUnderline)
        for (int k = 0; k < f->underlineThickness; ++k)
            spans->push_back(RegionSpan{base + f->underlineOffset + k, x, pen});
    if (lf.lfStrikeOut)
        for (int k = 0; k < f->strikeThickness; ++k)
            spans->push_back(RegionSpan{base - f->strikeOffset + k, x, pen});
    if (widthOut) *widthOut = width;
}

// The glyphs of one line drawn at (x, y) = top-left of its cell in device
// coordinates, with an opaque cell when the DC's mode asks, clipped to
// clipOrNull (device coordinates).
void DrawLine(DcRec *dc, FontFace *f, const std::vector<uint32_t> &cps, int x, int y, const int *dx,
              const Region *clipOrNull, int underlineIndex) {
    FontRec *font = FontOf(dc->state.font);
    // Without a font record the zeroed LOGFONT simply means no underline and no strikeout.
    LOGFONT lf{};
    if (font) lf = font->lf;
    std::vector<RegionSpan> spans;
    int width = 0;
    int base = y + f->metrics.tmAscent;
    LineCoverage(f, lf, cps, x, base, dx, &spans, &width);
    // An index of -1, or one past the end, means that no character is marked. The mark is added to
    // the same spans as the glyphs, so it takes the text colour and the same clipping.
    if (underlineIndex >= 0 && (size_t)underlineIndex < cps.size()) {
        int ux = x + TextWidth(f, cps, 0, (size_t)underlineIndex);
        int uw = FontFaceGlyph(f, cps[underlineIndex]).advance;
        for (int k = 0; k < f->underlineThickness; ++k)
            spans.push_back(RegionSpan{base + f->underlineOffset + k, ux, ux + uw});
    }
    // The cell must be painted before the ink, or it would cover the glyphs. Its width is the pen
    // travel reported by LineCoverage, so custom advances widen or narrow the background too.
    if (dc->state.bkMode == OPAQUE) {
        Region cell = RegionFromRect(x, y, x + width, y + f->metrics.tmHeight);
        if (clipOrNull) cell = RegionCombine(cell, *clipOrNull, RegionOpAnd);
        DcPaintRegion(dc, cell, SolidSource(DcColourToPixel(dc, dc->state.bkColour)), 0xF0);
    }
    Region ink = RegionFromSpans(std::move(spans));
    if (clipOrNull) ink = RegionCombine(ink, *clipOrNull, RegionOpAnd);
    DcPaintRegion(dc, ink, SolidSource(DcColourToPixel(dc, dc->state.textColour)), 0xF0);
}

}  // namespace

// The LOGFONT is copied, so the caller's structure need not outlive the call. The last byte of the
// name is forced to zero because a caller may have filled the whole array.
HFONT CreateFontIndirect(const LOGFONT *lf) {
    if (!lf) return nullptr;
    FontRec *f = new FontRec();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    f->face = nullptr;
    return reinterpret_cast<HFONT>(GdiAdd(GdiKindFont, f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char *face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // The comparison comes before the narrowing cast: a flag of 256 would become 0 if it were cast
    // to BYTE directly, but gives 1 here.
    lf.lfItalic = (BYTE)(italic != 0);
    lf.lfUnderline = (BYTE)(underline != 0);
    lf.lfStrikeOut = (BYTE)(strikeOut != 0);
    lf.lfCharSet = (BYTE)charSet;
    lf.lfOutPrecision = (BYTE)outPrecision;
    lf.lfClipPrecision = (BYTE)clipPrecision;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied into a zeroed array, so a longer name is cut
    // and stays terminated.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out) return FALSE;
    FontFace *f = DcFace(dc);
    if (!f) return FALSE;
    *out = f->metrics;
    return TRUE;
}

// The two kinds of answer count differently. For a family name of 5 characters, a null buffer
// gives 6, terminator included; a buffer of 4 receives 3 characters and a terminator, and the
// answer is 3.
int GetTextFace(HDC h, int size, char *out) {
    DcRec *dc = DcOf(h);
    if (!dc) return 0;
    FontFace *f = DcFace(dc);
    if (!f) return 0;
    const std::string &name = f->match.family;
    if (!out) return (int)name.size() + 1;
    if (size <= 0) return 0;
    size_t n = std::min(name.size(), (size_t)size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
    return (int)n;
}

// Null text is accepted only with a count of 0. An empty text has width 0 but still the full line
// height. Neither the DC's mapping nor tab stops enter into the result.
BOOL GetTextExtentPoint32(HDC h, const char *text, int count, SIZE *out) {
    DcRec *dc = DcOf(h);
    if (!dc || !out || (!text && count)) return FALSE;
    FontFace *f = DcFace(dc);
    if (!f) return FALSE;
    std::vector<uint32_t> cps = DecodeText(text, count);
    out->cx = TextWidth(f, cps, 0, cps.size());
    out->cy = f->metrics.tmHeight;
    return TRUE;
}

BOOL TextOut(HDC h, int x, int y, const char *text, int count) {
    // A negative count travels as (UINT)-1, which ExtTextOut turns back into -1 so that DecodeText
    // measures the string itself.
    return ExtTextOut(h, x, y, 0, nullptr, text, count < 0 ? (UINT)-1 : (UINT)count, nullptr);
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT *r, const char *text, UINT count,
                const int *dx) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return FALSE;
    FontFace *f = DcFace(dc);
    if (!f) return FALSE;
    Region box;
    bool hasBox = r != nullptr;
    if (hasBox) {
        POINT a = DcLogicalToDevice(dc, r->left, r->top),
              b = DcLogicalToDevice(dc, r->right, r->bottom);
        // The rectangle is converted to device coordinates once and then serves both as the opaque
        // background and as the clip.
        box = RegionFromRect(a.x, a.y, b.x, b.y);
    }
    // This fill covers the whole rectangle whatever the background mode is, and has to come before
    // DrawLine so that the text lands on top.
    if (hasBox && (options & ETO_OPAQUE))
        DcPaintRegion(dc, box, SolidSource(DcColourToPixel(dc, dc->state.bkColour)), 0xF0);
    std::vector<uint32_t> cps = DecodeText(text, count == (UINT)-1 ? -1 : (int)count);
    int width = 0;
    // This must add up the same advances as LineCoverage, since alignment and the new current
    // position both depend on it.
    for (size_t i = 0; i < cps.size(); ++i) width += dx ? dx[i] : FontFaceGlyph(f, cps[i]).advance;
    UINT align = dc->state.textAlign;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the DC's current
    // position.
    if (align & TA_UPDATECP) {
        x = dc->state.current.x;
        y = dc->state.current.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole instead
    // of testing single bits. A centred text 50 wide at x = 100 starts at 75.
    switch (align & TA_CENTER) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
    }
    int top = y;
    // TA_BASELINE likewise contains the bit of TA_BOTTOM. DrawLine expects the top of the cell, so
    // y is moved up by the ascent or by the full height.
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - f->metrics.tmAscent; break;
    case TA_BOTTOM: top = y - f->metrics.tmHeight; break;
    default: break;
    }
    // The current position moves to the far end of the text: right for left-aligned text, left for
    // right-aligned text. Centred text leaves it alone.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT)
            dc->state.current.x = x + width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            dc->state.current.x = x - width;
    }
    POINT d = DcLogicalToDevice(dc, left, top);
    DrawLine(dc, f, cps, d.x, d.y, dx, hasBox && (options & ETO_CLIPPED) ? &box : nullptr, -1);
    return TRUE;
}

namespace {

// One laid-out line of DrawText. The underline index counts from the start of this line, and the
// width has tabs expanded when the format asks for it.
struct TextLine {
    std::vector<uint32_t> cps;
    int underline = -1;  // index of the character a '&' prefix marks
    int width = 0;
};

// Removes '&' prefixes: "&x" marks x, "&&" is a plain '&'.
void StripPrefixes(std::vector<uint32_t> *cps, int *underline) {
    std::vector<uint32_t> out;
    *underline = -1;
    for (size_t i = 0; i < cps->size(); ++i) {
        uint32_t c = (*cps)[i];
        if (c == '&' && i + 1 < cps->size()) {
            ++i;
            // The index refers to the stripped text, so it is taken before the character is
            // appended. With several prefixes the last one wins: "a&b&c" becomes "abc" with index
            // 2.
            if ((*cps)[i] != '&') *underline = (int)out.size();
            out.push_back((*cps)[i]);
            continue;
        }
        if (c == '&') continue;  // a trailing lone prefix
        out.push_back(c);
    }
    *cps = std::move(out);
}

int ExpandedWidth(FontFace *f, const std::vector<uint32_t> &cps, size_t from, size_t to,
                  bool tabs) {
    int w = 0;
    // Stops lie 8 average characters apart, counted from the start of the measured range. The
    // fallback to 1 keeps the division below from dividing by zero.
    int tab = 8 * (f->metrics.tmAveCharWidth > 0 ? f->metrics.tmAveCharWidth : 1);
    for (size_t i = from; i < to; ++i) {
        // A tab always moves on, even from exactly on a stop. With stops every 56 pixels, both 56
        // and 60 go to 112.
        if (tabs && cps[i] == '\t')
            w = (w / tab + 1) * tab;
        else
            w += FontFaceGlyph(f, cps[i]).advance;
    }
    return w;
}

// Splits a paragraph at blanks so that each line fits the width; a word
// wider than the box keeps a line of its own. Answers [begin, end) ranges;
// the blanks at a break belong to no line.
std::vector<std::pair<size_t, size_t>> WrapParagraph(FontFace *f, const std::vector<uint32_t> &para,
                                                     int maxWidth, bool tabs) {
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t start = 0, n = para.size();
    // Each pass yields one line. With characters 10 wide and a limit of 50, "aa bb cc" gives [0,
    // 5) and then [6, 8). An empty paragraph yields one empty range, so blank lines keep their
    // height.
    while (true) {
        size_t i = start, lastFit = start;
        bool any = false;
        while (i < n) {
            size_t wordEnd = i;
            while (wordEnd < n && para[wordEnd] != ' ') ++wordEnd;
            // Measured from the line's start rather than word by word, so that inner blanks count
            // and tabs reach the right stops.
            int w = ExpandedWidth(f, para, start, wordEnd, tabs);
            // The first word is accepted whatever its width; without that, a word too wide for the
            // box would be left for the next line for ever.
            if (any && w > maxWidth) break;
            any = true;
            lastFit = wordEnd;
            i = wordEnd;
            while (i < n && para[i] == ' ') ++i;
            if (w > maxWidth) break;
        }
        size_t end = any ? lastFit : n;
        ranges.emplace_back(start, end);
        start = end;
        while (start < n && para[start] == ' ') ++start;
        if (start >= n) break;
    }
    return ranges;
}

}  // namespace

int DrawText(HDC h, const char *text, int count, RECT *r, UINT format) {
    DcRec *dc = DcOf(h);
    if (!dc || !r || (!text && count)) return 0;
    FontFace *f = DcFace(dc);
    if (!f) return 0;
    std::vector<uint32_t> all = DecodeText(text, count);
    bool single = format & DT_SINGLELINE;
    bool tabs = format & DT_EXPANDTABS;
    int boxWidth = r->right - r->left;

    // Paragraphs at line ends (CR LF, LF or CR), unless on one line.
    std::vector<std::vector<uint32_t>> paragraphs(1);
    // The list starts with one paragraph, so an empty text still gives one line, and a text ending
    // in a line end gives an empty last line.
    for (size_t i = 0; i < all.size(); ++i) {
        uint32_t c = all[i];
        if (!single && (c == '\r' || c == '\n')) {
            if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
            paragraphs.emplace_back();
            continue;
        }
        // On a single line the line ends vanish without leaving a blank: "a", LF, "b" is shown as
        // "ab".
        if (single && (c == '\r' || c == '\n')) continue;
        paragraphs.back().push_back(c);
    }

    std::vector<TextLine> lines;
    for (std::vector<uint32_t> &para : paragraphs) {
        int underline = -1;
        // Prefixes go before wrapping, so that they take no width and the ranges index the
        // stripped text.
        if (!(format & DT_NOPREFIX)) StripPrefixes(&para, &underline);
        std::vector<std::pair<size_t, size_t>> ranges;
        if ((format & DT_WORDBREAK) && !single)
            ranges = WrapParagraph(f, para, boxWidth, tabs);
        else
            ranges.emplace_back(0, para.size());
        for (const auto &range : ranges) {
            TextLine line;
            line.cps.assign(para.begin() + range.first, para.begin() + range.second);
            // Only the line that holds the marked character gets the mark, rebased to that line.
            // An index of -1 never passes, because ranges start at 0 or later.
            if (underline >= (int)range.first && underline < (int)range.second &&
                !(format & DT_HIDEPREFIX))
                line.underline = underline - (int)range.first;
            line.width = ExpandedWidth(f, line.cps, 0, line.cps.size(), tabs);
            lines.push_back(std::move(line));
        }
    }

    int lineHeight = f->metrics.tmHeight;
    int total = lineHeight * (int)lines.size();
    int widest = 0;
    for (const TextLine &l : lines) widest = std::max(widest, l.width);
    // Measuring draws nothing and changes only the right and bottom edges. Wrapping has already
    // used the width the rectangle came in with.
    if (format & DT_CALCRECT) {
        r->right = r->left + widest;
        r->bottom = r->top + total;
        return total;
    }

    int top = r->top;
    if (single && (format & DT_VCENTER))
        top = r->top + (r->bottom - r->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = r->bottom - lineHeight;

    Region clip;
    const Region *clipOrNull = nullptr;
    if (!(format & DT_NOCLIP)) {
        POINT a = DcLogicalToDevice(dc, r->left, r->top),
              b = DcLogicalToDevice(dc, r->right, r->bottom);
        clip = RegionFromRect(a.x, a.y, b.x, b.y);
        clipOrNull = &clip;
    }
    int y = top;
    for (const TextLine &line : lines) {
        int x = r->left;
        // DT_CENTER wins when DT_RIGHT is set as well. A line wider than the box gets a start left
        // of it, and the clip then cuts both sides.
        if (format & DT_CENTER)
            x = r->left + (boxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = r->right - line.width;
        std::vector<int> advances;
        const int *dx = nullptr;
        if (tabs) {
            // Tabs become advances that reach the next stop.
            int tab = 8 * (f->metrics.tmAveCharWidth > 0 ? f->metrics.tmAveCharWidth : 1);
            int pen = 0;
            for (uint32_t c : line.cps) {
                // The stops must follow the same formula as ExpandedWidth, or the drawn line would
                // not match the width it was aligned by.
                int next = c == '\t' ? (pen / tab + 1) * tab : pen + FontFaceGlyph(f, c).advance;
                advances.push_back(next - pen);
                pen = next;
            }
            // The pointer borrows from advances, which lives until the end of this pass and so
            // outlasts the DrawLine call.
            dx = advances.data();
        }
        POINT d = DcLogicalToDevice(dc, x, y);
        DrawLine(dc, f, line.cps, d.x, d.y, dx, clipOrNull, line.underline);
        y += lineHeight;
    }
    // For these placements the answer is the distance from the rectangle's top to the line's
    // bottom: 12 + 16 = 28 in the centred example above.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top + lineHeight - r->top;
    return total;
}
