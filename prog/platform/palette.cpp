// Logical palettes and their realisation into the system palette of the
// 8-bit screen. On the true-colour screen palettes only keep their entries,
// and drawing through them uses those colours directly.
#include <algorithm>
#include <new>

#include "platform/gdi_internal.h"
#include "platform/screen.h"

namespace {

// MakePalette allocates both of a palette's lists from the caller's count, so CreatePalette
// refuses anything above this limit.
constexpr size_t kMaxPaletteEntries = 1024;

// Which palette holds each free system slot.
PaletteRec *&SlotOwner(int index) {
    // Static storage starts out as all nulls. The reference handed back lets callers both read and
    // assign an owner through the same call.
    static PaletteRec *owners[SYSPAL_SIZE];
    return owners[index];
}

// The range is half open: SYSPAL_STATIC_LOW itself may be taken by a palette, SYSPAL_STATIC_HIGH
// may not.
bool IsFreeSlot(int i) { return i >= SYSPAL_STATIC_LOW && i < SYSPAL_STATIC_HIGH; }

// Gives back only the slots recorded as p's own. Every index returns to -1, including those that
// pointed at colours shared with others, so the next realisation maps the palette from nothing.
void ReleaseSlots(PaletteRec *p) {
    for (int i = SYSPAL_STATIC_LOW; i < SYSPAL_STATIC_HIGH; ++i) {
        if (SlotOwner(i) != p) continue;
        SlotOwner(i) = nullptr;
        ScreenSetSlotInUse(i, false, false);
    }
    p->realised = false;
    std::fill(p->systemIndex.begin(), p->systemIndex.end(), -1);
}

// ReleaseSlots clears all of an owner's slots at once, so the later slots of that palette already
// read null here and it is released just once.
void ReleaseAllSlots() {
    for (int i = SYSPAL_STATIC_LOW; i < SYSPAL_STATIC_HIGH; ++i)
        if (PaletteRec *owner = SlotOwner(i)) ReleaseSlots(owner);
}

// Answers the lowest slot not in use, or -1 when the whole range is taken.
int FindFreeSlot() {
    for (int i = SYSPAL_STATIC_LOW; i < SYSPAL_STATIC_HIGH; ++i)
        if (!ScreenSlotInUse(i)) return i;
    return -1;
}

// An entry that does not animate may share a slot only with a colour that
// does not animate either.
int FindExact(const PALETTEENTRY &e) {
    const PALETTEENTRY *sys = ScreenSystemPalette();
    for (int i = 0; i < SYSPAL_SIZE; ++i) {
        // A slot not in use may be given another colour by the next mapping, so a match there
        // could not be relied on. The scan runs over the static indexes too.
        if (!ScreenSlotInUse(i) || ScreenSlotAnimates(i)) continue;
        if (sys[i].peRed == e.peRed && sys[i].peGreen == e.peGreen && sys[i].peBlue == e.peBlue)
            return i;
    }
    return -1;
}

// Gives every entry a system index: explicit ones their own, reserved and
// no-collapse ones a free slot each, others an equal colour already shown,
// then a free slot, then the nearest colour. Answers the slots taken.
UINT MapPalette(PaletteRec *p, bool foreground) {
    // A foreground mapping takes the slots of every palette. A background one gives up only its
    // own and fits in around what the others hold.
    if (foreground)
        ReleaseAllSlots();
    else
        ReleaseSlots(p);
    UINT taken = 0;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY &e = p->entries[i];
        int index = -1;
        if (e.peFlags & PC_EXPLICIT) {
            // The mask leaves just the low byte: peRed 5 with peGreen 1 makes 0x105, which becomes
            // index 5. Explicit entries take no slot and are not counted.
            index = (e.peRed | (e.peGreen << 8)) & 0xFF;
        } else {
            // A reserved entry needs a slot to itself because AnimatePalette rewrites the colour
            // there, which would also recolour anything sharing it.
            bool own = (e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)) != 0;
            if (!own) index = FindExact(e);
            if (index < 0) {
                int slot = FindFreeSlot();
                if (slot >= 0) {
                    PALETTEENTRY shown = e;
                    ScreenSetSystemPaletteEntries(slot, 1, &shown);
                    ScreenSetSlotInUse(slot, true, (e.peFlags & PC_RESERVED) != 0);
                    // Ownership is what lets AnimatePalette write to this slot and ReleaseSlots
                    // find it again.
                    SlotOwner(slot) = p;
                    index = slot;
                    ++taken;
                }
            }
            // Still negative only when the free slots have run out. The index chosen now is not
            // recorded as owned, so it is neither counted nor released with p.
            if (index < 0)
                index = own ? ScreenNearestIndex(RGB(e.peRed, e.peGreen, e.peBlue))
                            : ScreenNearestSteadyIndex(RGB(e.peRed, e.peGreen, e.peBlue));
        }
        p->systemIndex[i] = index;
    }
    p->realised = true;
    return taken;
}

HPALETTE MakePalette(const PALETTEENTRY *entries, size_t count, bool stock) {
    PaletteRec *p = new (std::nothrow) PaletteRec();
    if (!p) return nullptr;
    p->entries.assign(entries, entries + count);
    // systemIndex runs parallel to entries, and -1 stands for an entry not mapped yet.
    p->systemIndex.assign(count, -1);
    return reinterpret_cast<HPALETTE>(GdiAdd(GdiKindPalette, p, stock));
}

}  // namespace

// Built on the first call and kept. Its entries close the gap left by the free range, so entry
// SYSPAL_STATIC_LOW has system index SYSPAL_STATIC_HIGH.
HPALETTE DefaultPalette() {
    static HPALETTE pal = nullptr;
    if (!pal) {
        // The static colours, at their own system indexes.
        const PALETTEENTRY *sys = ScreenSystemPalette();
        std::vector<PALETTEENTRY> entries;
        std::vector<int> indexes;
        for (int i = 0; i < SYSPAL_SIZE; ++i) {
            if (IsFreeSlot(i)) continue;
            entries.push_back(sys[i]);
            indexes.push_back(i);
        }
        pal = MakePalette(entries.data(), entries.size(), true);
        PaletteRec *p = PaletteOf(pal);
        // Replaces the -1 values from MakePalette, since these colours already have their places
        // and need no mapping.
        p->systemIndex = indexes;
        p->realised = true;
    }
    return pal;
}

void PaletteForgetSystemSlots() { ReleaseAllSlots(); }

void PaletteFreeRecord(PaletteRec *p) {
    // Must come before the delete, or the owner table would keep a pointer to a freed record.
    ReleaseSlots(p);
    delete p;
}

HPALETTE CreatePalette(const LOGPALETTE *lp) {
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > kMaxPaletteEntries) return nullptr;
    return MakePalette(lp->palPalEntry, lp->palNumEntries, false);
}

HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL forceBackground) {
    DcRec *dc = DcOf(h);
    if (!dc || !PaletteOf(pal)) return nullptr;
    HPALETTE old = dc->state.palette;
    dc->state.palette = pal;
    dc->state.paletteBackground = forceBackground != FALSE;
    // Counting the new selection first means that selecting the same palette again takes its count
    // from 1 to 2 and back to 1, never through 0.
    GdiAddSelection(pal, +1);
    GdiAddSelection(old, -1);
    return old;
}

UINT RealizePalette(HDC h) {
    DcRec *dc = DcOf(h);
    if (!dc) return GDI_ERROR;
    PaletteRec *p = PaletteOf(dc->state.palette);
    if (!p || dc->state.palette == DefaultPalette()) return 0;
    if (ScreenBitsPerPixel() != 8) return 0;
    if (p->realised) {
        // Already mapped: only a foreground realisation after another
        // palette has taken slots maps it again.
        if (dc->state.paletteBackground) return 0;
        // If no other palette holds a slot, the present mapping stands and no change is announced.
        bool othersHold = false;
        for (int i = SYSPAL_STATIC_LOW; i < SYSPAL_STATIC_HIGH && !othersHold; ++i)
            othersHold = SlotOwner(i) && SlotOwner(i) != p;
        if (!othersHold) return 0;
    }
    // The count can be below the number of entries: of three plain entries, one equal to a colour
    // already shown leaves two slots taken.
    UINT taken = MapPalette(p, !dc->state.paletteBackground);
    if (taken) ScreenNotifyPaletteChanged(dc->window);
    return taken;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *entries) {
    PaletteRec *p = PaletteOf(pal);
    if (!p || !entries) return FALSE;
    for (UINT i = 0; i < count; ++i) {
        // Widened before the addition, so that with a 64-bit size_t a large start cannot wrap
        // round to a low entry.
        size_t k = (size_t)start + i;
        if (k >= p->entries.size()) break;
        PALETTEENTRY &e = p->entries[k];
        // A skipped entry still uses up its place in the caller's array, as i moves on for both.
        if (!(e.peFlags & PC_RESERVED)) continue;
        e.peRed = entries[i].peRed;
        e.peGreen = entries[i].peGreen;
        e.peBlue = entries[i].peBlue;
        int slot = p->systemIndex[k];
        // The palette's own entry has changed by now in any case. The screen follows only where p
        // owns the slot, not where the entry was mapped to a shared or nearest colour.
        if (p->realised && slot >= 0 && IsFreeSlot(slot) && SlotOwner(slot) == p)
            ScreenSetSystemPaletteEntries(slot, 1, &e);
    }
    return TRUE;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out) {
    PaletteRec *p = PaletteOf(pal);
    if (!p) return 0;
    // A null buffer asks for the size, whatever start and count say.
    if (!out) return (UINT)p->entries.size();
    UINT n = 0;
    for (; n < count && (size_t)start + n < p->entries.size(); ++n) out[n] = p->entries[start + n];
    return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *entries) {
    PaletteRec *p = PaletteOf(pal);
    if (!p || !entries || GdiIsStock(pal)) return 0;
    UINT n = 0;
    for (; n < count && (size_t)start + n < p->entries.size(); ++n)
        p->entries[start + n] = entries[n];
    // New colours reach the screen at the next realisation.
    if (n && p->realised) ReleaseSlots(p);
    return n;
}

// Compares squared RGB distances, and the strict test keeps the first of equals: for red 10,
// entries of red 0 and red 20 are both 100 away, and the lower index wins.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
    PaletteRec *p = PaletteOf(pal);
    if (!p) return CLR_INVALID;
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    UINT best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        long dr = p->entries[i].peRed - r, dg = p->entries[i].peGreen - g,
             db = p->entries[i].peBlue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = (UINT)i;
        }
    }
    return best;
}

UINT GetSystemPaletteEntries(HDC h, UINT start, UINT count, PALETTEENTRY *out) {
    if (!DcOf(h) || ScreenBitsPerPixel() != 8) return 0;
    if (!out) return SYSPAL_SIZE;
    const PALETTEENTRY *sys = ScreenSystemPalette();
    UINT n = 0;
    for (; n < count && start + n < SYSPAL_SIZE; ++n) out[n] = sys[start + n];
    return n;
}

COLORREF GetNearestColor(HDC h, COLORREF c) {
    DcRec *dc = DcOf(h);
    if (!dc || !dc->surface) return CLR_INVALID;
    // Going to a pixel value and back gives the colour the surface can really hold.
    return PixelToColour(dc->surface, DcColourToPixel(dc, c));
}

BOOL UnrealizeObject(HGDIOBJ obj) {
    GdiKind kind = GdiKindOf(obj);
    if (kind == GdiKindPalette) {
        PaletteRec *p = PaletteOf(reinterpret_cast<HPALETTE>(obj));
        // Clearing the realised mark makes the next RealizePalette map the palette again.
        if (!GdiIsStock(obj)) ReleaseSlots(p);
        return TRUE;
    }
    return kind == GdiKindBrush ? TRUE : FALSE;
}
