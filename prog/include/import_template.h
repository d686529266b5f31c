// The description of a headerless data file: what the Import Data dialog
// fills and an import template file stores. A Volume keeps a copy of the
// template it was imported with.
#ifndef TESMAR_IMPORT_TEMPLATE_H
#define TESMAR_IMPORT_TEMPLATE_H

#include <cstdint>

// Value types of the data file; the numbers are what the dialog and the
// template file's reader switch on.
enum ImportDataType {
    ImportByte = 0,    // 1 byte
    ImportShort = 1,   // 16-bit integer
    ImportLong = 2,    // 32-bit integer
    ImportFloat = 3,   // 32-bit IEEE
    ImportDouble = 4,  // 64-bit IEEE
    ImportAscii = 5,   // text numbers
};

// The record and its Name come from malloc and are freed with free(); a
// template is copied with its own copy of Name.
struct ImportTemplate {
    int32_t Nx, Ny, Nz;   // columns, rows, layers; valid only when all are > 0
    int32_t Signed;       // 8-, 16- and 32-bit integers are signed
    float Min, Max;       // data values that map onto voxel bytes 0 and 255
    int32_t Type;         // an ImportDataType
    int32_t ByteSwap;     // multi-byte values use the other byte order than little-endian
    char *Name;           // path of the data file, or none
    int32_t Offset;       // bytes skipped at the start of the file
    int32_t WholeVolume;  // 1: the file holds all Nz layers; 0: it is one slice of a stack
};

#endif
