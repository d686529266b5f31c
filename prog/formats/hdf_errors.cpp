/*
 * Turns a failure of the HDF library into a numbered code, a text and a message box.
 * HdfLibraryError takes the root cause from the library's error stack and maps it through one
 * table; HdfErrorText uses the negated code as an index into another; HdfReportError shows the
 * result. The code has to be fetched straight after the failed call, because the stack is global
 * to the library and later calls can clear or extend it.
 */
#include "formats/hdf_errors.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include "hdf.h"

#include "core/error_box.h"

namespace {

// Index i holds the text of code -i.
const char *const kTexts[] = {
    "special zero, no error",
    "File not found",
    "Access to file denied",
    "File already open",
    "Too Many DF's or files open",
    "Bad file name on open",
    "Bad file access mode",
    "Other open error",
    "File can't be closed because it isn't open",
    "fclose wouldn't work!",
    "DF is a null pointer",
    "DF has an illegal type: internal error",
    "Feature not currently supported",
    "The DD list is non-existent: internal error",
    "This is not a DF file and it is not 0 length",
    "The DD list already seeded: internal error",
    "Malloc failed",
    "No such tag in the file: search failed",
    "There was a read error",
    "There was a write error",
    "There was a seek error",
    "There are no free DD's left: internal error",
    "illegal WILDCARD tag",
    "illegal WILDCARD reference #",
    "The DF is read only",
    "Calls in wrong order",
    "NULL ptr argument",
    "Invalid len specified",
    "Attempt to seek past end of element",
    "No (more) DDs which match specified tag/ref",
    "Warning: Set contained unknown tag: ignored",
    "negative or zero dimensions specified",
    "Illegal offset specified",
    "Unknown compression scheme specified",
    "No dimension record associated with image",
    "space provided insufficient for size of data",
    "Values not available",
    "File is corrupted",
    "File contained an illegal floating point num",
    "no more reference numbers are available",
    "unknown or unavailable data type specified",
    "unknown or unavailable machine type specified",
    "unknown or unavailable number type specified",
    "unknown or illegal array order specified",
    "bad arguments to routine",
    "serious internal error",
    "the new tag/ref is already used",
    "old element not exist, cannot modify",
    "improper range for attempted acess",
    "the nsdg table is wrong",
    "error processing an sdg",
    "error processing an ndg",
    "Bad fields string passed to Vset routine",
    "Too late to modify this value",
    "Counldn't find VS in file",
    "Too many elements in VGroup",
    "Attempt to merge objs in diff files",
    "Elmt not in vtab[]",
    "Got a bogus aid",
    "There are still active AIDs",
    "Don't know how to convert data type",
    "Generic application-level error",
};

// Follows the table's length, so a text added at the end becomes reachable by itself. An entry
// inserted in the middle would shift the code of every text after it.
const int kTextCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);

// Has to stay the negated index of the generic text, the last of the 62 entries.
const int kGenericFailure = -61;

// One row of the translation. Several library codes may share one of ours, as the two for a file
// that is not HDF both give -14.
struct LibraryCode {
    hdf_err_code_t Library;
    int Code;
};

// The library's codes matched to ours by what they mean; the read and write
// failures of whole elements count as plain read and write errors.
const LibraryCode kLibraryCodes[] = {
    {DFE_NONE, 0},          {DFE_FNF, -1},         {DFE_DENIED, -2},     {DFE_ALROPEN, -3},
    {DFE_TOOMANY, -4},      {DFE_BADNAME, -5},     {DFE_BADACC, -6},     {DFE_BADOPEN, -7},
    {DFE_NOTOPEN, -8},      {DFE_CANTCLOSE, -9},   {DFE_DFNULL, -10},    {DFE_ILLTYPE, -11},
    {DFE_UNSUPPORTED, -12}, {DFE_BADDDLIST, -13},  {DFE_NOTDFFILE, -14}, {DFE_INVFILE, -14},
    {DFE_SEEDTWICE, -15},   {DFE_NOSPACE, -16},    {DFE_NOSUCHTAG, -17}, {DFE_READERROR, -18},
    {DFE_GETELEM, -18},     {DFE_WRITEERROR, -19}, {DFE_PUTELEM, -19},   {DFE_SEEKERROR, -20},
    {DFE_NOFREEDD, -21},    {DFE_BADTAG, -22},     {DFE_BADREF, -23},    {DFE_RDONLY, -24},
    {DFE_BADCALL, -25},     {DFE_BADPTR, -26},     {DFE_BADLEN, -27},    {DFE_BADSEEK, -28},
    {DFE_NOMATCH, -29},     {DFE_NOTINSET, -30},   {DFE_BADDIM, -31},    {DFE_BADOFFSET, -32},
    {DFE_BADSCHEME, -33},   {DFE_NODIM, -34},      {DFE_NOTENOUGH, -35}, {DFE_NOVALS, -36},
    {DFE_CORRUPT, -37},     {DFE_BADFP, -38},      {DFE_NOREF, -39},     {DFE_BADDATATYPE, -40},
    {DFE_BADMCTYPE, -41},   {DFE_BADNUMTYPE, -42}, {DFE_BADORDER, -43},  {DFE_ARGS, -44},
    {DFE_INTERNAL, -45},    {DFE_DUPDD, -46},      {DFE_CANTMOD, -47},   {DFE_RANGE, -48},
    {DFE_BADTABLE, -49},    {DFE_BADSDG, -50},     {DFE_BADNDG, -51},    {DFE_BADFIELDS, -52},
    {DFE_NORESET, -53},     {DFE_NOVS, -54},       {DFE_VGSIZE, -55},    {DFE_DIFFFILES, -56},
    {DFE_VTAB, -57},        {DFE_BADAID, -58},     {DFE_OPENAID, -59},   {DFE_BADCONV, -60},
    {DFE_GENAPP, -61},
};

}  // namespace

std::string HdfErrorText(int code) {
    // Negating is in range for 0 down to -61: -14 picks entry 14, while -62 and positive codes
    // fall through to the numbered text.
    if (code <= 0 && code > -kTextCount) return kTexts[-code];
    char text[64];
    std::snprintf(text, sizeof text, "Unknown error = %d\n", code);
    return text;
}

// The temporary string lives until the whole statement ends, so its characters stay valid while
// the box is up.
void HdfReportError(int code) { ErrorBox(HdfErrorText(code).c_str(), "HDF Error"); }

// Reads the stack without clearing it. Level 1 is the newest entry, so level error_top is the
// oldest one.
int HdfLibraryError(const char *path) {
    // The first error pushed is the cause; the later ones only name the
    // calls it passed through on its way out.
    const int library =
        error_top > 0 ? static_cast<int>(HEvalue(error_top)) : static_cast<int>(DFE_NONE);
    // An empty stack and an entry of "no error" both end here, since the caller already knows that
    // its call failed.
    if (library == DFE_NONE) return kGenericFailure;
    struct stat st;
    // The file system is asked just for the two open failures, and errno is read after stat has
    // failed, while it still belongs to that call. A file that exists but cannot be opened keeps
    // the table's code, for instance -7.
    if ((library == DFE_BADOPEN || library == DFE_FNF) && path && stat(path, &st) != 0 &&
        errno == ENOENT)
        return -1;
    // A linear search is enough for a short table that is consulted on failures.
    for (const LibraryCode &c : kLibraryCodes)
        if (static_cast<int>(c.Library) == library) return c.Code;
    // The offset keeps unmapped values clear of 0 to -61: a library value of 70 becomes -1070,
    // which HdfErrorText prints as an unknown error with that number.
    return -1000 - library;
}
