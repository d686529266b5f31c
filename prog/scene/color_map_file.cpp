#include "scene/color_map_file.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "core/error_box.h"
#include "core/c_locale_scope.h"
#include "scene/creation_date.h"
#include "scene/keyword_table.h"
#include "scene/tokenizer.h"
#include "view.h"
#include "volume.h"

namespace {

const int TableSize = 256;

// Reads one token as a table value: a whole decimal number that a float can
// hold. Anything else, or the end of the input, fails.
bool TableValueRead(FILE *file, float *value) {
    if (TokenRead(file) == 0) return false;
    double number;
    if (!TokenIsNumber(TokenText, &number) || std::fabs(number) > FLT_MAX) return false;
    *value = static_cast<float>(number);
    return true;
}

void EmptyArrayDiscard(View *view) {
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

// The whole file from the view's volume name and AlphaScale and the given
// tables, each entry printed with entryFormat; 1 when the file cannot be
// created or written completely.
int ColormapWrite(const char *path, const View *view, const float *const tables[4],
                  const char *entryFormat) {
    FILE *file = std::fopen(path, "w");
    if (file == nullptr) return 1;
    {
        CLocaleScope cLocale;
        const char *volumeName =
            (view->Volume != nullptr && view->Volume->Name != nullptr) ? view->Volume->Name : "";
        std::fputs("\n;\n; Tesmar Colormap File\n", file);
        std::fprintf(file, "; Volume Used: %s\n", volumeName);
        std::fputs("; Creation Date: ", file);
        CreationDateWrite(file);
        std::fputs(";\n\n", file);
        std::fprintf(file, "AlphaScale %f\n\n", view->AlphaScale);
        std::fputs("ColorMap\n", file);
        for (int k = 0; k < TableSize; ++k)
            std::fprintf(file, entryFormat, tables[0][k], tables[1][k], tables[2][k], tables[3][k],
                         k);
    }
    // A full disk shows only here; a half-written table is no success.
    bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0) failed = true;
    return failed ? 1 : 0;
}

// Stores each number of a block as it comes; the count of complete entries.
int BlockReadInto(FILE *file, float *const tables[4]) {
    int complete = 0;
    for (int k = 0; k < TableSize; ++k) {
        int c = 0;
        for (; c < 4; ++c) {
            float value;
            if (!TableValueRead(file, &value)) break;
            tables[c][k] = value;
        }
        if (c < 4) break;
        ++complete;
    }
    if (complete < TableSize) ErrorBox("Error Loading View: Bad Colormap Entry.", nullptr);
    return complete;
}

}  // namespace

int ColormapFileWrite(const char *path, View *view) {
    const float *tables[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
    return ColormapWrite(path, view, tables, "\t%f %f %f %f\t;\t%d\n");
}

int ColormapTablesWrite(const char *path, const View *view, const float *const tables[4]) {
    return ColormapWrite(path, view, tables, "\t%.9f %.9f %.9f %.9f\t;\t%d\n");
}

int ColormapBlockRead(FILE *file, View *view) {
    float *tables[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
    int complete = BlockReadInto(file, tables);
    EmptyArrayDiscard(view);
    return complete;
}

int ColormapTablesRead(const char *path, float *const tables[4]) {
    KeywordTableInit();
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) return kColormapNoFile;
    int complete = -1;
    while (complete < 0 && TokenRead(file) > 0) {
        KeywordEntry *entry = TokenKeyword();
        if (entry != nullptr && entry->Code == KwColorMap) complete = BlockReadInto(file, tables);
    }
    // A file without a table would otherwise change nothing in silence.
    if (complete < 0) {
        ErrorBox("Error Loading View: Bad Colormap Entry.", nullptr);
        complete = kColormapNoBlock;
    }
    std::fclose(file);
    return complete;
}

int ColormapFileRead(View *view, const char *path) {
    float *tables[4] = {view->AlphaTable, view->RedTable, view->GreenTable, view->BlueTable};
    int complete = ColormapTablesRead(path, tables);
    if (complete == kColormapNoFile) return 1;
    // Without a block the opacity is unchanged, and so is the render cache.
    if (complete != kColormapNoBlock) EmptyArrayDiscard(view);
    return 0;
}
