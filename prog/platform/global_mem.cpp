/*
 * Serves zero-filled memory blocks through a table of reusable slots. GlobalAlloc fills a slot and
 * packs its index and generation into the handle; the other calls go back through BlockOf, which
 * rejects a handle whose slot is free or has since been reused. Locks are only counted and do not
 * stop GlobalFree.
 */
#include "platform/global_mem.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    uint32_t generation = 0;
    int locks = 0;
    bool live = false;
};

// Growing this vector moves the records, so a Block pointer must not be kept across GlobalAlloc.
// The bytes themselves stay where they are.
std::vector<Block> g_blocks;
std::vector<size_t> g_freeSlots;
int g_failAfter = -1;
int g_live = 0;

// Slot index in the low 32 bits, generation in the high ones; the
// generation starts at 1, so no handle is null.
HGLOBAL MakeHandle(size_t index, uint32_t generation) {
    return reinterpret_cast<HGLOBAL>((uintptr_t)index | ((uintptr_t)generation << 32));
}

Block *BlockOf(HGLOBAL h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    size_t index = (size_t)(v & 0xFFFFFFFFu);
    uint32_t generation = (uint32_t)(v >> 32);
    if (index >= g_blocks.size()) return nullptr;
    Block &b = g_blocks[index];
    return b.live && b.generation == generation ? &b : nullptr;
}

}  // namespace

static_assert(sizeof(uintptr_t) == 8, "handles pack an index and a generation into 64 bits");

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    if (g_failAfter == 0) return nullptr;
    // The bytes are obtained before a slot is taken, so running out of memory here leaves the
    // table unchanged.
    std::unique_ptr<uint8_t[]> data;
    if (bytes) {
        data.reset(new (std::nothrow) uint8_t[bytes]);
        if (!data) return nullptr;
        memset(data.get(), 0, bytes);
    }
    size_t index;
    if (!g_freeSlots.empty()) {
        index = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        try {
            g_blocks.emplace_back();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        index = g_blocks.size() - 1;
    }
    Block &b = g_blocks[index];
    b.bytes = std::move(data);
    b.size = bytes;
    b.generation++;
    // After wrapping round, 0 is skipped, since slot 0 with generation 0 would make a null handle.
    if (b.generation == 0) b.generation = 1;
    b.locks = 0;
    b.live = true;
    g_live++;
    // Only successful calls count down; at 0 the test at the top refuses.
    if (g_failAfter > 0) g_failAfter--;
    return MakeHandle(index, b.generation);
}

void *GlobalLock(HGLOBAL h) {
    Block *b = BlockOf(h);
    if (!b || !b->size) return nullptr;
    b->locks++;
    return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block *b = BlockOf(h);
    if (!b || b->locks == 0) return FALSE;
    b->locks--;
    return b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL h) {
    Block *b = BlockOf(h);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    Block *b = BlockOf(h);
    if (!b) return h;
    b->bytes.reset();
    b->size = 0;
    b->locks = 0;
    b->live = false;
    g_freeSlots.push_back((size_t)(b - g_blocks.data()));
    g_live--;
    return nullptr;
}

bool GlobalMemIsLive(HGLOBAL h) { return BlockOf(h) != nullptr; }

void GlobalMemSetFailAfter(int allocations) { g_failAfter = allocations; }

int GlobalMemLiveBlocks() { return g_live; }
