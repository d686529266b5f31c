// The header of an AVS field file (".fld"): the five bytes "# AVS", then
// "keyword = value" words read through the shared tokenizer up to two form
// feeds, which end the header; binary data follow right after them.
#ifndef TESMAR_FORMATS_AVS_FIELD_HEADER_H
#define TESMAR_FORMATS_AVS_FIELD_HEADER_H

#include <cstdio>

#define FIELD_MAX_COMPONENTS 16

// One "variable" or "coord" entry: where the values of component N - 1 (or
// coordinate N - 1) lie. Heap record, list newest first.
struct FieldVariable {
    FieldVariable *Next;
    char *File;    // heap text, or none
    int Skip;      // bytes (binary) or lines (ascii) before the data
    int Stride;    // values from one sample of this variable to the next, >= 1
    int Offset;    // values before the first sample of this variable
    int N;         // the number after the keyword
    int FileType;  // KwAscii, KwUnformatted or KwBinary
    int Kind;      // 0 "variable", 1 "coord"
    int InUse;
};

struct FieldHeader {
    int Ndim;       // computational dimensions [3]
    int Nspace;     // physical dimensions [3]
    int FieldKind;  // KwUniform, KwRectilinear or KwIrregular
    int DataType;   // KwByte, KwShort, KwLong (integer), KwFloat or KwDouble
    int FileType;   // of data after the header: KwBinary
    int Component;  // the chosen component, from 0
    int Dim1, Dim2, Dim3;
    int Veclen;  // components per point, 1..FIELD_MAX_COMPONENTS
    float MinVal[FIELD_MAX_COMPONENTS], MaxVal[FIELD_MAX_COMPONENTS];
    int MinValSet[FIELD_MAX_COMPONENTS], MaxValSet[FIELD_MAX_COMPONENTS];
    char *Labels[FIELD_MAX_COMPONENTS];  // heap texts or none
    char *Units[FIELD_MAX_COMPONENTS];
    float MinExt[3], MaxExt[3];
    int MinExtSet, MaxExtSet;
    FieldVariable *Variables;  // newest first
};

// The defaults; owns nothing afterwards.
void FieldHeaderInit(FieldHeader *h);
// Frees the labels, units and entry list, leaving none in their places.
void FieldHeaderFree(FieldHeader *h);

// Reads the header from the start of stream, leaving the stream at the first
// byte after it. 0, after ErrorBox("Invalid Field File", "Read Field"), when
// the file does not start with "# AVS"; else 1. The rest of the magic's line
// is a comment.
int FieldHeaderRead(FieldHeader *h, std::FILE *stream);

void FieldVariableInit(FieldVariable *v);
// Links the entry at the head of the list.
void FieldVariableAppend(FieldVariable **list, FieldVariable *v);
// The newest "variable" entry whose N is component + 1, or none.
FieldVariable *FieldVariableFind(FieldVariable *list, int component);
void FieldVariableFreeList(FieldVariable **list);

// Bytes per value of a data type: byte 1, short 2, integer 4, float 4,
// double 8; 0 for anything else.
int FieldTypeSize(int dataType);

#endif
