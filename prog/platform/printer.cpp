/*
 * Turns drawing on a printer DC into a PDF that ends at a chosen path or goes to the print
 * service. PrinterDcCreate ties a white page surface to a new DC and stores a record for it in
 * g_jobs; calls that take a DC find the record through JobOf, which first releases those of DCs
 * that are gone. StartDoc opens a PDF under a temporary name, StartPage and EndPage clear the one
 * surface and add it as a page, and EndDoc renames or spools the result. EndDocument then resets
 * the record, so the same DC can carry another document.
 */
#include "platform/printer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "platform/dc_internal.h"
#include "platform/print_pdf.h"
#include "platform/print_spool.h"

namespace {

struct PrintJob {
    PrinterSetup setup;
    // Owned by the job, not by the DC that draws on it; FreeJob releases it.
    Surface *page = nullptr;
    bool inDoc = false;
    bool inPage = false;
    int pages = 0;
    std::string title;
    std::string destination;  // the PDF file the document ends in ("" when spooled)
    std::string tempPath;     // where it is written until it is complete
    // Set only while a document is open. Whoever finishes or abandons it must also null it, or
    // FreeJob would abandon it a second time.
    PrintPdf *pdf = nullptr;
};

void FreeJob(PrintJob *job) {
    if (job->pdf) PrintPdfAbandon(job->pdf);
    if (!job->tempPath.empty()) unlink(job->tempPath.c_str());
    SurfaceFree(job->page);
    delete job;
}

// The jobs still held at exit go with the program (and an unfinished
// document's temporary file with them).
struct JobTable : std::map<HDC, PrintJob *> {
    // This body runs before the base map is destroyed, so the entries can still be walked.
    ~JobTable() {
        for (auto &entry : *this) FreeJob(entry.second);
    }
};

JobTable g_jobs;
int g_nextJobNumber = 1;

// DeleteDC gives no notice: a job whose DC has gone is released here.
void ReleaseDeletedJobs() {
    for (auto it = g_jobs.begin(); it != g_jobs.end();) {
        if (!DcSurface(it->first)) {
            FreeJob(it->second);
            // erase answers the next entry; stepping the erased iterator instead would be
            // undefined.
            it = g_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

PrintJob *JobOf(HDC dc) {
    ReleaseDeletedJobs();
    auto it = g_jobs.find(dc);
    return it == g_jobs.end() ? nullptr : it->second;
}

void FillWhite(Surface *s) { memset(s->pixels, 0xFF, (size_t)s->stride * (size_t)s->height); }

// Paper sizes in millimetres (Letter rounded to whole millimetres, as
// HORZSIZE and VERTSIZE are whole numbers) and in points for the PDF.
void PaperMm(PaperSize paper, int *w, int *h) {
    *w = paper == PaperLetter ? 216 : 210;
    *h = paper == PaperLetter ? 279 : 297;
}

// A4 comes to about 595.28 x 841.89 points, Letter to exactly 612 x 792; landscape swaps the two.
void PaperPoints(PaperSize paper, bool landscape, double *w, double *h) {
    double pw = paper == PaperLetter ? 612.0 : 210.0 / 25.4 * 72.0;
    double ph = paper == PaperLetter ? 792.0 : 297.0 / 25.4 * 72.0;
    *w = landscape ? ph : pw;
    *h = landscape ? pw : ph;
}

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/" and a bare "b.pdf" gives ".".
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file beside the destination (so the final rename stays on one
// file system) or in the temporary folder for the print service.
bool MakeTempFile(const std::string &folder, std::string *out) {
    std::string pattern = folder + "/.tesmar-print-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp overwrites the six X's in place, hence the writable copy ended by a nul. It also
    // creates the file, so from here on the caller has a file to unlink.
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    *out = name.data();
    return true;
}

// Does not release the PDF: callers finish or abandon it first. A tempPath still set means the
// file was not moved into place, so it is deleted.
void EndDocument(PrintJob *job) {
    job->inDoc = false;
    job->inPage = false;
    job->pages = 0;
    job->pdf = nullptr;
    if (!job->tempPath.empty()) unlink(job->tempPath.c_str());
    job->tempPath.clear();
    job->destination.clear();
}

}  // namespace

void PrinterPageSize(PaperSize paper, bool landscape, int *width, int *height) {
    // Dots = inches x 300, rounded: A4 is 8.27 x 11.69 in.
    int w = paper == PaperLetter ? 2550 : (210 * PRINTER_DPI * 10 + 127) / 254;
    // 254 is an inch in tenths of a millimetre and 127 is half of it, so the division rounds to
    // nearest: 891127 / 254 gives 3508.
    int h = paper == PaperLetter ? 3300 : (297 * PRINTER_DPI * 10 + 127) / 254;
    *width = landscape ? h : w;
    *height = landscape ? w : h;
}

HDC PrinterDcCreate(const PrinterSetup &setup) {
    // Done before the new DC exists: should its handle value equal that of a deleted DC, the old
    // record is already gone and cannot be mistaken for a live one.
    ReleaseDeletedJobs();
    int w, h;
    PrinterPageSize(setup.paper, setup.landscape, &w, &h);
    Surface *page = SurfaceCreate(w, h, 32);
    if (!page) return nullptr;
    FillWhite(page);
    HDC dc = DcCreateOnSurface(page, POINT{0, 0}, nullptr);
    if (!dc) {
        SurfaceFree(page);
        return nullptr;
    }
    int mmW, mmH;
    PaperMm(setup.paper, &mmW, &mmH);
    DcDeviceFacts facts;
    facts.technology = DT_RASPRINTER;
    facts.logPixelsX = PRINTER_DPI;
    facts.logPixelsY = PRINTER_DPI;
    // Swapped together with the raster: A4 landscape is 3508 x 2480 dots on 297 x 210 mm.
    facts.sizeMmX = setup.landscape ? mmH : mmW;
    facts.sizeMmY = setup.landscape ? mmW : mmH;
    DcSetDeviceFacts(dc, facts);
    auto *job = new PrintJob();
    job->setup = setup;
    job->page = page;
    g_jobs[dc] = job;
    return dc;
}

bool PrinterDcGetSetup(HDC dc, PrinterSetup *out) {
    PrintJob *job = JobOf(dc);
    if (!job) return false;
    if (out) *out = job->setup;
    return true;
}

int StartDoc(HDC dc, const DOCINFO *info) {
    PrintJob *job = JobOf(dc);
    if (!job || job->inDoc) return SP_ERROR;
    // An output path in info wins over the setup's printer name; without either, the setup's
    // outputPath is used.
    bool toFile = (info && info->lpszOutput) || job->setup.printer.empty();
    std::string destination = info && info->lpszOutput ? info->lpszOutput : job->setup.outputPath;
    if (toFile && destination.empty()) return SP_ERROR;
    if (!toFile && !PrintSpoolAvailable()) return SP_ERROR;
    const char *tmp = getenv("TMPDIR");
    // A TMPDIR that is not an absolute path is ignored.
    std::string folder = toFile ? FolderOf(destination) : (tmp && tmp[0] == '/' ? tmp : "/tmp");
    std::string temp;
    if (!MakeTempFile(folder, &temp)) return SP_ERROR;
    double wPt, hPt;
    PaperPoints(job->setup.paper, job->setup.landscape, &wPt, &hPt);
    PrintPdf *pdf = PrintPdfCreate(temp, wPt, hPt);
    if (!pdf) {
        // MakeTempFile has already created the file. The job is untouched so far, so a failed
        // StartDoc leaves the DC ready for another try.
        unlink(temp.c_str());
        return SP_ERROR;
    }
    job->pdf = pdf;
    job->tempPath = temp;
    // An empty destination is what tells EndDoc to spool.
    job->destination = toFile ? destination : "";
    job->title = info && info->lpszDocName ? info->lpszDocName : "";
    job->inDoc = true;
    job->inPage = false;
    job->pages = 0;
    return g_nextJobNumber++;
}

int StartPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (!job || !job->inDoc || job->inPage) return SP_ERROR;
    // One surface serves every page, so the previous page's drawing, and anything drawn before
    // StartPage, is wiped here.
    FillWhite(job->page);
    job->inPage = true;
    return 1;
}

int EndPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (!job || !job->inPage) return SP_ERROR;
    job->inPage = false;
    // One page that cannot be added ends the whole document; further page calls answer SP_ERROR
    // until a new StartDoc.
    if (!PrintPdfAddPage(job->pdf, job->page)) {
        PrintPdfAbandon(job->pdf);
        EndDocument(job);
        return SP_ERROR;
    }
    job->pages++;
    return 1;
}

int EndDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (!job || !job->inDoc) return SP_ERROR;
    // On failure EndPage has already abandoned the PDF and reset the job, so nothing is left to
    // clean up.
    if (job->inPage && EndPage(dc) == SP_ERROR) return SP_ERROR;
    if (job->pages == 0) {
        PrintPdfAbandon(job->pdf);
        EndDocument(job);
        return 1;
    }
    bool ok = PrintPdfFinish(job->pdf);
    // Dropped whatever the result, so that no later cleanup abandons a finished PDF.
    job->pdf = nullptr;
    if (ok) {
        if (!job->destination.empty()) {
            // The new file keeps the mode an ordinary create gives, not
            // the private one of the temporary file.
            mode_t mask = umask(0);
            // The mask can only be read by setting it, so the old value is put back at once. A
            // mask of 022 gives the file mode 0644.
            umask(mask);
            // The mode is set before the rename, so the destination never appears with the private
            // one, and a failure of either call leaves an existing file there alone.
            ok = chmod(job->tempPath.c_str(), 0666 & ~mask) == 0 &&
                 rename(job->tempPath.c_str(), job->destination.c_str()) == 0;
            // The temporary name no longer exists; clearing it keeps EndDocument from unlinking
            // it.
            if (ok) job->tempPath.clear();
        } else {
            ok = PrintSpoolSubmit(job->setup.printer, job->title, job->tempPath);
        }
    }
    // Comes after the submit because lp reads the temporary file, which is deleted here.
    EndDocument(job);
    return ok ? 1 : SP_ERROR;
}

// A page still open is discarded with the rest, and the destination is never touched.
int AbortDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (!job || !job->inDoc) return SP_ERROR;
    PrintPdfAbandon(job->pdf);
    EndDocument(job);
    return 1;
}

int PrinterLiveJobs() {
    ReleaseDeletedJobs();
    return (int)g_jobs.size();
}
