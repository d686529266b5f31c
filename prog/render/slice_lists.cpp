/*
 * Turns the view's section planes into six lists a ray can step through, and fills in the corner
 * shades of a cell. Preparation counts planes per family, allocates exact arrays, fills them, then
 * sorts and shades each list. The lists live in the render context, so they must be freed before
 * another preparation, which zeroes them without looking at old pointers. The oblique families
 * also depend on the ray's Advance, so their InvDot holds only for rays that share it.
 */
#include "render/slice_lists.h"

#include <cmath>
#include <cstdlib>

#include "core/error_box.h"
#include "render/shading.h"
#include "surfaces.h"
#include "view.h"

// Arrays from here are released with std::free, so a replacement must return memory that std::free
// accepts, or null.
void *(*SliceListAllocate)(size_t bytes) = std::malloc;

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The absolute value lights both sides of a plane alike; Ambient is the floor.
float ListShade(float lightComponent, const FloatRenderContext *c) {
    if (!(c->Flags & LightingFlag)) return 1.0f;
    float shade = std::fabs(lightComponent);
    return shade < c->Ambient ? c->Ambient : shade;
}

}  // namespace

// Not stable: positions 5a, 5b, 3 become 3, 5b, 5a, because the first swap carries 5a past 5b.
void SortSliceList(SliceList *list) {
    for (int i = 0; i < list->Count - 1; i++)
        for (int j = i + 1; j < list->Count; j++)
            if (list->Entries[j].Position < list->Entries[i].Position) {
                SliceEntry swap = list->Entries[i];
                list->Entries[i] = list->Entries[j];
                list->Entries[j] = swap;
            }
}

int PrepareSliceLists(FloatRenderContext *c, FloatRay *ray) {
    const View *view = c->View;
    for (SliceList &list : c->SliceLists) list = SliceList{};
    // This pass and the filling pass must skip the same kinds, or the fill would overrun an array.
    for (int i = 0; i < view->SectionPlaneCount; i++) {
        int kind = view->SectionPlanes[i].Kind;
        if (kind >= 0 && kind < kSliceListCount) c->SliceLists[kind].Count++;
    }
    for (SliceList &list : c->SliceLists) {
        if (list.Count == 0) continue;
        list.Entries =
            static_cast<SliceEntry *>(SliceListAllocate(sizeof(SliceEntry) * list.Count));
        if (!list.Entries) {
            // Lists not yet reached still hold null from the reset, so a partial set can be freed.
            FreeSliceLists(c);
            for (SliceList &l : c->SliceLists) l.Count = 0;
            ErrorBox("Couldn't alloc temporary space for slice rendering.", "Error");
            return -1;
        }
    }

    const int32_t n[3] = {c->Nx, c->Ny, c->Nz};
    float extent[3];
    for (int a = 0; a < 3; a++) {
        // 0.0001 inside the last voxel layer keeps a plane at offset 1 within the last cell.
        extent[a] = static_cast<float>(n[a] - 1) - 0.0001f;
        c->SliceCenter[a] = extent[a] * 0.5f;
    }
    // Oblique offsets scale by the smallest half extent: with sizes 5, 9, 9 it is 1.99995, so
    // offset 0.5 gives Position about 1.
    float m = std::fmin(c->SliceCenter[0], std::fmin(c->SliceCenter[1], c->SliceCenter[2]));

    int filled[kSliceListCount] = {};
    for (int i = 0; i < view->SectionPlaneCount; i++) {
        const SectionPlane &plane = view->SectionPlanes[i];
        int kind = plane.Kind;
        if (kind < 0 || kind >= kSliceListCount) continue;
        SliceEntry &e = c->SliceLists[kind].Entries[filled[kind]++];
        e.Id = plane.Id;
        e.VariableOpacity = static_cast<int16_t>(plane.VariableOpacity & 0xFFFF);
        e.Position = plane.Offset * (kind < 3 ? extent[kind] : m);
        e.Opacity = plane.Opacity;
    }

    for (int k = 0; k < 3; k++) {
        SliceList &list = c->SliceLists[k];
        SortSliceList(&list);
        list.Shade = ListShade(c->LightDir[k], c);
        list.Active = list.Count != 0 ? 1 : 0;
    }
    for (int k = 3; k < kSliceListCount; k++) {
        SliceList &list = c->SliceLists[k];
        SortSliceList(&list);
        for (int a = 0; a < 3; a++) list.Normal[a] = view->UserSliceDirection[k - 3][a];
        // Zero means the ray runs parallel to the planes and never crosses one; InvDot then stays
        // 0.
        float v = Dot(list.Normal, ray->Advance);
        if (v != 0.0f && list.Count != 0) {
            list.Active = 1;
            list.InvDot = 1.0f / v;
        } else {
            list.Active = 0;
        }
        list.Shade = ListShade(Dot(list.Normal, c->LightDir), c);
    }
    return 0;
}

// Clearing the pointers makes a second call harmless; Count keeps its value.
void FreeSliceLists(FloatRenderContext *c) {
    for (SliceList &list : c->SliceLists) {
        if (list.Entries) std::free(list.Entries);
        list.Entries = nullptr;
    }
}

int ShadeCellCornersFloat(int32_t address, int sx, int sy, int sz, const FloatRenderContext *c,
                          int x, int y, int z, int depth, float shades[8], uint32_t held) {
    if (!(c->Flags & LightingFlag)) {
        for (int i = 0; i < 8; i++) shades[i] = 1.0f;
        return 1;
    }
    for (int i = 0; i < 8; i++) {
        if (held >> i & 1u) continue;
        int b0 = i & 1, b1 = (i >> 1) & 1, b2 = (i >> 2) & 1;
        int32_t a = address + sx * b0 + sy * b1 * c->Nx + sz * b2 * c->SliceSize;
        shades[i] = ShadeVoxelFloat(a, c, x + sx * b0, y + sy * b1, z + sz * b2, depth);
    }
    return 1;
}
