// Window handles: a slot index and a generation, so that a handle kept
// after its window was destroyed finds nothing, even when the slot is in
// use again. Freed slots are reused oldest first, which makes a stale
// handle meet a reused slot as late as possible.
#include <deque>
#include <memory>

#include "platform/window_record.h"

namespace {

struct Slot {
    std::unique_ptr<Window> window;
    uint16_t generation = 1;
};

// Index 0 is never used, so no valid handle is null.
std::vector<Slot> g_slots(1);
std::deque<uint32_t> g_freeSlots;

const uint32_t kIndexBits = 16;
const uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Generations stay below 0x8000 so that a handle is a positive 31-bit
// number that survives a trip through a LONG.
const uint16_t kGenerationLimit = 0x7FFF;

}  // namespace

HWND HandleAdd(Window *w) {
    uint32_t index;
    if (!g_freeSlots.empty()) {
        index = g_freeSlots.front();
        g_freeSlots.pop_front();
    } else {
        if (g_slots.size() > kIndexMask) return nullptr;
        index = (uint32_t)g_slots.size();
        g_slots.emplace_back();
    }
    Slot &slot = g_slots[index];
    slot.window.reset(w);
    HWND h = (HWND)(uintptr_t)(((uint32_t)slot.generation << kIndexBits) | index);
    w->handle = h;
    return h;
}

Window *WindowOf(HWND h) {
    uintptr_t v = (uintptr_t)h;
    uint32_t index = (uint32_t)(v & kIndexMask);
    uintptr_t generation = v >> kIndexBits;
    if (index == 0 || index >= g_slots.size()) return nullptr;
    const Slot &slot = g_slots[index];
    if (!slot.window || slot.generation != generation) return nullptr;
    return slot.window.get();
}

void HandleRemove(HWND h) {
    if (!WindowOf(h)) return;
    uint32_t index = (uint32_t)((uintptr_t)h & kIndexMask);
    Slot &slot = g_slots[index];
    slot.window.reset();
    slot.generation = slot.generation >= kGenerationLimit ? 1 : (uint16_t)(slot.generation + 1);
    g_freeSlots.push_back(index);
}

std::vector<HWND> HandleAll() {
    std::vector<HWND> all;
    for (const Slot &slot : g_slots)
        if (slot.window) all.push_back(slot.window->handle);
    return all;
}
