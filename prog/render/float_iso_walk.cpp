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
    return scan.VariableOpacity && level.VariableOpacity != 0 ? c->Alpha[byte] : level.Opacity;
}

// The eight corner shades of the current cell, taken at most once per cell;
// those of the face the last step crossed are held already.
struct CellShades {
    bool Lit;
    bool Ready;
};

// Composites every plane met before t; false when the walk is over.
bool PlanesBefore(FloatWalk &w, float t) {
    while (w.PlaneWalk && w.NextPlaneT < t) {
        if (w.NextPlaneT > w.TOut) return false;
        int vi = 0;
        if (!w.ValueAtPlaneHit(&vi)) return false;
        w.CompositePlane(vi);
        if (w.Done) return false;
    }
    return true;
}

// One isosurface crossing at t with the colour of byte and opacity op;
// false once Opacity has reached 1.
bool CompositeCrossing(FloatWalk &w, CellShades *shades, float t, int32_t byte, float op) {
    FloatRenderContext *c = w.Context;
    float rest = 1.0f - w.Opacity;
    if (w.Shadow) {
        w.Opacity = w.Opacity + rest * op;
        if (w.Opacity >= 1.0f) {
            w.Opacity = 1.0f;
            w.Done = true;
            return false;
        }
        return true;
    }
    float s = 1.0f;
    if (shades->Lit) {
        if (!shades->Ready) {
            ShadeCellCornersFloat(w.Address, w.Step[0] != 0 ? w.Step[0] : 1,
                                  w.Step[1] != 0 ? w.Step[1] : 1, w.Step[2] != 0 ? w.Step[2] : 1, c,
                                  w.Index[0], w.Index[1], w.Index[2], w.Depth, w.Shades,
                                  w.ShadesHeld);
            w.ShadesHeld = 0xFF;
            shades->Ready = true;
        }
        s = w.ShadeAt(t);
    }
    const float col[3] = {c->Red[byte], c->Green[byte], c->Blue[byte]};
    if (w.Opacity + rest * op >= 1.0f) {
        for (int ch = 0; ch < 3; ch++) w.Colour[ch] += rest * s * col[ch];
        w.Opacity = 1.0f;
        w.Done = true;
        return false;
    }
    for (int ch = 0; ch < 3; ch++) w.Colour[ch] += rest * op * s * col[ch];
    w.Opacity += rest * op;
    return true;
}

// What one cell did: whether the walk goes on, whether a crossing was
// composited, and its truncated exit value for the next cell's entry.
struct CellOutcome {
    bool GoOn;
    bool Crossed;
    int32_t ExitValue;
};

// Every level between the truncated entry and exit values, in the order
// the ray meets them; u is the previous cell's exit value after a crossing.
CellOutcome CrossLevels(FloatWalk &w, const IsoScan &scan, CellShades *shades, int entryFace,
                        int exitAxis, float t0, float t1, bool keepEntry, int32_t previousExit) {
    CellOutcome out = {true, false, 0};
    if (w.CellMin > scan.HighByte || w.CellMax < scan.LowByte) return out;
    int32_t u = keepEntry ? previousExit : FloatToInt32Sat(w.FaceValue(entryFace, 0, t0));
    int32_t wv = FloatToInt32Sat(w.FaceValue(exitAxis, 1, t1));
    out.ExitValue = wv;
    float fu = static_cast<float>(u), fw = static_cast<float>(wv);
    // One reciprocal serves every crossing of the cell.
    float k = wv != u ? 1.0f / static_cast<float>(wv - u) : 0.0f;
    bool up = u < wv;
    for (int n = 0; n < scan.Count; n++) {
        int j = up ? n : scan.Count - 1 - n;
        const IsosurfaceLevel &level = scan.Levels[j];
        float L = level.Value * kIsoByteScale;
        if (!((fu <= L && L <= fw) || (fw <= L && L <= fu))) continue;
        float tj = wv == u ? t0 : t0 + (L - fu) * (t1 - t0) * k;
        if (tj > w.TOut) {
            out.GoOn = false;
            return out;
        }
        if (tj < w.TIn) continue;
        // A plane at the crossing's own parameter comes after it.
        if (!PlanesBefore(w, tj)) {
            out.GoOn = false;
            return out;
        }
        int32_t byte = LevelByte(L);
        float op = w.Shadow ? level.Opacity : LevelOpacity(level, byte, scan, w.Context);
        out.Crossed = true;
        if (!CompositeCrossing(w, shades, tj, byte, op)) {
            out.GoOn = false;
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
    if (scan.Byte < w.CellMin || scan.Byte > w.CellMax) return out;
    float u = w.FaceValue(entryFace, 0, t0);
    float wv = w.FaceValue(exitAxis, 1, t1);
    float L = scan.Value;
    if (!((u <= L && L <= wv) || (wv <= L && L <= u))) return out;
    float t = wv == u ? t0 : t0 + (t1 - t0) * (L - u) / (wv - u);
    if (t > w.TOut) {
        out.GoOn = false;
        return out;
    }
    if (t < w.TIn) return out;
    if (!PlanesBefore(w, t)) {
        out.GoOn = false;
        return out;
    }
    out.Crossed = true;
    out.GoOn = CompositeCrossing(w, shades, t, LevelByte(L), scan.Opacity);
    return out;
}

}  // namespace

bool IsoScanSetup(IsoScan *scan, const FloatRenderContext *c, bool single, bool variableOpacity) {
    const View *view = c->View;
    if (view->IsosurfaceCount < 1 || !view->Isosurfaces) return false;
    scan->Levels = view->Isosurfaces;
    scan->Count = view->IsosurfaceCount;
    scan->Single = single;
    scan->VariableOpacity = variableOpacity;
    scan->LowByte = FloatToInt32Sat(scan->Levels[0].Value * kIsoByteScale);
    scan->HighByte = FloatToInt32Sat(scan->Levels[scan->Count - 1].Value * kIsoByteScale);
    scan->Value = scan->Levels[0].Value * kIsoByteScale;
    scan->Byte = FloatToInt32Sat(scan->Value);
    scan->Opacity = LevelOpacity(scan->Levels[0], LevelByte(scan->Value), *scan, c);
    return true;
}

void WalkIsoCells(FloatWalk &w, const IsoScan &scan) {
    bool lit = !w.Shadow && (w.Context->Flags & LightingFlag) != 0;
    CellEntry entry;
    if (!w.EnterFirstCell(&entry)) return;
    bool crossedBefore = false;  // the previous cell composited a crossing
    int32_t previousExit = 0;
    for (;;) {
        int exitAxis = w.ExitAxis();
        float t1 = w.Next[exitAxis];
        CellShades shades = {lit, false};
        CellOutcome out =
            scan.Single ? CrossSingleLevel(w, scan, &shades, entry.Face, exitAxis, entry.TFace, t1)
                        : CrossLevels(w, scan, &shades, entry.Face, exitAxis, entry.TFace, t1,
                                      crossedBefore, previousExit);
        if (!out.GoOn) return;
        // A plane exactly at the exit belongs to the next cell.
        if (!PlanesBefore(w, t1)) return;
        if (!w.EnterNextCell(&entry)) return;
        crossedBefore = out.Crossed && !entry.Jumped;
        previousExit = out.ExitValue;
    }
}
