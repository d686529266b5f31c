/*
 * Turns page rasters into the pages of a PDF, with cairo's output streamed into a stdio file. A
 * record is created once, given its pages in order, and ended by either PrintPdfFinish or
 * PrintPdfAbandon, both of which free it. Cairo calls WriteToFile with the record whenever it has
 * output, up to the finish of the surface, so record and file must outlive the surface. A failed
 * write is remembered in the record and makes the later steps report failure.
 */
#include "platform/print_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

struct PrintPdf {
    FILE *file;
    // Once set it is never cleared, so one lost write spoils the whole document.
    bool writeFailed;
    cairo_surface_t *surface;
    double widthPt;
    double heightPt;
};

namespace {

cairo_status_t WriteToFile(void *closure, const unsigned char *data, unsigned int length) {
    auto *pdf = static_cast<PrintPdf *>(closure);
    if (fwrite(data, 1, length, pdf->file) != length) {
        pdf->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PrintPdf *PrintPdfCreate(const std::string &path, double widthPt, double heightPt) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    // The record has to exist before the surface, as its address is the closure cairo passes to
    // WriteToFile.
    auto *pdf = new PrintPdf{f, false, nullptr, widthPt, heightPt};
    pdf->surface = cairo_pdf_surface_create_for_stream(WriteToFile, pdf, widthPt, heightPt);
    // Cairo answers a failure with a surface in an error state, not with null, so the status must
    // be asked.
    if (cairo_surface_status(pdf->surface) != CAIRO_STATUS_SUCCESS) {
        PrintPdfAbandon(pdf);
        return nullptr;
    }
    return pdf;
}

bool PrintPdfAddPage(PrintPdf *pdf, const Surface *page) {
    if (!pdf || !page || page->bitsPerPixel != 32 || page->width <= 0 || page->height <= 0)
        return false;
    // The page's pixels are blue, green, red, 0 in memory: cairo's RGB24 on
    // a little-endian machine; only the row stride may differ.
    cairo_surface_t *image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, page->width, page->height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    unsigned char *dst = cairo_image_surface_get_data(image);
    int dstStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < page->height; y++) {
        const uint8_t *src = SurfaceRow(page, y);
        unsigned char *row = dst + (size_t)y * (size_t)dstStride;
        for (int x = 0; x < page->width; x++) {
            uint32_t b = src[4 * x], g = src[4 * x + 1], r = src[4 * x + 2];
            // Bytes 0x10, 0x20, 0x30 in memory give the pixel 0x302010.
            uint32_t pixel = r << 16 | g << 8 | b;
            memcpy(row + 4 * x, &pixel, 4);
        }
    }
    // Cairo has to be told that its pixels were changed directly.
    cairo_surface_mark_dirty(image);

    cairo_t *cr = cairo_create(pdf->surface);
    // Maps pixels to points: 2400 pixels across a 600-point page scale by 0.25.
    cairo_scale(cr, pdf->widthPt / page->width, pdf->heightPt / page->height);
    cairo_set_source_surface(cr, image, 0, 0);
    // Dots stay dots: no smoothing between them when a reader scales.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && !pdf->writeFailed;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok;
}

bool PrintPdfFinish(PrintPdf *pdf) {
    if (!pdf) return false;
    // Finishing sends the remaining output through WriteToFile, so it must come before the flush
    // and the close.
    cairo_surface_finish(pdf->surface);
    bool ok = cairo_surface_status(pdf->surface) == CAIRO_STATUS_SUCCESS && !pdf->writeFailed;
    cairo_surface_destroy(pdf->surface);
    pdf->surface = nullptr;
    // Failures from here on only clear ok; the file is still closed and the record freed.
    if (fflush(pdf->file) != 0 || fsync(fileno(pdf->file)) != 0) ok = false;
    if (fclose(pdf->file) != 0) ok = false;
    pdf->file = nullptr;
    delete pdf;
    return ok;
}

void PrintPdfAbandon(PrintPdf *pdf) {
    if (!pdf) return;
    if (pdf->surface) {
        // This can still write, so the file is closed only afterwards.
        cairo_surface_finish(pdf->surface);
        cairo_surface_destroy(pdf->surface);
    }
    if (pdf->file) fclose(pdf->file);
    delete pdf;
}
