// The screen surface and the system palette of the 8-bit screen.
#include "platform/screen.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/gdi_internal.h"
#include "platform/png_dump.h"

namespace {

// The static colours. Low and high halves mirror each other so that the
// inverse of a static colour's index (index ^ 0xFF) is its complement.
const PALETTEENTRY kStaticLow[SYSPAL_STATIC_LOW] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
const PALETTEENTRY kStaticHigh[SYSPAL_SIZE - SYSPAL_STATIC_HIGH] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},
};

// A null surface means that no screen has been made yet. `bits` is the reported depth, 8 or 24,
// which differs from the surface's own 32 on a true-colour screen. `used` and `animates` carry
// meaning for the free slots only; static slots count as used without them.
struct ScreenState {
    Surface *surface = nullptr;
    int bits = 24;
    PALETTEENTRY system[SYSPAL_SIZE];
    bool used[SYSPAL_SIZE];
    bool animates[SYSPAL_SIZE];
    void (*paletteHook)(HWND) = nullptr;
};

ScreenState &State() {
    static ScreenState state;
    return state;
}

// Leaves every free slot black and unused, then fills both ends, so that index 246 takes the first
// entry of kStaticHigh.
void ResetSystemPalette(ScreenState &st) {
    for (int i = 0; i < SYSPAL_SIZE; ++i) {
        st.system[i] = PALETTEENTRY{0, 0, 0, 0};
        st.used[i] = false;
        st.animates[i] = false;
    }
    for (int i = 0; i < SYSPAL_STATIC_LOW; ++i) st.system[i] = kStaticLow[i];
    for (int i = SYSPAL_STATIC_HIGH; i < SYSPAL_SIZE; ++i)
        st.system[i] = kStaticHigh[i - SYSPAL_STATIC_HIGH];
}

bool IsStaticIndex(int i) { return i < SYSPAL_STATIC_LOW || i >= SYSPAL_STATIC_HIGH; }

// Only the exact text "8" selects the 8-bit screen; an unset variable or any other text gives 24.
int DepthFromEnvironment() {
    const char *v = std::getenv("TESMAR_DISPLAY_BITS");
    return v && std::strcmp(v, "8") == 0 ? 8 : 24;
}

void MakeScreen(ScreenState &st, int bits, int width, int height) {
    st.bits = bits == 8 ? 8 : 24;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // True colour is stored in four bytes a pixel although it is reported as 24 bits;
    // ScreenReadPixel() steps through the row accordingly.
    st.surface = SurfaceCreate(width, height, st.bits == 8 ? 8 : 32);
    if (!st.surface) std::abort();  // nothing can be shown without a screen
    ResetSystemPalette(st);
}

}  // namespace

Surface *ScreenSurface() {
    ScreenState &st = State();
    if (!st.surface) {
        // The backend is started before it is asked for its size. Should a size come back below 1,
        // MakeScreen() raises it to 1.
        BackendInit();
        int w = 0, h = 0;
        BackendScreenSize(&w, &h);
        MakeScreen(st, DepthFromEnvironment(), w, h);
    }
    return st.surface;
}

int ScreenBitsPerPixel() {
    // Makes the screen if need be, because `bits` is settled only by MakeScreen(); until then it
    // holds just its default.
    ScreenSurface();
    return State().bits;
}

void ScreenResize(int width, int height) {
    Surface *s = ScreenSurface();
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // Compared after the sizes are raised to 1, so asking for 0 x 0 on a 1 x 1 screen counts as no
    // change.
    if (s->width == width && s->height == height) return;
    SurfaceResize(s, width, height);
}

// Surface pointers obtained earlier from ScreenSurface() are dead after this call. A depth other
// than 0 and 8 ends up as 24.
void ScreenRecreate(int bits, int width, int height) {
    ScreenState &st = State();
    SurfaceFree(st.surface);
    st.surface = nullptr;
    MakeScreen(st, bits == 0 ? DepthFromEnvironment() : bits, width, height);
    // MakeScreen() has just cleared every slot, so what was remembered about system slots no
    // longer holds.
    PaletteForgetSystemSlots();
}

const PALETTEENTRY *ScreenSystemPalette() {
    ScreenSurface();
    return State().system;
}

// The screen should exist before this is called, since making it resets the palette and wipes
// entries set earlier.
void ScreenSetSystemPaletteEntries(int start, int count, const PALETTEENTRY *entries) {
    ScreenState &st = State();
    for (int i = 0; i < count; ++i) {
        int k = start + i;
        // A skipped entry still uses up its place: start 8 and count 4 drop entries[0] and
        // entries[1] and write entries[2] and entries[3] to slots 10 and 11.
        if (k < 0 || k >= SYSPAL_SIZE || IsStaticIndex(k)) continue;
        st.system[k] = entries[i];
        // Whether a slot animates is kept in `animates`, so the caller's flags are not carried
        // into the system palette.
        st.system[k].peFlags = 0;
    }
}

COLORREF ScreenIndexColour(int index) {
    // The mask keeps any index inside the table; -1 reads entry 255.
    const PALETTEENTRY &e = ScreenSystemPalette()[index & 0xFF];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

namespace {

// The nearest entry among the static ones and the slots in use, the
// animating slots only when allowed.
int NearestIndex(COLORREF rgb, bool animatingToo) {
    ScreenState &st = State();
    ScreenSurface();
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    int best = 0;
    long bestDistance = -1;
    // Entry 0 is static and so always a candidate, which makes `best` valid from the start.
    // Squared distances are compared, and the strict test keeps the lowest index on a tie. With
    // only static colours, (250, 250, 250) is 126 away from entry 246 and 75 away from entry 255,
    // so white wins.
    for (int i = 0; i < SYSPAL_SIZE; ++i) {
        if (!IsStaticIndex(i) && (!st.used[i] || (st.animates[i] && !animatingToo))) continue;
        long dr = st.system[i].peRed - r, dg = st.system[i].peGreen - g,
             db = st.system[i].peBlue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

int ScreenNearestIndex(COLORREF rgb) { return NearestIndex(rgb, true); }

int ScreenNearestSteadyIndex(COLORREF rgb) { return NearestIndex(rgb, false); }

bool ScreenSlotInUse(int index) {
    if (index < 0 || index >= SYSPAL_SIZE) return false;
    return IsStaticIndex(index) || State().used[index];
}

bool ScreenSlotAnimates(int index) {
    if (index < 0 || index >= SYSPAL_SIZE || IsStaticIndex(index)) return false;
    return State().used[index] && State().animates[index];
}

void ScreenSetSlotInUse(int index, bool used, bool animates) {
    if (index < 0 || index >= SYSPAL_SIZE || IsStaticIndex(index)) return;
    State().used[index] = used;
    // A slot that is given up loses its animating mark too, so an unused slot is not left marked
    // as animating.
    State().animates[index] = used && animates;
}

void ScreenPresent() {
    Surface *s = ScreenSurface();
    BackendPresent(s, State().system);
}

COLORREF ScreenReadPixel(int x, int y) {
    Surface *s = ScreenSurface();
    if (x < 0 || y < 0 || x >= s->width || y >= s->height) return CLR_INVALID;
    const uint8_t *row = SurfaceRow(s, y);
    if (s->bitsPerPixel == 8) return ScreenIndexColour(row[x]);
    // The bytes of a 32-bit pixel lie in the order blue, green, red.
    const uint8_t *p = row + 4 * x;
    return RGB(p[2], p[1], p[0]);
}

bool ScreenSavePng(const char *path) {
    return SurfaceSavePng(ScreenSurface(), ScreenSystemPalette(), path);
}

void ScreenSetPaletteChangedHook(void (*hook)(HWND)) { State().paletteHook = hook; }

void ScreenNotifyPaletteChanged(HWND realisingWindow) {
    if (State().paletteHook) State().paletteHook(realisingWindow);
}
