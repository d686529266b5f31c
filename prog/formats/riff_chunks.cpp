/*
 * Writes and searches RIFF chunks on a stdio stream. For writing, mmioCreateChunk puts down a
 * header with size 0 and notes where the data starts, mmioWrite appends data, and mmioAscend goes
 * back to fill in the size. Nested chunks must be ascended innermost first, since each takes the
 * current position as its end. For reading, mmioDescend walks from header to header until one
 * matches. A failed write or seek is remembered in Failed until mmioClose reports it.
 */
#include "formats/riff_chunks.h"

#include <sys/types.h>

#include <cstdlib>

#include "core/error_box.h"
#include "platform/le_bytes.h"

namespace {

const FOURCC kRiff = 0x46464952;  // "RIFF"
const FOURCC kList = 0x5453494C;  // "LIST"

bool Seek(RiffFile *file, int64_t at) {
    // Seeking past the end of a file succeeds; a search notices it when the next header cannot be
    // read. Success also clears the stream's end-of-file flag, which mmioDescend tests.
    if (at < 0 || fseeko(file->Stream, static_cast<off_t>(at), SEEK_SET) != 0) {
        file->Failed = true;
        return false;
    }
    return true;
}

int64_t Position(RiffFile *file) { return static_cast<int64_t>(ftello(file->Stream)); }

bool PutU32(RiffFile *file, uint32_t value) {
    unsigned char b[4];
    LeStoreU32(b, value);
    return mmioWrite(file, b, 4) == 4;
}

bool IsContainer(uint32_t flags) { return (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0; }

}  // namespace

RiffFile *mmioOpen(const char *path, void *, uint32_t flags) {
    const char *mode = nullptr;
    if (flags & MMIO_CREATE)
        mode = "wb";
    else if ((flags & 3) == 0)
        mode = "rb";
    if (!mode) {
        ErrorBox("Unknown flags in mmioOpen", "Error");
        return nullptr;
    }
    if (!path) return nullptr;
    std::FILE *stream = std::fopen(path, mode);
    if (!stream) return nullptr;
    // Zeroed memory makes Failed start as false.
    auto *file = static_cast<RiffFile *>(std::calloc(1, sizeof(RiffFile)));
    if (!file) {
        std::fclose(stream);
        return nullptr;
    }
    file->Stream = stream;
    file->Writing = mode[0] == 'w';
    return file;
}

int mmioClose(RiffFile *file, unsigned) {
    if (!file) return 0;
    bool failed = file->Failed;
    // Buffered bytes may first reach the disk here, so the flush is checked as well as earlier
    // writes.
    if (file->Writing && (std::fflush(file->Stream) != 0 || std::ferror(file->Stream)))
        failed = true;
    if (std::fclose(file->Stream) != 0) failed = true;
    std::free(file);
    return failed ? MMIOERR_CANNOTWRITE : 0;
}

long mmioRead(RiffFile *file, void *buffer, long n) {
    if (!file || n <= 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(n), file->Stream));
}

long mmioWrite(RiffFile *file, const void *buffer, long n) {
    if (!file || n <= 0) return 0;
    const size_t moved = std::fwrite(buffer, 1, static_cast<size_t>(n), file->Stream);
    if (moved != static_cast<size_t>(n)) file->Failed = true;
    return static_cast<long>(moved);
}

FOURCC mmioStringToFOURCC(const char *text, unsigned) {
    FOURCC code = 0;
    bool ended = !text;
    for (int i = 0; i < 4; ++i) {
        // Once set, ended keeps the loop from reading past the terminator: "ab" gives 0x20206261,
        // and a null text gives four blanks.
        if (!ended && text[i] == '\0') ended = true;
        const unsigned char c = ended ? ' ' : static_cast<unsigned char>(text[i]);
        code |= static_cast<FOURCC>(c) << (8 * i);
    }
    return code;
}

int mmioCreateChunk(RiffFile *file, ChunkInfo *chunk, uint32_t flags) {
    chunk->dwFlags = flags;
    bool ok;
    if (IsContainer(flags)) {
        chunk->ckid = (flags & MMIO_CREATERIFF) ? kRiff : kList;
        ok = PutU32(file, chunk->ckid) && PutU32(file, 0) && PutU32(file, chunk->fccType);
    } else {
        ok = PutU32(file, chunk->ckid) && PutU32(file, 0);
    }
    chunk->cksize = 0;
    chunk->dwDataOffset = Position(file);
    return ok && chunk->dwDataOffset >= 0 ? 0 : MMIOERR_CANNOTWRITE;
}

int mmioAscend(RiffFile *file, ChunkInfo *chunk, unsigned) {
    // The stream must stand at the end of the chunk's data, because the size is measured from
    // here.
    const int64_t end = Position(file);
    if (end < chunk->dwDataOffset) return MMIOERR_CANNOTSEEK;
    const int64_t size = end - chunk->dwDataOffset;
    // The pad byte moves after but not size: 5 data bytes store size 5 and end 6 bytes on. An
    // enclosing chunk measures by position and so counts the pad.
    int64_t after = end;
    if (size & 1) {
        const unsigned char pad = 0;
        if (mmioWrite(file, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
        ++after;
    }
    const bool container = IsContainer(chunk->dwFlags);
    // A container's size counts its 4 type bytes.
    const int64_t written = container ? size + 4 : size;
    if (written > 0xFFFFFFFFll) return MMIOERR_CANNOTWRITE;
    // Counted from dwDataOffset, which here lies after the type: 20 bytes beyond the type give
    // cksize 20 but 24 in the header.
    chunk->cksize = static_cast<uint32_t>(size);
    // Back to the size field. A container at 0 has its size at 4, type at 8 and data at 12, so 12
    // - 8; a plain chunk has data right after the size, so 4.
    if (!Seek(file, chunk->dwDataOffset - (container ? 8 : 4))) return MMIOERR_CANNOTSEEK;
    if (!PutU32(file, static_cast<uint32_t>(written))) return MMIOERR_CANNOTWRITE;
    if (!Seek(file, after)) return MMIOERR_CANNOTSEEK;
    return 0;
}

int mmioDescend(RiffFile *file, ChunkInfo *chunk, const ChunkInfo *parent, uint32_t flags) {
    FOURCC wantId;
    FOURCC wantType = 0;
    // Without an end the search runs to the end of the file.
    int64_t searchEnd = INT64_MAX;
    if (flags == MMIO_FINDCHUNK) {
        wantId = chunk->ckid;
    } else if (flags == MMIO_FINDRIFF || flags == MMIO_FINDLIST) {
        wantId = flags == MMIO_FINDRIFF ? kRiff : kList;
        // Saved now because fccType is cleared before the search starts.
        wantType = chunk->fccType;
        // Gives the same end for a found parent, whose offset lies before the type and whose size
        // counts it, and for an ascended one, where neither holds.
        if (parent) searchEnd = parent->dwDataOffset + static_cast<int64_t>(parent->cksize);
    } else {
        return MMIOERR_CHUNKNOTFOUND;
    }
    if (!file) return MMIOERR_CHUNKNOTFOUND;
    chunk->fccType = 0;
    for (;;) {
        const int64_t at = Position(file);
        if (at < 0 || at >= searchEnd || std::feof(file->Stream)) break;
        uint32_t id = 0, size = 0;
        if (!LeReadU32(file->Stream, &id) || !LeReadU32(file->Stream, &size)) break;
        const bool container = id == kRiff || id == kList;
        // A container must hold its type; a smaller size is no chunk at all.
        if (container && size < 4) break;
        // Overwritten for each header passed, so after a failed search chunk describes the last
        // one examined, not what was asked for.
        chunk->ckid = id;
        chunk->cksize = size;
        chunk->dwDataOffset = at + 8;
        int64_t consumed = 0;
        if (id == wantId) {
            // The stream is left right after the size, so a RIFF or LIST chunk sought by
            // identifier still has its type unread.
            if (flags == MMIO_FINDCHUNK) return 0;
            uint32_t type = 0;
            if (!LeReadU32(file->Stream, &type)) break;
            consumed = 4;
            if (type == wantType) {
                chunk->fccType = type;
                return 0;
            }
        }
        // Sizes are unsigned and the skip is taken in 64 bits, so it always
        // moves forward and a hostile size cannot return to this header.
        const int64_t skip = (static_cast<int64_t>(size) + 1) / 2 * 2 - consumed;
        // Lands on the next header, pad included: size 5 at 100 leads to 114. For a container of
        // another type the 4 bytes already read are taken off the skip: size 20 at 12 gives 12 + 8
        // + 4 + 16 = 40.
        if (!Seek(file, at + 8 + consumed + skip)) break;
    }
    return MMIOERR_CHUNKNOTFOUND;
}
