#include "render/ray_kernels_fixed.h"

#include "render/ray_tail_fixed.h"
#include "render/trilinear_walk_fixed.h"
#include "scene/error_box.h"

void KernelCheckReport(FixedRenderContext *context, const char *message)
{
    if (context->CheckReported)
        return;
    context->CheckReported = 1;
    ErrorBox(message, "Error");
}

namespace {

// The voxel-by-voxel walk of the nearest-voxel kernels. Indices are voxel
// indices j: on an axis with s = -1 the voxel behind plane k is k - 1.
template <bool Lit>
struct NearestWalkFixed {
    const FixedRay *ray;
    FixedRenderContext *c;
    int depth;

    int s[3];
    int32_t j[3], last[3], next[3], tpv[3], tIn[3];
    int32_t stepOff[3];
    int32_t address;
    int32_t t, tOut;

    int32_t A;
    int32_t colour[3];
    bool opaque;
    int restart;
    int32_t restartT;

    NearestWalkFixed(const FixedRay *r, FixedRenderContext *context, int d) : ray(r), c(context), depth(d) {}

    bool Passed(int i) const
    {
        if (s[i] > 0)
            return j[i] > c->CropMax[i];
        if (s[i] < 0)
            return j[i] < c->CropMin[i];
        return false;
    }

    // The box of the voxels CropMin .. CropMax reaches one voxel past CropHigh.
    bool ClipToCropBox(int secondary)
    {
        bool inside = true;
        for (int i = 0; i < 3; i++) {
            int32_t d = ray->DirFx[i], o = ray->OriginFx[i], tp = ray->TPerVoxelFx[i];
            int32_t high = FixAdd(c->CropHigh[i], FixOne);
            tpv[i] = FixAbs(tp);
            int32_t outI;
            if (d > 2) {
                s[i] = 1;
                tIn[i] = FixMulSat(FixSub(c->CropLow[i], o), tp);
                outI = FixMulSat(FixSub(high, o), tp);
            } else if (d < -2) {
                s[i] = -1;
                tIn[i] = FixMulSat(FixSub(high, o), tp);
                outI = FixMulSat(FixSub(c->CropLow[i], o), tp);
            } else {
                s[i] = 0;
                j[i] = o >> 16;
                if (j[i] < c->CropMin[i] || j[i] > c->CropMax[i])
                    inside = false;
                tIn[i] = FixMinusInfinity;
                outI = FixInfinity;
                last[i] = next[i] = ParallelCrossing;
            }
            if (i == 0) {
                t = tIn[0];
                tOut = outI;
            } else {
                t = std::max(t, tIn[i]);
                tOut = std::min(tOut, outI);
            }
        }
        if (!inside || t >= tOut)
            return false;
        if (secondary && t < 0)
            t = 0;
        return true;
    }

    bool PlaceEntryVoxel(int *entryAxis)
    {
        *entryAxis = -1;
        for (int i = 0; i < 3 && *entryAxis < 0; i++)
            if (s[i] != 0 && t == tIn[i])
                *entryAxis = i;
        for (int i = 0; i < 3; i++) {
            if (s[i] == 0)
                continue;
            int32_t k;
            if (i == *entryAxis) {
                k = s[i] > 0 ? c->CropMin[i] : c->CropMax[i] + 1;
                last[i] = t;
            } else {
                PlaceAxis(ray, i, s[i], t, tpv[i], &k, &last[i]);
            }
            j[i] = s[i] < 0 ? k - 1 : k;
            next[i] = FixAddSat(last[i], tpv[i]);
        }
        for (int i = 0; i < 3; i++) {
            if (*entryAxis < 0 && (j[i] < c->CropMin[i] || j[i] > c->CropMax[i]))
                return false;
            // Further out only a numerically broken ray lands.
            if (j[i] < c->CropMin[i] - 1 || j[i] > c->CropMax[i] + 1)
                return false;
        }
        const int32_t stride[3] = {1, c->Nx, c->SliceSize};
        for (int i = 0; i < 3; i++)
            stepOff[i] = s[i] * stride[i];
        address = j[0] + c->Nx * (j[1] + c->Ny * j[2]);
        return true;
    }

    bool JumpBlocks()
    {
        int32_t b[3], count[3];
        for (int i = 0; i < 3; i++) {
            if (s[i] == 0) {
                b[i] = FixInfinity;
                count[i] = 0;
                continue;
            }
            count[i] = s[i] > 0 ? 4 - (j[i] & 3) : (j[i] & 3) + 1;
            b[i] = FixAddSat64(last[i], static_cast<int64_t>(count[i]) * tpv[i]);
        }
        for (;;) {
            int i = NextAxis(b);
            if (s[i] == 0)
                return false;
            j[i] += s[i] * count[i];
            address += stepOff[i] * count[i];
            if (Passed(i) || b[i] > tOut)
                return false;
            t = b[i];
            last[i] = b[i];
            // An axis that jumped must not be stepped over the same planes
            // again when it is brought up to a later jump's t.
            next[i] = FixAddSat(b[i], tpv[i]);
            if (BlockVisible(c, j[0], j[1], j[2])) {
                for (int m = 0; m < 3; m++) {
                    if (m == i || s[m] == 0)
                        continue;
                    while (next[m] < t) {
                        j[m] += s[m];
                        last[m] = next[m];
                        next[m] = FixAddSat(next[m], tpv[m]);
                        address += stepOff[m];
                        if (Passed(m))
                            return false;
                    }
                }
                for (int m = 0; m < 3; m++)
                    if (s[m] != 0)
                        next[m] = FixAddSat(last[m], tpv[m]);
                return true;
            }
            count[i] = 4;
            b[i] = FixAddSat64(b[i], 4 * static_cast<int64_t>(tpv[i]));
        }
    }

    bool Advance()
    {
        int i = NextAxis(next);
        if (s[i] == 0)
            return false;
        j[i] += s[i];
        if (Passed(i))
            return false;
        last[i] = next[i];
        if (tOut < last[i])
            return false;
        t = last[i];
        address += stepOff[i];
        next[i] = FixAddSat(next[i], tpv[i]);
        bool newBlock = s[i] > 0 ? (j[i] & 3) == 0 : (j[i] & 3) == 3;
        if (newBlock && !BlockVisible(c, j[0], j[1], j[2]))
            return JumpBlocks();
        return true;
    }

    int32_t Shade() const
    {
        if constexpr (Lit)
            return ShadeVoxelFixed(address, c, j[0], j[1], j[2], depth);
        return FixOne;
    }

    void Run(int secondary)
    {
        A = 0;
        colour[0] = colour[1] = colour[2] = 0;
        opaque = false;
        restart = 0;
        restartT = 0;
        if (!ClipToCropBox(secondary))
            return;
        int32_t normal[3] = {0, 0, 0};
        int face = 0;
        if (c->Flags & CutoutFlagBit) {
            if constexpr (Lit)
                restart = ClipCutoutFixedNormal(normal, &face, &restartT, &t, &tOut, c, ray);
            else
                restart = ClipCutoutFixed(&restartT, &t, &tOut, c, ray);
            if (t >= tOut)
                return;
        }
        int entryAxis;
        if (!PlaceEntryVoxel(&entryAxis))
            return;
        const int32_t *K[3] = {c->Red, c->Green, c->Blue};
        int32_t v = c->Voxels[address];
        int32_t alpha = c->Alpha[v];
        int32_t S = c->SurfaceScale;
        if (S != 0 || alpha > 0) {
            A = FixAdd(S, FixMul(FixOne - S, alpha));
            int32_t w = A;
            if constexpr (Lit) {
                int32_t d;
                if (entryAxis >= 0)
                    d = ray->DirFx[entryAxis] < 0 ? c->LightDir[entryAxis] : FixNeg(c->LightDir[entryAxis]);
                else
                    d = face ? DiffuseShadeFixed(normal, c) : c->Ambient;
                w = FixMul(A, std::max(d, c->Ambient));
            }
            for (int ch = 0; ch < 3; ch++)
                colour[ch] = FixMul(w, K[ch][v]);
            if (A >= FixOne) {
                opaque = true;
                return;
            }
        }
        if (!BlockVisible(c, j[0], j[1], j[2]) && !JumpBlocks())
            return;
        for (;;) {
            v = c->Voxels[address];
            alpha = c->Alpha[v];
            if (alpha > 0) {
                int32_t tExit = std::min(next[0], std::min(next[1], next[2]));
                int32_t a = FixMul(FixSub(tExit, t), alpha);
                int32_t shade = Shade();
                if (static_cast<int64_t>(A) + a >= FixOne) {
                    for (int ch = 0; ch < 3; ch++)
                        colour[ch] = FixAdd(colour[ch], FixMul(WeightByShade<Lit>(FixOne - A, shade), K[ch][v]));
                    A = FixOne;
                    opaque = true;
                    return;
                }
                A += a;
                for (int ch = 0; ch < 3; ch++)
                    colour[ch] = FixAdd(colour[ch], FixMul(WeightByShade<Lit>(a, shade), K[ch][v]));
            }
            if (!Advance())
                return;
        }
    }
};

template <typename Walk>
uint32_t FinishRay(Walk &walk, const FixedRay *ray, FixedRenderContext *c, int depth, FixedRayKernel self)
{
    if (!walk.opaque && walk.A < FixOne)
        RayTailFixed(ray, c, depth, self, walk.restart, walk.restartT, walk.A, walk.colour);
    return RayPackFixed(walk.colour);
}

}  // namespace

uint32_t CastRayNearestFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth)
{
    NearestWalkFixed<false> walk(ray, context, depth);
    walk.Run(secondary);
    return FinishRay(walk, ray, context, depth, CastRayNearestFixed);
}

uint32_t CastRayNearestLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth)
{
    NearestWalkFixed<true> walk(ray, context, depth);
    walk.Run(secondary);
    return FinishRay(walk, ray, context, depth, CastRayNearestLitFixed);
}

uint32_t CastRayTrilinearFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth)
{
    TrilinearWalkFixed<WalkMode::Unlit> walk(ray, context, depth);
    walk.Run(secondary, 0);
    return FinishRay(walk, ray, context, depth, CastRayTrilinearFixed);
}

uint32_t CastRayTrilinearLitFixed(FixedRay *ray, FixedRenderContext *context, int secondary, int depth)
{
    TrilinearWalkFixed<WalkMode::Lit> walk(ray, context, depth);
    walk.Run(secondary, 0);
    return FinishRay(walk, ray, context, depth, CastRayTrilinearLitFixed);
}
