/*
 * Cuts a corner-shaped region out of a ray's segment from t to tOut. The region is the set of
 * points on the cut side of CutCorner on all three axes, so the ray is inside it for a single
 * interval, from the last entry crossing to the first exit crossing. One template works out that
 * interval and trims the segment in place; the exported functions supply the fixed-point or float
 * arithmetic and translate the outcome. When the region splits the segment, the caller gets the
 * near part together with a restartT for the part beyond.
 */
#include "render/cutout_clip.h"

#include <algorithm>

#include "render/fixed_point.h"

namespace {

// ClipNothing means only that no restart is needed and t is unchanged; tOut may still have been
// shortened.
enum ClipOutcome { ClipNothing, ClipRestart, ClipStartMoved };

// One form of the clip for both number forms; Traits gives the arithmetic.
struct FixedTraits {
    typedef int32_t Value;
    static constexpr Value kInfinity = kFixInfinity;
    static constexpr Value kMinusInfinity = kFixMinusInfinity;
    static bool Parallel(const FixedRay *ray, int i) {
        // Directions this close to zero are treated as never crossing the axis plane.
        return ray->DirFx[i] >= -2 && ray->DirFx[i] <= 2;
    }
    static bool Positive(const FixedRay *ray, int i) { return ray->DirFx[i] > 0; }
    static Value Origin(const FixedRay *ray, int i) { return ray->OriginFx[i]; }
    static Value Crossing(const FixedRenderContext *c, const FixedRay *ray, int i) {
        return FixMulSat(FixSub(c->CutCorner[i], ray->OriginFx[i]), ray->TPerVoxelFx[i]);
    }
    static Value JustBefore(Value t) { return FixSub(t, 1); }
};

struct FloatTraits {
    typedef float Value;
    static constexpr float kInfinity = 1e9f;
    static constexpr float kMinusInfinity = -1e9f;
    static bool Parallel(const FloatRay *ray, int i) {
        double d = ray->Dir[i];
        return -1e-7 < d && d < 1e-7;
    }
    static bool Positive(const FloatRay *ray, int i) { return ray->Dir[i] > 0; }
    static Value Origin(const FloatRay *ray, int i) { return ray->Origin[i]; }
    // A crossing beyond 1e9 counts as unbounded.
    static Value Crossing(const FloatRenderContext *c, const FloatRay *ray, int i) {
        float crossing = (c->CutCorner[i] - ray->Origin[i]) * ray->TPerVoxel[i];
        // Clamping makes a far crossing equal to the infinity constant, which the equality tests
        // in ClipCutout depend on.
        return std::clamp(crossing, kMinusInfinity, kInfinity);
    }
    static Value JustBefore(Value t) { return t - 1e-5f; }
};

template <typename Traits, typename Context, typename Ray>
ClipOutcome ClipCutout(typename Traits::Value delta, typename Traits::Value normal[3], int *face,
                       typename Traits::Value *restartT, typename Traits::Value *t,
                       typename Traits::Value *tOut, const Context *context, const Ray *ray,
                       typename Traits::Value one) {
    typedef typename Traits::Value Value;
    Value enter = Traits::kMinusInfinity, exit = Traits::kInfinity;
    Value crossing[3];
    bool crosses[3];
    for (int i = 0; i < 3; i++) {
        bool high = context->CutSide[i] != 0;
        crosses[i] = !Traits::Parallel(ray, i);
        if (!crosses[i]) {
            Value origin = Traits::Origin(ray, i);
            bool onCutSide =
                high ? origin >= context->CutCorner[i] : origin <= context->CutCorner[i];
            // A parallel ray on the wrong side never enters the region. Putting the exit before t
            // makes the later t >= exit test report that nothing is cut.
            if (!onCutSide) exit = std::min(exit, Traits::JustBefore(*t));
            continue;
        }
        crossing[i] = Traits::Crossing(context, ray, i);
        // Moving toward the cut side makes this crossing an entry, moving away an exit. The latest
        // entry and the earliest exit bound the stretch where all three axes agree.
        bool towardCutSide = Traits::Positive(ray, i) == high;
        if (towardCutSide)
            enter = std::max(enter, crossing[i]);
        else
            exit = std::min(exit, crossing[i]);
    }
    if (face) *face = 0;
    if (exit == Traits::kInfinity) {
        // The region, once entered, is never left inside the volume.
        if (enter != Traits::kMinusInfinity && enter < *tOut) *tOut = enter;
        return ClipNothing;
    }
    // The region lies wholly behind the start, or the ray misses it through a parallel axis.
    if (*t >= exit) return ClipNothing;
    // The start is inside the region, so t moves to the exit. This is not checked against tOut, so
    // t may end up beyond it.
    if (*t >= enter) {
        *t = exit;
        if (face) {
            *face = 1;
            normal[0] = normal[1] = normal[2] = 0;
            for (int i = 0; i < 3; i++) {
                // The face is on the axis whose crossing gave the exit; on a tie the lowest axis
                // wins. The normal points against the ray, so leaving in the +x direction gives
                // -one on x.
                if (crosses[i] && crossing[i] == exit) {
                    normal[i] = Traits::Positive(ray, i) ? -one : one;
                    break;
                }
            }
        }
        return ClipStartMoved;
    }
    if (enter >= exit || enter >= *tOut) return ClipNothing;
    Value oldOut = *tOut;
    *tOut = enter;
    if (exit < oldOut) {
        // Restarts a step inside the region, but not past its exit, and saturates near infinity.
        // With enter 40, exit 90, tOut 200 and delta 25, tOut becomes 40 and restartT 65. A second
        // call from 65 with the old tOut of 200 starts inside and moves t to 90. The caller must
        // save that old tOut, as it is overwritten here.
        Value inside = Traits::kInfinity - delta < enter ? Traits::kInfinity : enter + delta;
        *restartT = std::min(inside, exit);
        return ClipRestart;
    }
    return ClipNothing;
}

}  // namespace

int ClipCutoutFixed(int32_t *restartT, int32_t *t, int32_t *tOut, const FixedRenderContext *context,
                    const FixedRay *ray) {
    ClipOutcome outcome =
        ClipCutout<FixedTraits>(1, nullptr, nullptr, restartT, t, tOut, context, ray, 1);
    // A moved start also returns 0; the caller can see it only from the changed t.
    return outcome == ClipRestart ? 1 : 0;
}

// The normal is written only when face is set to 1, which happens when the start was inside the
// region.
int ClipCutoutFixedNormal(int32_t normal[3], int *face, int32_t *restartT, int32_t *t,
                          int32_t *tOut, const FixedRenderContext *context, const FixedRay *ray) {
    ClipOutcome outcome =
        ClipCutout<FixedTraits>(1, normal, face, restartT, t, tOut, context, ray, 1);
    return outcome == ClipRestart ? 1 : 0;
}

int ClipCutoutFloat(float *restartT, float *t, float *tOut, const FloatRenderContext *context,
                    const FloatRay *ray) {
    ClipOutcome outcome =
        ClipCutout<FloatTraits>(25.0f, nullptr, nullptr, restartT, t, tOut, context, ray, 1.0f);
    // Unlike the other three entry points, this one reports a moved start separately, as 2.
    return outcome == ClipRestart ? 1 : outcome == ClipStartMoved ? 2 : 0;
}

int ClipCutoutFloatNormal(float normal[3], int *face, float *restartT, float *t, float *tOut,
                          const FloatRenderContext *context, const FloatRay *ray) {
    ClipOutcome outcome =
        ClipCutout<FloatTraits>(1e-5f, normal, face, restartT, t, tOut, context, ray, 1.0f);
    return outcome == ClipRestart ? 1 : 0;
}
