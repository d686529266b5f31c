// The 2-D graphics interface: device contexts, pens, brushes, fonts,
// bitmaps, regions, palettes, text, system colours and metrics, cursors.
//
// Every figure is aliased with fixed pixel rules: fills, inversions and clips
// are half-open (right and bottom lie outside), rectangle and ellipse outlines
// lie inside their box, a line omits its end point. Drawing the same figure
// twice with an inverting mode therefore restores the pixels exactly.
//
// Record layouts that files and the clipboard depend on (the bitmap headers,
// colour table entries) and the raster capability bits shown to the user
// follow the classic interface; every other value is ours.
#ifndef TESMAR_PLATFORM_GDI_H
#define TESMAR_PLATFORM_GDI_H

#include "platform/win_types.h"

// ---------------------------------------------------------------- records

// Bitmap headers: little-endian on disk, field by field; these in-memory
// layouts match the packed DIB that the clipboard carries.
struct BITMAPINFOHEADER {
    DWORD biSize;  // 40
    LONG biWidth;
    LONG biHeight;  // > 0: rows bottom-up; < 0: top-down
    WORD biPlanes;
    WORD biBitCount;  // 1, 8 or 24 here
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table runs on past the record
};

// 14 bytes on disk; the DWORD fields sit at offsets 2 and 10.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;  // 'B' | 'M' << 8
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER) == 40, "bitmap info header layout");
static_assert(sizeof(RGBQUAD) == 4, "colour table entry layout");
static_assert(sizeof(BITMAPFILEHEADER) == 14, "bitmap file header layout");

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3

// Colour table of a DIB: RGB quads, or 16-bit indexes into the palette
// selected in the DC at the time of the call.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// What GetObject tells about a bitmap.
struct BITMAP {
    LONG bmType;  // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;  // bytes per row in the device format, even
    WORD bmPlanes;
    WORD bmBitsPixel;  // 1, 8 or 32
    void *bmBits;      // always null: device bitmaps are not addressable
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // runs on past the record
};

// Palette entry flags.
#define PC_RESERVED 0x01    // the entry gets a system slot of its own and may be animated
#define PC_EXPLICIT 0x02    // the low word of the entry names a system palette index
#define PC_NOCOLLAPSE 0x04  // a free system slot of its own, never shared with an equal colour

#define LF_FACESIZE 32

struct LOGFONT {
    LONG lfHeight;  // < 0: character height (em) in pixels; > 0: cell height; 0: default
    LONG lfWidth;   // 0: natural width
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;  // 0 or 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    LONG tmHeight;  // ascent + descent: the cell
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;  // cell height less character (em) height
    LONG tmExternalLeading;
    LONG tmAveCharWidth;  // the font's own average width (dialog units use it)
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    char tmFirstChar;
    char tmLastChar;
    char tmDefaultChar;
    char tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0

#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bit 0 is set for a VARIABLE pitch font (the classic
// inverted sense).
#define TMPF_FIXED_PITCH 0x01

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // monochrome; 1 keeps the screen (AND mask)
    HBITMAP hbmColor;  // drawn where the mask is 0
};

// ---------------------------------------------------------------- values

// Colour references beside RGB(): an entry of the selected logical palette,
// or the nearest colour of that palette.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) ((COLORREF)(0x02000000u | RGB(r, g, b)))
#define CLR_INVALID 0xFFFFFFFFu

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment: horizontal and vertical parts are or-ed.
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1
#define TA_NOUPDATECP 0
#define GDI_ERROR 0xFFFFFFFFu

// Binary raster operations of pens (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations: bits 16..23 hold the result for each of the
// eight combinations of pattern (bit 2), source (bit 1) and destination
// (bit 0) bits; the low word is unused here.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Stretching modes; every mode samples nearest pixels (COLORONCOLOR), so
// stretched pictures are the same bytes everywhere.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1  // 192
#define GRAY_BRUSH 2    // 128
#define DKGRAY_BRUSH 3  // 64
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Object kinds (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Region results and combinations.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// CreateDIBitmap: initialise the bitmap from the given bits.
#define CBM_INIT 0x04

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_HIDEPREFIX 0x00100000

// GetDeviceCaps indexes.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4  // millimetres
#define VERTSIZE 6
#define HORZRES 8  // pixels
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define TEXTCAPS 34
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

// TECHNOLOGY answers.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// RASTERCAPS bits.
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// TEXTCAPS bits (ours: what this text output can do).
#define TC_OP_CHARACTER 0x0001
#define TC_CP_STROKE 0x0004
#define TC_IA_ABLE 0x0400  // italics
#define TC_UA_ABLE 0x0800  // underline
#define TC_SO_ABLE 0x1000  // strike-out
#define TC_RA_ABLE 0x2000  // raster fonts

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_COUNT 25

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CMOUSEBUTTONS 43
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_COUNT 70

// System cursors for LoadCursor with a null instance.
#define IDC_ARROW ((const char *)(uintptr_t)32512)
#define IDC_IBEAM ((const char *)(uintptr_t)32513)
#define IDC_WAIT ((const char *)(uintptr_t)32514)
#define IDC_CROSS ((const char *)(uintptr_t)32515)
#define IDC_UPARROW ((const char *)(uintptr_t)32516)
#define IDC_SIZENWSE ((const char *)(uintptr_t)32642)
#define IDC_SIZENESW ((const char *)(uintptr_t)32643)
#define IDC_SIZEWE ((const char *)(uintptr_t)32644)
#define IDC_SIZENS ((const char *)(uintptr_t)32645)
#define IDC_SIZEALL ((const char *)(uintptr_t)32646)
#define IDC_NO ((const char *)(uintptr_t)32648)
#define IDC_HAND ((const char *)(uintptr_t)32649)

// ---------------------------------------------------------------- rectangles

BOOL SetRect(RECT *r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT *r);
BOOL CopyRect(RECT *dst, const RECT *src);
BOOL IsRectEmpty(const RECT *r);  // right <= left or bottom <= top
BOOL EqualRect(const RECT *a, const RECT *b);
BOOL PtInRect(const RECT *r, POINT p);  // half-open
BOOL OffsetRect(RECT *r, int dx, int dy);
BOOL InflateRect(RECT *r, int dx, int dy);
// Empty results are set to (0,0,0,0) and answer FALSE.
BOOL IntersectRect(RECT *out, const RECT *a, const RECT *b);
BOOL UnionRect(RECT *out, const RECT *a, const RECT *b);
BOOL SubtractRect(RECT *out, const RECT *a, const RECT *b);

// ---------------------------------------------------------------- DCs

// A memory DC compatible with the given DC (null: the screen); it starts
// with a 1 x 1 monochrome bitmap selected.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Shows on the screen at once what has been drawn so far. Drawing reaches
// the screen when the program next waits for messages; a handler that
// draws and then waits without them (an animation preview holding each
// pose) calls this first.
BOOL GdiFlush();
// Pushes the whole drawing state; RestoreDC(dc, -1) pops the last one,
// RestoreDC(dc, n) returns to the state SaveDC answered n for.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// Answers the object that was selected; for a region, the region kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Stock objects and objects selected into a DC are not deleted (FALSE).
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
// Fills a BITMAP, a LOGFONT or (for a palette) a WORD entry count; with a
// null out answers the size needed.
int GetObject(HGDIOBJ obj, int size, void *out);
DWORD GetObjectType(HGDIOBJ obj);

// Every specific handle converts to an object handle for the calls above.
inline HGDIOBJ SelectObject(HDC dc, HPEN h) {
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(h));
}
inline HGDIOBJ SelectObject(HDC dc, HBRUSH h) {
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(h));
}
inline HGDIOBJ SelectObject(HDC dc, HFONT h) {
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(h));
}
inline HGDIOBJ SelectObject(HDC dc, HBITMAP h) {
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(h));
}
inline HGDIOBJ SelectObject(HDC dc, HRGN h) {
    return SelectObject(dc, reinterpret_cast<HGDIOBJ>(h));
}
inline BOOL DeleteObject(HPEN h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline BOOL DeleteObject(HBRUSH h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline BOOL DeleteObject(HFONT h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline BOOL DeleteObject(HBITMAP h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline BOOL DeleteObject(HRGN h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline BOOL DeleteObject(HPALETTE h) { return DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
inline int GetObject(HBITMAP h, int size, void *out) {
    return GetObject(reinterpret_cast<HGDIOBJ>(h), size, out);
}
inline int GetObject(HFONT h, int size, void *out) {
    return GetObject(reinterpret_cast<HGDIOBJ>(h), size, out);
}
inline int GetObject(HPALETTE h, int size, void *out) {
    return GetObject(reinterpret_cast<HGDIOBJ>(h), size, out);
}

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// Logical (0,0) lands at device (viewport origin - window origin).
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT *old);
BOOL GetViewportOrgEx(HDC dc, POINT *out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT *old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT *old);
BOOL GetWindowOrgEx(HDC dc, POINT *out);
BOOL LPtoDP(HDC dc, POINT *pts, int count);
BOOL DPtoLP(HDC dc, POINT *pts, int count);

int GetDeviceCaps(HDC dc, int index);

// ---------------------------------------------------------------- objects

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// An 8 x 8 pattern from the top-left of the bitmap: a monochrome bitmap's 0
// bits take the DC's text colour and 1 bits its background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH GetSysColorBrush(int index);  // stock: never deleted

// ---------------------------------------------------------------- drawing

BOOL MoveToEx(HDC dc, int x, int y, POINT *old);
BOOL GetCurrentPositionEx(HDC dc, POINT *out);
BOOL LineTo(HDC dc, int x, int y);  // the end point is not drawn
BOOL Polyline(HDC dc, const POINT *pts, int count);
BOOL Polygon(HDC dc, const POINT *pts, int count);  // even-odd fill, then outline
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT *r, HBRUSH brush);
int FrameRect(HDC dc, const RECT *r, HBRUSH brush);  // one pixel inside r
BOOL InvertRect(HDC dc, const RECT *r);
// A dotted frame drawn by inversion, so a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT *r);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface or clip
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);

// ---------------------------------------------------------------- bitmaps

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
// Monochrome (1 plane, 1 bit) or screen-depth bitmaps; bits are rows of
// 16-bit aligned bytes, most significant bit leftmost, top row first.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void *bits);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage);
// Reads rows [start, start+lines) (counted from the bottom for a bottom-up
// header) into bits in the format the header asks (1, 8 or 24 bits); a null
// bits pointer only fills the header (and the colour table) in. Answers the
// number of rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bm, UINT start, UINT lines, void *bits, BITMAPINFO *info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bm, UINT start, UINT lines, const void *bits, const BITMAPINFO *info,
              UINT usage);
// Answers the number of scan lines drawn (the source height), 0 on failure.
int StretchDIBits(HDC dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void *bits, const BITMAPINFO *info,
                      UINT usage);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
// Negative widths or heights mirror.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);

HICON CreateIconIndirect(const ICONINFO *info);  // copies both bitmaps
BOOL GetIconInfo(HICON icon, ICONINFO *out);     // fresh copies the caller deletes
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---------------------------------------------------------------- regions

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT *r);
// The pixels whose centres lie inside the ellipse inscribed in the box.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT *r);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT *out);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT *r);
BOOL EqualRgn(HRGN a, HRGN b);
// The region is in device coordinates of the DC and is copied; null
// removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT *out);  // logical coordinates

// ---------------------------------------------------------------- text

HFONT CreateFontIndirect(const LOGFONT *lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char *face);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC *out);
int GetTextFace(HDC dc, int size, char *out);  // the face that the font was matched to
BOOL GetTextExtentPoint32(HDC dc, const char *text, int count, SIZE *out);
BOOL TextOut(HDC dc, int x, int y, const char *text, int count);
// count < 0 in TextOut/ExtTextOut/DrawText means "up to the terminating nul".
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *r, const char *text, UINT count,
                const int *dx);
// Answers the height of the text drawn; with DT_CALCRECT draws nothing and
// sets r's right and bottom to fit the text.
int DrawText(HDC dc, const char *text, int count, RECT *r, UINT format);

// ---------------------------------------------------------------- palettes

HPALETTE CreatePalette(const LOGPALETTE *lp);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
// Maps the DC's palette into the system palette (an 8-bit screen only);
// answers the number of entries that took new system slots.
UINT RealizePalette(HDC dc);
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *entries);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY *out);
COLORREF GetNearestColor(HDC dc, COLORREF c);
BOOL UnrealizeObject(HGDIOBJ obj);

// ---------------------------------------------------------------- system

DWORD GetSysColor(int index);
int GetSystemMetrics(int index);

// ---------------------------------------------------------------- cursors

// Only the system cursors exist; instance must be null.
HCURSOR LoadCursor(HINSTANCE instance, const char *name);
HCURSOR SetCursor(HCURSOR cursor);  // answers the previous one
HCURSOR GetCursor();
int ShowCursor(BOOL show);  // the display count: the cursor shows while it is >= 0

#endif
