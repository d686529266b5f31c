/*
 * Sets up, duplicates and checks import templates, and gives the value width by which binary data
 * is read.
 */
#include <cstdlib>

#include "core/str_dup.h"
#include "formats/raw_import.h"

void ImportTemplateInit(ImportTemplate *t) {
    t->Nx = t->Ny = t->Nz = -1;
    t->Signed = 0;
    t->Min = 0.0f;
    t->Max = 255.0f;
    t->Type = ImportByte;
    t->ByteSwap = 0;
    t->Name = nullptr;
    t->Offset = 0;
    t->WholeVolume = 1;
}

ImportTemplate *ImportTemplateCopy(const ImportTemplate *t) {
    if (!t) return nullptr;
    ImportTemplate *copy = static_cast<ImportTemplate *>(std::malloc(sizeof(ImportTemplate)));
    if (!copy) return nullptr;
    *copy = *t;
    // Replaces the pointer that the struct assignment shared with t, so that the copy has a name
    // of its own.
    copy->Name = StrDup(t->Name);
    // No name is a failure only if there was text to copy.
    if (t->Name && t->Name[0] && !copy->Name) {
        std::free(copy);
        return nullptr;
    }
    return copy;
}

int ImportTemplateValid(const ImportTemplate *t) {
    return t && t->Nx > 0 && t->Ny > 0 && t->Nz > 0;
}

int ImportTypeSize(int type) {
    switch (type) {
    case ImportByte: return 1;
    case ImportShort: return 2;
    case ImportLong: return 4;
    case ImportFloat: return 4;
    case ImportDouble: return 8;
    default: return 0;
    }
}
