#include "formats/import_template_file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/owned_file.h"
#include "formats/value_mapping.h"
#include "core/c_locale_scope.h"
#include "scene/keyword_table.h"
#include "scene/tokenizer.h"

namespace {

const char *const TypeWords[] = {"Byte", "Short", "Long", "Float", "Double", "Ascii"};

// The number after a numeric keyword; false when the input ended or the
// token is no number in range (that token is then used up).
bool ReadNumber(std::FILE *f, double *out) {
    if (TokenRead(f) == 0) return false;
    return TokenNumber(out) != 0;
}

void ReadIntField(std::FILE *f, int *field) {
    double d;
    if (ReadNumber(f, &d)) ValueToInt32(d, field);
}

// Reads the keyword's value; answers the keyword found in place of a value
// that must be handled next, or null.
KeywordEntry *ReadValue(std::FILE *f, ImportTemplate *t, int code) {
    switch (code) {
    case KwNx: ReadIntField(f, &t->Nx); return nullptr;
    case KwNy: ReadIntField(f, &t->Ny); return nullptr;
    case KwNz: ReadIntField(f, &t->Nz); return nullptr;
    case KwOffset: ReadIntField(f, &t->Offset); return nullptr;
    case KwMin:
    case KwMax: {
        double d;
        if (ReadNumber(f, &d)) (code == KwMin ? t->Min : t->Max) = static_cast<float>(d);
        return nullptr;
    }
    case KwSigned: {
        int b = t->Signed;
        KeywordEntry *next = TokenReadBool(f, &b);
        t->Signed = b;
        return next;
    }
    case KwByteSwap: {
        int b = t->ByteSwap;
        KeywordEntry *next = TokenReadBool(f, &b);
        t->ByteSwap = b;
        return next;
    }
    case KwType: {
        if (TokenRead(f) == 0) return nullptr;
        KeywordEntry *e = TokenKeyword();
        if (!e) return nullptr;
        if (e->Code >= KwByte && e->Code <= KwAscii) {
            t->Type = e->Code - KwByte;
            return nullptr;
        }
        ErrorBox("Error Loading Template: Invalid Type.", nullptr);
        return e->Code < KwFirstValue ? e : nullptr;
    }
    case KwName: {
        // A path that holds blanks or the tokenizer's other separators is
        // written in quotes; one without comes as a plain token.
        std::string name;
        const int kind = TokenReadText(f, &name);
        if (kind == 0) return nullptr;
        if (kind == 1) {
            // The path keeps its case: the lookup upper-cases TokenText, not
            // the copy in name.
            KeywordEntry *e = TokenKeyword();
            // A template saved without a name has the next keyword here;
            // taking it as the path would lose that line.
            if (e && e->Code < KwFirstValue) return e;
        }
        char *copy = StrDup(name.c_str());
        std::free(t->Name);
        t->Name = copy;
        return nullptr;
    }
    default: ErrorBox("Unknown Token in Template File.", nullptr); return nullptr;
    }
}

}  // namespace

void ImportTemplateRead(ImportTemplate *t, const char *path) {
    KeywordTableInit();
    if (!t || !path) return;
    OwnedFile f(std::fopen(path, "r"));
    if (!f) return;
    KeywordEntry *pending = nullptr;
    for (;;) {
        KeywordEntry *e = pending;
        pending = nullptr;
        if (!e) {
            if (TokenRead(f.get()) == 0) break;
            e = TokenKeyword();
            if (!e) continue;
        }
        pending = ReadValue(f.get(), t, e->Code);
    }
}

int ImportTemplateWrite(const ImportTemplate *t, const char *path) {
    if (!t || !path) return 1;
    OwnedFile f(std::fopen(path, "w"));
    if (!f) return 1;
    CLocaleScope cLocale;
    std::time_t now = std::time(nullptr);
    char date[64] = "";
    std::tm local;
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local);
    int type = t->Type >= ImportByte && t->Type <= ImportAscii ? t->Type : ImportByte;
    std::FILE *out = f.get();
    std::fprintf(out, "\n;\n; Tesmar Template File\n; Creation Date: %s\n;\n\n", date);
    std::fprintf(out, "Name = %s\n", TokenQuote(t->Name ? t->Name : "").c_str());
    std::fprintf(out, "Nx = %d\nNy = %d\nNz = %d\n", t->Nx, t->Ny, t->Nz);
    std::fprintf(out, "Signed = %s\n", t->Signed ? "True" : "False");
    std::fprintf(out, "Min = %f\nMax = %f\n", static_cast<double>(t->Min),
                 static_cast<double>(t->Max));
    std::fprintf(out, "Type = %s\n", TypeWords[type]);
    std::fprintf(out, "ByteSwap = %s\n", t->ByteSwap ? "True" : "False");
    std::fprintf(out, "Offset = %d\n", t->Offset);
    bool ok = !std::ferror(out);
    if (std::fclose(f.release()) != 0) ok = false;
    return ok ? 0 : 1;
}
