// The graphics handle table. A handle is (generation << 20) | (slot + 1):
// never null, never a small number (so COLOR_* + 1 can stand in for a
// brush), and a stale handle's generation no longer matches its slot.
#include <cstdint>
#include <vector>

#include "platform/gdi_internal.h"

namespace {

constexpr uintptr_t kSlotBits = 20;
constexpr uintptr_t kSlotMask = (uintptr_t(1) << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = 0x7FF;  // keeps handles within 31 bits

struct GdiSlot {
    GdiKind kind = GdiKindNone;
    uint32_t generation = 1;
    void *record = nullptr;
    bool stock = false;
    int selections = 0;
};

// Never destroyed: objects outlive static destruction at exit, and the
// records stay reachable from here until then.
std::vector<GdiSlot> &Slots() {
    static std::vector<GdiSlot> *slots = new std::vector<GdiSlot>;
    return *slots;
}

std::vector<uint32_t> &FreeSlots() {
    static std::vector<uint32_t> *free = new std::vector<uint32_t>;
    return *free;
}

GdiSlot *SlotOf(const void *handle) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    uintptr_t index = v & kSlotMask;
    uint32_t generation = (uint32_t)(v >> kSlotBits);
    if (index == 0) return nullptr;
    std::vector<GdiSlot> &slots = Slots();
    if (index - 1 >= slots.size()) return nullptr;
    GdiSlot &slot = slots[index - 1];
    if (slot.kind == GdiKindNone || slot.generation != generation) return nullptr;
    return &slot;
}

}  // namespace

HGDIOBJ GdiAdd(GdiKind kind, void *record, bool stock) {
    std::vector<GdiSlot> &slots = Slots();
    uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        if (slots.size() >= kSlotMask) return nullptr;
        index = (uint32_t)slots.size();
        slots.emplace_back();
    }
    GdiSlot &slot = slots[index];
    slot.kind = kind;
    slot.record = record;
    slot.stock = stock;
    slot.selections = 0;
    uintptr_t v = ((uintptr_t)slot.generation << kSlotBits) | (index + 1);
    return reinterpret_cast<HGDIOBJ>(v);
}

void *GdiLookup(const void *handle, GdiKind kind) {
    GdiSlot *slot = SlotOf(handle);
    return slot && slot->kind == kind ? slot->record : nullptr;
}

GdiKind GdiKindOf(const void *handle) {
    GdiSlot *slot = SlotOf(handle);
    return slot ? slot->kind : GdiKindNone;
}

bool GdiIsStock(const void *handle) {
    GdiSlot *slot = SlotOf(handle);
    return slot && slot->stock;
}

void GdiForget(const void *handle) {
    GdiSlot *slot = SlotOf(handle);
    if (!slot) return;
    slot->kind = GdiKindNone;
    slot->record = nullptr;
    slot->selections = 0;
    slot->generation = (slot->generation & kGenerationMask) + 1;
    if (slot->generation > kGenerationMask) slot->generation = 1;
    FreeSlots().push_back((uint32_t)(slot - Slots().data()));
}

int GdiSelections(const void *handle) {
    GdiSlot *slot = SlotOf(handle);
    return slot ? slot->selections : 0;
}

void GdiAddSelection(const void *handle, int delta) {
    GdiSlot *slot = SlotOf(handle);
    if (slot) slot->selections += delta;
}
