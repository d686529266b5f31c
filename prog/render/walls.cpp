#include "render/walls.h"

#include <algorithm>
#include <cmath>

#include "render/fixed_point.h"

namespace {

// Index of F(i, j), j != i, in the order (x,y), (x,z), (y,x), (y,z), (z,x), (z,y).
int EdgeIndex(int i, int j) { return i * 2 + (j > i ? j - 1 : j); }

uint32_t WallBit(int axis, bool negative) { return (negative ? 1u : 2u) << (2 * axis); }

void OtherAxes(int i, int *j1, int *j2) {
    *j1 = i == 0 ? 1 : 0;
    *j2 = i == 2 ? 1 : 2;
}

// The exit axis has the least exit parameter, so on every other axis that
// the ray moves along it has not yet reached the wall it is heading for. A
// hit coordinate beyond that wall is rounding (the parameter per voxel and
// the voxels per parameter are rounded apart), and a ray through an edge or
// corner of the wall box would lose its wall to it: hold it on the wall.
template <typename T> T HoldOnFarWall(T h, bool negative, T low, T high) {
    if (negative) return h < low ? low : h;
    return h > high ? high : h;
}

}  // namespace

void SetupWallEdges(WallEdges *edges, const float dir[3], const float invDir[3],
                    float pixelsPerUnit, const float scale[3], const float m[4][4]) {
    float half = 0.5f * pixelsPerUnit;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            if (j == i) continue;
            float q = dir[j] * invDir[i];
            float a = scale[j] * m[0][0] + scale[i] * q * m[0][1];
            float b = scale[j] * m[1][0] + scale[i] * q * m[1][1];
            float length = std::sqrt(a * a + b * b);
            // A zero length (an edge seen end-on) leaves that edge unblended.
            float f = length > 0.0f ? half / length : 0.0f;
            if (!std::isfinite(f)) f = 0.0f;
            edges->Factors[EdgeIndex(i, j)] = f;
            edges->FactorsFixed[EdgeIndex(i, j)] =
                FloatToInt32Sat(static_cast<double>(f) * 65536.0);
        }
    edges->FacingMask = WallBit(0, dir[0] < 0) | WallBit(1, dir[1] < 0) | WallBit(2, dir[2] < 0);
}

int TraceWallFixed(int32_t *tHit, FixedRenderContext *c, const FixedRay *ray, int32_t *shadeOut,
                   FixedRay *reflected) {
    int32_t tk[3];
    bool parallel[3];
    for (int k = 0; k < 3; k++) {
        int32_t d = ray->DirFx[k];
        parallel[k] = d >= -2 && d <= 2;
        if (parallel[k]) {
            tk[k] = kFixInfinity;
        } else {
            int32_t wall = d <= 0 ? c->WallLow[k] : c->WallHigh[k];
            tk[k] = FixMulSat(FixSub(wall, ray->OriginFx[k]), ray->TPerVoxelFx[k]);
        }
    }
    for (int k = 0; k < 3; k++) {
        reflected->DirFx[k] = ray->DirFx[k];
        reflected->InvDirFx[k] = ray->InvDirFx[k];
        reflected->TPerVoxelFx[k] = ray->TPerVoxelFx[k];
        reflected->AdvanceFx[k] = ray->AdvanceFx[k];
    }
    int32_t t = std::min(tk[0], std::min(tk[1], tk[2]));
    int i = tk[0] == t ? 0 : tk[1] == t ? 1 : 2;
    int32_t h[3];
    for (int k = 0; k < 3; k++) {
        h[k] = FixAdd(ray->OriginFx[k], FixMul(t, ray->AdvanceFx[k]));
        if (k != i && !parallel[k])
            h[k] = HoldOnFarWall(h[k], ray->DirFx[k] < 0, c->WallLow[k], c->WallHigh[k]);
        reflected->OriginFx[k] = h[k];
    }
    int j1, j2;
    OtherAxes(i, &j1, &j2);
    for (int j : {j1, j2})
        if (h[j] < c->WallLow[j] || h[j] > c->WallHigh[j]) return 0;

    bool negative = ray->DirFx[i] < 0;
    int32_t own = negative ? c->LightDir[i] : FixNeg(c->LightDir[i]);
    reflected->DirFx[i] = FixNeg(reflected->DirFx[i]);
    reflected->InvDirFx[i] = FixNeg(reflected->InvDirFx[i]);
    reflected->TPerVoxelFx[i] = FixNeg(reflected->TPerVoxelFx[i]);
    reflected->AdvanceFx[i] = FixNeg(reflected->AdvanceFx[i]);
    int result = (c->Walls.FacingMask & WallBit(i, negative)) ? 3 : 1;

    int32_t dist[3] = {};
    for (int j : {j1, j2})
        dist[j] = ray->DirFx[j] > 0 ? FixSub(c->WallHigh[j], h[j]) : FixSub(h[j], c->WallLow[j]);
    int32_t o = FixMul(c->Walls.FactorsFixed[EdgeIndex(i, j1)], dist[j1]);
    int32_t v = FixMul(c->Walls.FactorsFixed[EdgeIndex(i, j2)], dist[j2]);
    int32_t b = 0;
    int neighbourAxis = -1;
    if (o < 0x8000 && v > o) {
        b = o;
        neighbourAxis = j1;
    } else if (v < 0x8000 && v < o) {
        b = v;
        neighbourAxis = j2;
    }
    own = std::max(own, c->Ambient);
    int32_t shade = own;
    if (b > 0) {
        int32_t n = ray->DirFx[neighbourAxis] < 0 ? c->LightDir[neighbourAxis]
                                                  : FixNeg(c->LightDir[neighbourAxis]);
        n = std::max(n, c->Ambient);
        shade = FixAdd(FixMul(0x8000 - b, n), FixMul(0x8000 + b, own));
    }
    *tHit = t;
    *shadeOut = shade;
    return result;
}

int TraceWallFloat(float *tHit, FloatRenderContext *c, const FloatRay *ray, float *shadeOut,
                   FloatRay *reflected) {
    float tk[3];
    bool parallel[3];
    for (int k = 0; k < 3; k++) {
        float d = ray->Dir[k];
        // An axis the ray set-up took as parallel has the positive marker
        // 1e10 as its reciprocal whatever the sign of the component; an exit
        // parameter from it would be hugely negative for a tiny negative
        // component and take every wall away from the picture.
        parallel[k] = (d > -1e-7f && d < 1e-7f) || ray->InvDir[k] == 1e10f;
        if (parallel[k]) {
            tk[k] = 1e10f;
        } else {
            float wall = d <= 0 ? c->WallLow[k] : c->WallHigh[k];
            tk[k] = (wall - ray->Origin[k]) * ray->TPerVoxel[k];
        }
    }
    *reflected = *ray;
    // Equal parameters go to z, then y: the float path's order at edges and corners.
    int i;
    if (tk[0] < tk[1] && tk[0] < tk[2])
        i = 0;
    else if (tk[1] <= tk[0] && tk[1] < tk[2])
        i = 1;
    else
        i = 2;
    float t = tk[i];
    float h[3];
    for (int k = 0; k < 3; k++) {
        float exact = ray->Origin[k] + t * ray->Advance[k];
        reflected->Origin[k] = exact;
        h[k] = std::trunc(exact);
        // Truncation toward zero carries a point on a wall above 0, or on a
        // wall between whole numbers, past that wall just as rounding does.
        if (k != i && !parallel[k])
            h[k] = HoldOnFarWall(h[k], ray->Dir[k] < 0, c->WallLow[k], c->WallHigh[k]);
    }
    int j1, j2;
    OtherAxes(i, &j1, &j2);
    for (int j : {j1, j2})
        if (!(h[j] >= c->WallLow[j] && h[j] <= c->WallHigh[j])) return 0;

    bool negative = ray->Dir[i] < 0;
    float own = negative ? c->LightDir[i] : -c->LightDir[i];
    reflected->Dir[i] = -reflected->Dir[i];
    reflected->InvDir[i] = -reflected->InvDir[i];
    reflected->TPerVoxel[i] = -reflected->TPerVoxel[i];
    reflected->Advance[i] = -reflected->Advance[i];
    int result = (c->Walls.FacingMask & WallBit(i, negative)) ? 3 : 1;

    float dist[3] = {};
    for (int j : {j1, j2}) dist[j] = ray->Dir[j] > 0 ? c->WallHigh[j] - h[j] : h[j] - c->WallLow[j];
    float o = c->Walls.Factors[EdgeIndex(i, j1)] * dist[j1];
    float v = c->Walls.Factors[EdgeIndex(i, j2)] * dist[j2];
    float b = 0.0f;
    int neighbourAxis = -1;
    if (o < 0.5f && v > o) {
        b = o;
        neighbourAxis = j1;
    } else if (v < 0.5f && v < o) {
        b = v;
        neighbourAxis = j2;
    }
    if (own < c->Ambient) own = c->Ambient;
    float shade = own;
    if (b > 0.0f) {
        float n =
            ray->Dir[neighbourAxis] < 0 ? c->LightDir[neighbourAxis] : -c->LightDir[neighbourAxis];
        if (n < c->Ambient) n = c->Ambient;
        shade = (0.5f - b) * n + (0.5f + b) * own;
    }
    *tHit = t;
    *shadeOut = shade;
    return result;
}
