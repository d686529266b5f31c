// Global memory blocks: the containers that clipboard data travels in.
// Blocks never move, whatever the flags say, and always start zero-filled;
// handles are generation-checked, so a freed handle finds nothing.
#ifndef TESMAR_PLATFORM_GLOBAL_MEM_H
#define TESMAR_PLATFORM_GLOBAL_MEM_H

#include <cstddef>

#include "platform/win_types.h"

typedef struct HGLOBAL__ *HGLOBAL;
typedef HGLOBAL HANDLE;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_DDESHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null when memory runs out. A block of 0 bytes is a valid handle whose
// lock gives null.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's bytes (and one more lock), null for an invalid handle.
void *GlobalLock(HGLOBAL block);
// TRUE while the block is still locked afterwards.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);  // 0 for an invalid handle
// Null when freed, the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

// Whether the handle names a block that has not been freed.
bool GlobalMemIsLive(HGLOBAL block);

// Tests: after `allocations` more successful calls, GlobalAlloc fails
// (answers null) until the limit is cleared with -1.
void GlobalMemSetFailAfter(int allocations);
// Tests: the number of live blocks.
int GlobalMemLiveBlocks();

#endif
