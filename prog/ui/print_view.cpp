/*
 * Prints one view by measuring first and drawing afterwards. PrintViewCommand gets a printer DC
 * from the print dialog, and PrintViewDocument wraps the document and page calls around PrintView.
 * There PrintPageOf reads the device's measures and PrintLayoutMake turns them into rectangles by
 * arithmetic alone, without a DC. Anything that does not fit is left zero in the layout, and
 * PrintView takes such an empty span as the sign to skip that part.
 */
#include "ui/print_view.h"

#include <cstring>

#include "core/error_box.h"
#include "core/float_to_int.h"
#include "imaging/annotation_draw.h"
#include "imaging/axes_draw.h"
#include "pixmap.h"
#include "platform/commdlg.h"
#include "platform/printer.h"
#include "scene/print_options.h"
#include "view.h"
#include "volume.h"

namespace {

int Mm(const PrintPage &page, float length) { return FloatToInt32Sat(page.PixelsPerMm * length); }

// The texts of the page in the size a printer gives its own default font:
// 10 points at the page's resolution.
HFONT PageFontCreate(HDC dc) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    // A negative height asks for the character height without the internal leading. Adding 36,
    // half of 72, rounds to nearest: at 300 dots per inch 3036 / 72 gives 42, where 3000 / 72
    // would be cut to 41.
    lf.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * 10 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Copies one character less than the field holds, so the zero left by memset ends the name.
    std::strncpy(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// An image not rendered yet prints black, as the window shows it.
void ImageDraw(HDC dc, const View *view, const PrintLayout &layout) {
    const Pixmap *pixmap = view->Pixmap;
    const RECT &r = layout.Image;
    if (view->RenderFlags & ImageInvalid) {
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    // Stretches the whole bitmap over the image rectangle. PrintView has already checked that the
    // pixmap and its image exist.
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, pixmap->Width,
                  pixmap->Height, pixmap->Image->Bits,
                  reinterpret_cast<const BITMAPINFO *>(pixmap->Image->Header), DIB_RGB_COLORS,
                  SRCCOPY);
}

void FrameDraw(HDC dc, const RECT &r) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Rectangle also fills its inside; the null brush keeps it from covering the image printed
    // before.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void TitleDraw(HDC dc, const View *view, const RECT &image) {
    const char *name = view->Volume && view->Volume->Name ? view->Volume->Name : "";
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    // With TA_BOTTOM the y given is the lower edge of the text, so the name ends 2 pixels above
    // the image, in the space PrintLayoutMake set aside for it.
    TextOut(dc, (image.left + image.right) / 2, image.top - 2, name, (int)std::strlen(name));
    SetTextAlign(dc, oldAlign);
}

}  // namespace

PrintPage PrintPageOf(HDC dc) {
    PrintPage page;
    page.Width = GetDeviceCaps(dc, HORZRES);
    page.Height = GetDeviceCaps(dc, VERTRES);
    int mm = GetDeviceCaps(dc, VERTSIZE);
    // A device that reports no height in millimetres gets 0. Lengths in millimetres then come out
    // 0, and the legends get no height and are skipped.
    page.PixelsPerMm = mm > 0 ? (float)page.Height / (float)mm : 0.0f;
    page.Title = PrintOptionIsSet(PrintTitle);
    page.Legend = PrintOptionIsSet(PrintLegend);
    return page;
}

// Worked through for a page of 4800 x 6600 at 20 pixels per mm, with title and legend: 200 pixels
// go to the title and 1600 to the legend, leaving h = 4800. A 640 x 480 image has sx = 7.5 and sy
// = 10, so it takes the full width and is 3600 high. It is centred at y0 = 600 and moved down by
// the title to 800, which gives the rectangle 0, 800, 4800, 4400.
PrintLayout PrintLayoutMake(const PrintPage &page, int iw, int ih, int windowWidth,
                            int windowHeight) {
    PrintLayout l;
    std::memset(&l, 0, sizeof l);
    const int titleSpace = page.Title ? Mm(page, 10.0f) : 0;
    const int h = page.Height - titleSpace - (page.Legend ? Mm(page, 80.0f) : 0);
    if (iw > 0 && ih > 0 && h > 0 && page.Width > 0) {
        const float sy = (float)h / (float)ih, sx = (float)page.Width / (float)iw;
        int x0, y0, w, imageHeight;
        // The smaller scale decides, so the image keeps its proportions and fits both ways; the
        // spare room is halved in the other direction.
        if (sy > sx) {
            x0 = 0;
            w = page.Width;
            imageHeight = FloatToInt32Sat(sx * (float)ih);
            y0 = (h - imageHeight) / 2;
        } else {
            y0 = 0;
            imageHeight = h;
            w = FloatToInt32Sat(sy * (float)iw);
            x0 = (page.Width - w) / 2;
        }
        y0 += titleSpace;
        if (w > 0 && imageHeight > 0) l.Image = RECT{x0, y0, x0 + w, y0 + imageHeight};
        if (windowWidth > 0 && windowHeight > 0) {
            const float a = (float)w / (float)windowWidth,
                        b = (float)imageHeight / (float)windowHeight;
            // Taken from the window's size, which need not equal the rendered size. Without a
            // window size it stays 0, and PrintView then draws no overlays.
            l.OverlayScale = a < b ? a : b;
        }
    }
    if (!page.Legend) return l;
    // The bars take the left two thirds of the page and the orientation box the right third. On
    // the 4800 wide page q = 3200, and the bars run from 400 to 2800.
    const int q = (2 * page.Width) / 3;
    l.BarLeft = (2 * page.Width) / 24;
    l.BarRight = (q * 7) / 8;
    // Continuing the example, base = 6400, so the colour bar lies from 5800 to 6100 and the
    // opacity curve 600 higher, from 5200 to 5500.
    const float base = (float)(page.Height - titleSpace);
    l.ColorTop = FloatToInt32Sat(base + page.PixelsPerMm * -30.0f);
    l.ColorBottom = FloatToInt32Sat(base + page.PixelsPerMm * -15.0f);
    const int up = Mm(page, 30.0f);
    l.AlphaTop = l.ColorTop - up;
    l.AlphaBottom = l.ColorBottom - up;
    // The box is a square as high as both bars together, centred in the right third: hb = 900 and
    // r = 1600 put it at 3550 to 4450. If the third is narrower than that height, its width r
    // becomes the side instead.
    const int top = l.AlphaTop, hb = l.ColorBottom - l.AlphaTop, r = q / 2;
    RECT box = hb < r ? RECT{q + (r - hb) / 2, top, q + (r - hb) / 2 + hb, l.ColorBottom}
                      : RECT{q, top, q + r, top + r};
    if (box.right > box.left && box.bottom > box.top) l.AxesBox = box;
    return l;
}

void PrintView(HDC dc, View *view) {
    if (!dc || !view || !view->Pixmap || !view->Pixmap->Image) return;
    const PrintPage page = PrintPageOf(dc);
    const PrintLayout layout = PrintLayoutMake(page, view->Pixmap->Width, view->Pixmap->Height,
                                               view->WindowWidth, view->WindowHeight);
    // The axes rebuild a stale matrix of the transform they project with:
    // they draw from a copy, so the view comes out as it went in.
    View copy = *view;
    // Saved before the font, colour and background mode are set, so that one RestoreDC undoes them
    // all.
    const int saved = SaveDC(dc);
    HFONT font = PageFontCreate(dc);
    if (font) SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    const RECT &image = layout.Image;
    if (image.right > image.left) {
        ImageDraw(dc, view, layout);
        if (layout.OverlayScale > 0.0f && !(view->RenderFlags & ImageInvalid)) {
            OverlayDrawAnnotations(dc, &copy, layout.OverlayScale, image.left, image.top);
            OverlayDrawAxes(dc, &copy, layout.OverlayScale, image.left, image.top);
        }
        // Drawn after the image and overlays, so its line stays on top of them.
        FrameDraw(dc, image);
        if (page.Title) TitleDraw(dc, view, image);
    }
    if (page.Legend && layout.BarRight > layout.BarLeft) {
        if (layout.ColorBottom > layout.ColorTop) {
            PrintColorBar(dc, view, layout);
            PrintAlphaCurve(dc, view, layout);
        }
        if (layout.AxesBox.right > layout.AxesBox.left) PrintOrientationBox(dc, view, layout);
    }
    // Must come before DeleteObject: restoring puts the old font back, and a font still selected
    // into a DC must not be deleted.
    RestoreDC(dc, saved);
    if (font) DeleteObject(font);
}

bool PrintViewDocument(HDC dc, View *view) {
    if (!dc || !view) return false;
    const char *name = view->Volume && view->Volume->Name ? view->Volume->Name : "";
    DOCINFO info = {sizeof(DOCINFO), name, nullptr, nullptr, 0};
    // A failed StartDoc has opened no document, so there is nothing to abort; from here on a
    // failure has to call AbortDoc.
    if (StartDoc(dc, &info) <= 0) return false;
    if (StartPage(dc) <= 0) {
        AbortDoc(dc);
        return false;
    }
    PrintView(dc, view);
    // A failed EndPage or EndDoc has abandoned the document already.
    if (EndPage(dc) <= 0) {
        AbortDoc(dc);
        return false;
    }
    return EndDoc(dc) > 0;
}

void PrintViewCommand(HWND window, View *view) {
    if (!view) return;
    PRINTDLG pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = window;
    // PD_RETURNDC makes the dialog create the printer DC, which then belongs to this function and
    // is deleted below.
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    // Cancel and a dialog that fails both end here without a message.
    if (!PrintDlg(&pd) || !pd.hDC) return;
    bool printed = PrintViewDocument(pd.hDC, view);
    DeleteDC(pd.hDC);
    if (!printed) ErrorBox("The view could not be printed.", "Print");
}
