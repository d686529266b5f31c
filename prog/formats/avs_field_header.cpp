#include "formats/avs_field_header.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error_box.h"
#include "core/str_dup.h"
#include "formats/value_mapping.h"
#include "keyword.h"
#include "scene/keyword_table.h"
#include "scene/tokenizer.h"

namespace {

const char *const Caption = "Read Field";

// Reads the number after a keyword into an integer field; a token that is
// no number in range, or does not fit, leaves the field as it was.
void ReadInt(std::FILE *f, int *field) {
    double d;
    if (TokenRead(f) > 0 && TokenNumber(&d)) ValueToInt32(d, field);
}

// The current token as a keyword that must be handled next (a command word),
// else none.
KeywordEntry *CommandWord() {
    std::string copy = TokenText;
    KeywordEntry *e = KeywordLookup(&copy[0]);
    return e && e->Code < KwFirstValue ? e : nullptr;
}

// A value word of [first, last] after a keyword: stored in *out. A command
// word in its place is answered to be handled next.
KeywordEntry *ReadChoice(std::FILE *f, int first, int last, int *out) {
    if (TokenRead(f) == 0) return nullptr;
    KeywordEntry *e = TokenKeyword();
    if (!e) return nullptr;
    if (e->Code >= first && e->Code <= last) {
        *out = e->Code;
        return nullptr;
    }
    return e->Code < KwFirstValue ? e : nullptr;
}

// Up to max numbers after a keyword. The list ends at the first word that is
// no number; a command word there is answered to be handled next, so that a
// short list does not swallow the following line.
KeywordEntry *ReadNumbers(std::FILE *f, float *values, int *set, int max, int *count) {
    *count = 0;
    for (int i = 0; i < max; ++i) {
        if (TokenRead(f) == 0) return nullptr;
        double d;
        if (!TokenIsNumber(TokenText, &d)) return CommandWord();
        values[i] = static_cast<float>(d);
        if (set) set[i] = 1;
        ++*count;
    }
    return nullptr;
}

// Up to max words (labels or units), replacing the earlier texts.
KeywordEntry *ReadWords(std::FILE *f, char **texts, int max) {
    for (int i = 0; i < max; ++i) {
        if (TokenRead(f) == 0) return nullptr;
        if (KeywordEntry *e = CommandWord()) return e;
        char *copy = StrDup(TokenText);
        std::free(texts[i]);
        texts[i] = copy;
    }
    return nullptr;
}

void SkipMagicLine(std::FILE *f) {
    for (;;) {
        int c = std::getc(f);
        if (c == EOF || c == '\n') return;
        if (c == '\f') {
            std::ungetc(c, f);
            return;
        }
    }
}

struct HeaderReader {
    FieldHeader *Header;
    std::FILE *File;
    FieldVariable *Entry = nullptr;  // the entry last opened, not yet listed

    void CloseEntry() {
        if (Entry) {
            FieldVariableAppend(&Header->Variables, Entry);
            Entry = nullptr;
        }
    }

    // An entry keyword without an entry reads its value into this.
    FieldVariable Dropped;

    FieldVariable &Target() { return Entry ? *Entry : Dropped; }

    KeywordEntry *Handle(int code) {
        int count = 0;
        switch (code) {
        case KwNdim: ReadInt(File, &Header->Ndim); return nullptr;
        case KwNspace: ReadInt(File, &Header->Nspace); return nullptr;
        case KwDim1: ReadInt(File, &Header->Dim1); return nullptr;
        case KwDim2: ReadInt(File, &Header->Dim2); return nullptr;
        case KwDim3: ReadInt(File, &Header->Dim3); return nullptr;
        case KwVeclen:
            ReadInt(File, &Header->Veclen);
            if (Header->Veclen > FIELD_MAX_COMPONENTS) Header->Veclen = FIELD_MAX_COMPONENTS;
            if (Header->Veclen < 1) Header->Veclen = 1;
            return nullptr;
        case KwData: return ReadChoice(File, KwByte, KwDouble, &Header->DataType);
        case KwField: return ReadChoice(File, KwUniform, KwIrregular, &Header->FieldKind);
        case KwMinExt:
        case KwMaxExt: {
            KeywordEntry *next = ReadNumbers(
                File, code == KwMinExt ? Header->MinExt : Header->MaxExt, nullptr, 3, &count);
            if (count > 0) (code == KwMinExt ? Header->MinExtSet : Header->MaxExtSet) = 1;
            return next;
        }
        case KwMinVal:
            return ReadNumbers(File, Header->MinVal, Header->MinValSet, Header->Veclen, &count);
        case KwMaxVal:
            return ReadNumbers(File, Header->MaxVal, Header->MaxValSet, Header->Veclen, &count);
        case KwLabel: return ReadWords(File, Header->Labels, Header->Veclen);
        case KwUnit: return ReadWords(File, Header->Units, Header->Veclen);
        case KwVariable:
        case KwCoord: {
            CloseEntry();
            FieldVariable *v = static_cast<FieldVariable *>(std::malloc(sizeof(FieldVariable)));
            if (v) {
                FieldVariableInit(v);
                v->Kind = code == KwCoord;
                v->InUse = 1;
                ReadInt(File, &v->N);
            } else {
                int n;
                ReadInt(File, &n);
            }
            Entry = v;
            return nullptr;
        }
        case KwFile: {
            if (TokenRead(File) == 0 || !Entry) return nullptr;
            std::free(Entry->File);
            Entry->File = StrDup(TokenText);
            return nullptr;
        }
        case KwFiletype: {
            int type = Target().FileType;
            KeywordEntry *next = ReadChoice(File, KwAscii, KwBinary, &type);
            // "Ascii" and "binary" lie 11 codes apart; only the three file
            // types count.
            if (type == KwAscii || type == KwUnformatted || type == KwBinary)
                Target().FileType = type;
            return next;
        }
        case KwSkip: ReadInt(File, &Target().Skip); return nullptr;
        case KwOffset: ReadInt(File, &Target().Offset); return nullptr;
        case KwStride: ReadInt(File, &Target().Stride); return nullptr;
        default: ErrorBox("Unknown Token in View File.", Caption); return nullptr;
        }
    }
};

}  // namespace

void FieldHeaderInit(FieldHeader *h) {
    std::memset(h, 0, sizeof *h);
    h->Ndim = 3;
    h->Nspace = 3;
    h->FieldKind = KwUniform;
    h->DataType = KwByte;
    h->FileType = KwBinary;
    h->Veclen = 1;
}

void FieldHeaderFree(FieldHeader *h) {
    for (int i = 0; i < FIELD_MAX_COMPONENTS; ++i) {
        std::free(h->Labels[i]);
        std::free(h->Units[i]);
        h->Labels[i] = h->Units[i] = nullptr;
    }
    FieldVariableFreeList(&h->Variables);
}

int FieldHeaderRead(FieldHeader *h, std::FILE *stream) {
    char magic[5];
    if (std::fread(magic, 1, 5, stream) != 5 || std::memcmp(magic, "# AVS", 5) != 0) {
        ErrorBox("Invalid Field File", Caption);
        return 0;
    }
    SkipMagicLine(stream);
    KeywordTableInit();
    HeaderReader r{h, stream, nullptr, {}};
    FieldVariableInit(&r.Dropped);
    KeywordEntry *pending = nullptr;
    for (;;) {
        KeywordEntry *e = pending;
        pending = nullptr;
        if (!e) {
            if (TokenRead(stream) == 0) break;
            e = TokenKeyword();
            if (!e) continue;
        }
        pending = r.Handle(e->Code);
    }
    r.CloseEntry();
    for (FieldVariable *v = h->Variables; v; v = v->Next) {
        if (v->Stride < 1) v->Stride = 1;
        if (v->Skip < 0) v->Skip = 0;
        if (v->Offset < 0) v->Offset = 0;
    }
    return 1;
}

void FieldVariableInit(FieldVariable *v) {
    v->Next = nullptr;
    v->File = nullptr;
    v->Skip = 0;
    v->Stride = 1;
    v->Offset = 0;
    v->N = 0;
    v->FileType = KwBinary;
    v->Kind = 0;
    v->InUse = 0;
}

void FieldVariableAppend(FieldVariable **list, FieldVariable *v) {
    v->Next = *list;
    *list = v;
}

FieldVariable *FieldVariableFind(FieldVariable *list, int component) {
    for (FieldVariable *v = list; v; v = v->Next)
        if (v->Kind == 0 && v->N == component + 1) return v;
    return nullptr;
}

void FieldVariableFreeList(FieldVariable **list) {
    FieldVariable *v = *list;
    while (v) {
        FieldVariable *next = v->Next;
        std::free(v->File);
        std::free(v);
        v = next;
    }
    *list = nullptr;
}

int FieldTypeSize(int dataType) {
    switch (dataType) {
    case KwByte: return 1;
    case KwShort: return 2;
    case KwLong: return 4;
    case KwFloat: return 4;
    case KwDouble: return 8;
    default: return 0;
    }
}
