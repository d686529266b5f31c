#include "render/float_iso_walk.h"

#include <algorithm>

#include "render/fixed_point.h"
#include "render/slice_lists.h"
#include "surfaces.h"
#include "view.h"

namespace {

int32_t LevelByte(float L) { return std::clamp(FloatToInt32Sat(L), 0, 255); }

float LevelOpacity(const IsosurfaceLevel &level, int32_t byte, const IsoScan &scan,
                   const FloatRenderContext *c) {
    return scan.variableOpacity && level.VariableOpacity != 0 ? c->Alpha[byte] : level.Opacity;
}

// The eight corner shades of the current cell, taken at most once per cell.
struct CellShades {
    bool lit;
    bool ready;
};

// Composites every plane met before t; false when the walk is over.
bool PlanesBefore(FloatWalk &w, float t) {
    while (w.planes && w.V < t) {
        if (w.V > w.tOut) return false;
        int vi = 0;
        if (!w.ValueAtPlaneHit(&vi)) return false;
        w.CompositePlane(vi);
        if (w.done) return false;
    }
    return true;
}

// One isosurface crossing at t with the colour of byte and opacity op;
// false once A has reached 1.
bool CompositeCrossing(FloatWalk &w, CellShades *shades, float t, int32_t byte, float op) {
    FloatRenderContext *c = w.c;
    float rest = 1.0f - w.A;
    if (w.shadow) {
        w.A = w.A + rest * op;
        if (w.A >= 1.0f) {
            w.A = 1.0f;
            w.done = true;
            return false;
        }
        return true;
    }
    float s = 1.0f;
    if (shades->lit) {
        if (!shades->ready) {
            ShadeCellCornersFloat(w.address, w.s[0] != 0 ? w.s[0] : 1, w.s[1] != 0 ? w.s[1] : 1,
                                  w.s[2] != 0 ? w.s[2] : 1, c, w.k[0], w.k[1], w.k[2], w.depth,
                                  w.shades);
            shades->ready = true;
        }
        s = w.ShadeAt(t);
    }
    const float col[3] = {c->Red[byte], c->Green[byte], c->Blue[byte]};
    if (w.A + rest * op >= 1.0f) {
        for (int ch = 0; ch < 3; ch++) w.colour[ch] += rest * s * col[ch];
        w.A = 1.0f;
        w.done = true;
        return false;
    }
    for (int ch = 0; ch < 3; ch++) w.colour[ch] += rest * op * s * col[ch];
    w.A += rest * op;
    return true;
}

// What one cell did: whether the walk goes on, whether a crossing was
// composited, and its truncated exit value for the next cell's entry.
struct CellOutcome {
    bool goOn;
    bool crossed;
    int32_t exitValue;
};

// Every level between the truncated entry and exit values, in the order
// the ray meets them; u is the previous cell's exit value after a crossing.
CellOutcome CrossLevels(FloatWalk &w, const IsoScan &scan, CellShades *shades, int entryFace,
                        int exitAxis, float t0, float t1, bool keepEntry, int32_t previousExit) {
    CellOutcome out = {true, false, 0};
    if (w.cMin > scan.l1 || w.cMax < scan.l0) return out;
    int32_t u = keepEntry ? previousExit : FloatToInt32Sat(w.FaceValue(entryFace, 0, t0));
    int32_t wv = FloatToInt32Sat(w.FaceValue(exitAxis, 1, t1));
    out.exitValue = wv;
    float fu = static_cast<float>(u), fw = static_cast<float>(wv);
    // One reciprocal serves every crossing of the cell.
    float k = wv != u ? 1.0f / static_cast<float>(wv - u) : 0.0f;
    bool up = u < wv;
    for (int n = 0; n < scan.count; n++) {
        int j = up ? n : scan.count - 1 - n;
        const IsosurfaceLevel &level = scan.levels[j];
        float L = level.Value * kIsoByteScale;
        if (!((fu <= L && L <= fw) || (fw <= L && L <= fu))) continue;
        float tj = wv == u ? t0 : t0 + (L - fu) * (t1 - t0) * k;
        if (tj > w.tOut) {
            out.goOn = false;
            return out;
        }
        if (tj < w.tIn) continue;
        // A plane at the crossing's own parameter comes after it.
        if (!PlanesBefore(w, tj)) {
            out.goOn = false;
            return out;
        }
        int32_t byte = LevelByte(L);
        float op = w.shadow ? level.Opacity : LevelOpacity(level, byte, scan, w.c);
        out.crossed = true;
        if (!CompositeCrossing(w, shades, tj, byte, op)) {
            out.goOn = false;
            return out;
        }
    }
    return out;
}

// The single level with the face values as interpolated. Where both faces
// equal the level exactly (a flat region at the level) the crossing
// parameter would be 0 / 0; the crossing is placed at the cell's entry,
// as the truncating walk places it when its faces are equal.
CellOutcome CrossSingleLevel(FloatWalk &w, const IsoScan &scan, CellShades *shades, int entryFace,
                             int exitAxis, float t0, float t1) {
    CellOutcome out = {true, false, 0};
    if (scan.b < w.cMin || scan.b > w.cMax) return out;
    float u = w.FaceValue(entryFace, 0, t0);
    float wv = w.FaceValue(exitAxis, 1, t1);
    float L = scan.L;
    if (!((u <= L && L <= wv) || (wv <= L && L <= u))) return out;
    float t = wv == u ? t0 : t0 + (t1 - t0) * (L - u) / (wv - u);
    if (t > w.tOut) {
        out.goOn = false;
        return out;
    }
    if (t < w.tIn) return out;
    if (!PlanesBefore(w, t)) {
        out.goOn = false;
        return out;
    }
    out.crossed = true;
    out.goOn = CompositeCrossing(w, shades, t, LevelByte(L), scan.op);
    return out;
}

}  // namespace

bool IsoScanSetup(IsoScan *scan, const FloatRenderContext *c, bool single, bool variableOpacity) {
    const View *view = c->View;
    if (view->IsosurfaceCount < 1 || !view->Isosurfaces) return false;
    scan->levels = view->Isosurfaces;
    scan->count = view->IsosurfaceCount;
    scan->single = single;
    scan->variableOpacity = variableOpacity;
    scan->l0 = FloatToInt32Sat(scan->levels[0].Value * kIsoByteScale);
    scan->l1 = FloatToInt32Sat(scan->levels[scan->count - 1].Value * kIsoByteScale);
    scan->L = scan->levels[0].Value * kIsoByteScale;
    scan->b = FloatToInt32Sat(scan->L);
    scan->op = LevelOpacity(scan->levels[0], LevelByte(scan->L), *scan, c);
    return true;
}

void WalkIsoCells(FloatWalk &w, const IsoScan &scan) {
    bool lit = !w.shadow && (w.c->Flags & LightingFlag) != 0;
    CellEntry entry;
    if (!w.EnterFirstCell(&entry)) return;
    bool crossedBefore = false;  // the previous cell composited a crossing
    int32_t previousExit = 0;
    for (;;) {
        int exitAxis = w.ExitAxis();
        float t1 = w.next[exitAxis];
        CellShades shades = {lit, false};
        CellOutcome out =
            scan.single ? CrossSingleLevel(w, scan, &shades, entry.face, exitAxis, entry.t, t1)
                        : CrossLevels(w, scan, &shades, entry.face, exitAxis, entry.t, t1,
                                      crossedBefore, previousExit);
        if (!out.goOn) return;
        // A plane exactly at the exit belongs to the next cell.
        if (!PlanesBefore(w, t1)) return;
        if (!w.EnterNextCell(&entry)) return;
        crossedBefore = out.crossed && !entry.jumped;
        previousExit = out.exitValue;
    }
}
