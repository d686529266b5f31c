// A small chunk layer for RIFF files on buffered binary streams, with the
// calling conventions of the multimedia file calls whose names it bears:
// create, find and close chunks. A chunk is a four-character identifier, a
// 32-bit little-endian size and the data, with one zero pad byte after data
// of odd size; "RIFF" and "LIST" chunks begin their data with a form or list
// type.
#ifndef TESMAR_FORMATS_RIFF_CHUNKS_H
#define TESMAR_FORMATS_RIFF_CHUNKS_H

#include <cstdint>
#include <cstdio>

// Up to four characters, the first in the lowest byte, blanks for the rest.
using FOURCC = uint32_t;

struct ChunkInfo {
    FOURCC ckid;
    // Data bytes, the pad byte not counted. A chunk found by mmioDescend
    // counts a container's type in its data and its data offset lies before
    // the type; one made by mmioCreateChunk has its offset after the type.
    uint32_t cksize;
    FOURCC fccType;        // form or list type of a RIFF or LIST chunk
    int64_t dwDataOffset;  // file position of the data
    uint32_t dwFlags;
};

// Flags.
constexpr uint32_t MMIO_READ = 0x0;
constexpr uint32_t MMIO_WRITE = 0x1;
constexpr uint32_t MMIO_READWRITE = 0x2;
constexpr uint32_t MMIO_CREATE = 0x1000;
constexpr uint32_t MMIO_FINDCHUNK = 0x10;
constexpr uint32_t MMIO_CREATERIFF = 0x20;
constexpr uint32_t MMIO_CREATELIST = 0x40;
constexpr uint32_t MMIO_FINDRIFF = 0x20;
constexpr uint32_t MMIO_FINDLIST = 0x40;

// Results.
constexpr int MMIOERR_CANNOTCLOSE = 260;
constexpr int MMIOERR_CANNOTWRITE = 262;
constexpr int MMIOERR_CANNOTSEEK = 263;
constexpr int MMIOERR_CHUNKNOTFOUND = 265;

// An open file; Failed remembers the first write or seek that failed.
struct RiffFile {
    std::FILE *Stream;
    bool Writing;
    bool Failed;
};

// MMIO_CREATE, with or without the write bits, creates the file anew for
// writing; flags whose low two bits are 0 open it for reading; anything else
// shows "Unknown flags in mmioOpen" and gives none, as does a file that
// cannot be opened (without a message).
RiffFile *mmioOpen(const char *path, void *ignored, uint32_t flags);
// 0, or MMIOERR_CANNOTWRITE when a write, the flush or the close of a file
// being written failed (a full disk often shows only here). The record is
// freed either way.
int mmioClose(RiffFile *file, unsigned ignored);
// The number of bytes moved.
long mmioRead(RiffFile *file, void *buffer, long n);
long mmioWrite(RiffFile *file, const void *buffer, long n);

FOURCC mmioStringToFOURCC(const char *text, unsigned ignored);

// Writes the chunk's header (MMIO_CREATERIFF or MMIO_CREATELIST: "RIFF" or
// "LIST", size 0 and the type) and records where its data starts. 0, or
// MMIOERR_CANNOTWRITE.
int mmioCreateChunk(RiffFile *file, ChunkInfo *chunk, uint32_t flags);
// Closes a chunk being written: pads odd data, writes the size into its
// header and returns to the chunk's end. 0, MMIOERR_CANNOTWRITE or
// MMIOERR_CANNOTSEEK.
int mmioAscend(RiffFile *file, ChunkInfo *chunk, unsigned ignored);
// Finds the next chunk from the current position: MMIO_FINDRIFF or
// MMIO_FINDLIST for the form or list type in chunk->fccType, within the
// parent when given; MMIO_FINDCHUNK for chunk->ckid to the end of the file.
// 0 found, the stream standing at its data (after the type); else
// MMIOERR_CHUNKNOTFOUND, also for a RIFF or LIST chunk too small to hold its
// type and for other flags.
int mmioDescend(RiffFile *file, ChunkInfo *chunk, const ChunkInfo *parent, uint32_t flags);

#endif
