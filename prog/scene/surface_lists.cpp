#include "scene/surface_lists.h"

#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "scene/view_alloc.h"

int32_t NextSurfaceId = 1;

namespace {

// Through the view's counted allocation: these lists are what a view and
// its key frames own, so tests can make any one copy of them fail.
template <typename Entry> Entry *ListDup(const Entry *list, int count, const char *failure) {
    if (!list || count <= 0) return nullptr;
    Entry *copy = static_cast<Entry *>(ViewAlloc(sizeof(Entry) * static_cast<size_t>(count)));
    if (!copy) {
        ErrorBox(failure, "Error");
        return nullptr;
    }
    std::memcpy(copy, list, sizeof(Entry) * static_cast<size_t>(count));
    return copy;
}

float Lerp(float a, float b, float t) { return a + t * (b - a); }

// The first entry of b with the given id, or none.
template <typename Entry> const Entry *FindById(const Entry *b, int nb, int16_t id) {
    for (int i = 0; i < nb; ++i)
        if (b[i].Id == id) return &b[i];
    return nullptr;
}

bool PlanesPair(const SectionPlane &a, const SectionPlane &b) { return a.Kind == b.Kind; }
bool PlanesPair(const IsosurfaceLevel &, const IsosurfaceLevel &) { return true; }

float &Position(SectionPlane &e) { return e.Offset; }
float &Position(IsosurfaceLevel &e) { return e.Value; }

// Blends each entry of a with its partner in b into a fresh array (none
// when no entry has a partner). Sets *failed when memory runs out.
template <typename Entry>
Entry *BlendPairs(const Entry *a, int na, const Entry *b, int nb, float t, int *count,
                  bool *failed) {
    *count = 0;
    *failed = false;
    if (!a || na <= 0 || !b || nb <= 0) return nullptr;
    Entry *result = static_cast<Entry *>(std::malloc(sizeof(Entry) * static_cast<size_t>(na)));
    if (!result) {
        *failed = true;
        return nullptr;
    }
    int n = 0;
    for (int i = 0; i < na; ++i) {
        const Entry *partner = FindById(b, nb, a[i].Id);
        if (!partner || !PlanesPair(a[i], *partner)) continue;
        Entry e = a[i];
        Entry other = *partner;
        Position(e) = Lerp(Position(e), Position(other), t);
        // A variable opacity on either side comes from the alpha table, so
        // there is no fixed opacity to blend towards.
        if (!a[i].VariableOpacity && !partner->VariableOpacity)
            e.Opacity = Lerp(a[i].Opacity, partner->Opacity, t);
        result[n++] = e;
    }
    if (n == 0) {
        std::free(result);
        return nullptr;
    }
    *count = n;
    return result;
}

}  // namespace

int16_t SurfaceIdNext() {
    // The records hold 16-bit ids: past the largest the counter starts
    // again at 1, and whoever fills a list skips ids it already holds.
    if (NextSurfaceId < 1 || NextSurfaceId > INT16_MAX) NextSurfaceId = 1;
    return static_cast<int16_t>(NextSurfaceId++);
}

void SurfaceIdReserve(int id) {
    if (id >= NextSurfaceId) NextSurfaceId = id + 1;
}

SectionPlane *PlaneListDup(const SectionPlane *list, int count) {
    return ListDup(list, count, "Couldn't allocate space for duplicate dice plane.");
}

IsosurfaceLevel *IsoListDup(const IsosurfaceLevel *list, int count) {
    return ListDup(list, count, "Couldn't allocate space for duplicate isosurface.");
}

void PlaneListFree(SectionPlane *list, int count) {
    if (count > 0) std::free(list);
}

void IsoListFree(IsosurfaceLevel *list, int count) {
    if (count > 0) std::free(list);
}

void IsoListSort(IsosurfaceLevel *list, int count) {
    for (int i = 1; i < count; ++i) {
        const IsosurfaceLevel key = list[i];
        int j = i - 1;
        while (j >= 0 && list[j].Value > key.Value) {
            list[j + 1] = list[j];
            --j;
        }
        list[j + 1] = key;
    }
}

void PlaneListInterp(SectionPlane **out, int *outCount, const SectionPlane *a, int na,
                     const SectionPlane *b, int nb, float t) {
    SectionPlane *result;
    int count;
    if (t < 0.0001) {
        result = PlaneListDup(a, na);
        count = na;
    } else if (t > 0.9999) {
        result = PlaneListDup(b, nb);
        count = nb;
    } else {
        bool failed;
        result = BlendPairs(a, na, b, nb, t, &count, &failed);
    }
    // A copy that could not be made is an empty list, never a count
    // without its array.
    *out = result;
    *outCount = result ? count : 0;
}

void IsoListInterp(IsosurfaceLevel **out, int *outCount, const IsosurfaceLevel *a, int na,
                   const IsosurfaceLevel *b, int nb, float t) {
    IsosurfaceLevel *result;
    int count;
    if (t < 0.0001) {
        result = IsoListDup(a, na);
        count = na;
    } else if (t > 0.9999) {
        result = IsoListDup(b, nb);
        count = nb;
    } else {
        bool failed;
        result = BlendPairs(a, na, b, nb, t, &count, &failed);
        if (failed) ErrorBox("Couldn't allocate space for interp isosurface.", "Error");
    }
    if (!result) count = 0;
    // Blended levels can pass each other (and a key frame's list may come
    // from a file in any order); the renderer needs them ascending.
    IsoListSort(result, count);
    *out = result;
    *outCount = count;
}
