#include "scene/key_frame_walk.h"

#include <cstdlib>

#include "core/float_to_int.h"
#include "core/quaternion.h"
#include "core/transform_math.h"
#include "scene/surface_lists.h"
#include "view.h"

namespace {

// The float nearest to 1/3: the rotation handles lie a third of the way
// towards the bisector.
const float kOneThird = 0.33333334f;

float Dot4(const float a[4], const float b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// p reflected through q: 2 (p.q) q - p.
void QuatDouble(float out[4], const float p[4], const float q[4]) {
    const float d = 2.0f * Dot4(p, q);
    for (int i = 0; i < 4; ++i) out[i] = d * q[i] - p[i];
}

void QuatBisect(float out[4], const float p[4], const float q[4]) {
    for (int i = 0; i < 4; ++i) out[i] = p[i] + q[i];
    QuatNormalize(out);
}

// The incoming rotation handle of key k between its neighbours.
void IncomingRotation(float out[4], const AnimFrame *prev, const AnimFrame *k,
                      const AnimFrame *next) {
    float doubled[4], bisected[4];
    QuatDouble(doubled, next->Transform.Quat, k->Transform.Quat);
    QuatBisect(bisected, doubled, prev->Transform.Quat);
    QuatSlerp(out, k->Transform.Quat, bisected, kOneThird);
}

// Translation x, y, z and the scale: the four values the spline carries
// besides the rotation.
struct Linear {
    float V[4];
};

Linear LinearOf(const AnimFrame *k) {
    const Transform &t = k->Transform;
    return {{t.Translation[0], t.Translation[1], t.Translation[2], t.Scale}};
}

// The incoming handle: the key's value less half the difference of its
// neighbours (the half difference itself, not a third of it).
Linear IncomingLinear(const AnimFrame *prev, const AnimFrame *k, const AnimFrame *next) {
    Linear p = LinearOf(prev), v = LinearOf(k), n = LinearOf(next), b;
    for (int i = 0; i < 4; ++i) b.V[i] = v.V[i] - (n.V[i] - p.V[i]) / 2.0f;
    return b;
}

// The segment's parameter at frame f: 0 at H's number, 1 at the frame
// before the segment's end. Keys one frame apart, or sharing a number
// (both possible after a rate change), leave no span: such a frame shows
// H's pose.
float SegmentT(int f, int h, int e) {
    const int span = e - h - 1;
    if (span <= 0) return 0.0f;
    return static_cast<float>(f - h) / static_cast<float>(span);
}

struct Weights {
    float W[4];
};

// Bezier weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3 in Horner form.
Weights BezierWeights(float t) {
    static const float kBasis[4][4] = {{-1.0f, 3.0f, -3.0f, 1.0f},
                                       {3.0f, -6.0f, 3.0f, 0.0f},
                                       {-3.0f, 3.0f, 0.0f, 0.0f},
                                       {1.0f, 0.0f, 0.0f, 0.0f}};
    Weights w;
    for (int i = 0; i < 4; ++i)
        w.W[i] = ((kBasis[i][0] * t + kBasis[i][1]) * t + kBasis[i][2]) * t + kBasis[i][3];
    return w;
}

// The lists of the view that the walk replaces, and the interpolated ones
// it made, which alone it frees.
struct Lists {
    bool Planes, Isos;
    SectionPlane *OwnPlanes;
    int32_t OwnPlaneCount;
    IsosurfaceLevel *OwnIsos;
    int32_t OwnIsoCount;
    SectionPlane *MadePlanes = nullptr;
    int32_t MadePlaneCount = 0;
    IsosurfaceLevel *MadeIsos = nullptr;
    int32_t MadeIsoCount = 0;
};

Lists ListsSetAside(View *view) {
    Lists l{};
    l.Planes = (view->RenderModes & SliceMode) != 0;
    l.Isos = (view->RenderModes & IsosurfaceMode) != 0;
    if (l.Planes) {
        l.OwnPlanes = view->SectionPlanes;
        l.OwnPlaneCount = view->SectionPlaneCount;
        view->SectionPlanes = nullptr;
        view->SectionPlaneCount = 0;
    }
    if (l.Isos) {
        l.OwnIsos = view->Isosurfaces;
        l.OwnIsoCount = view->IsosurfaceCount;
        view->Isosurfaces = nullptr;
        view->IsosurfaceCount = 0;
    }
    return l;
}

void MadePlanesFree(Lists &l) {
    PlaneListFree(l.MadePlanes, l.MadePlaneCount);
    l.MadePlanes = nullptr;
    l.MadePlaneCount = 0;
}

void MadeIsosFree(Lists &l) {
    IsoListFree(l.MadeIsos, l.MadeIsoCount);
    l.MadeIsos = nullptr;
    l.MadeIsoCount = 0;
}

void ListsPutBack(View *view, Lists &l) {
    if (l.Planes) {
        MadePlanesFree(l);
        view->SectionPlanes = l.OwnPlanes;
        view->SectionPlaneCount = l.OwnPlaneCount;
    }
    if (l.Isos) {
        MadeIsosFree(l);
        view->Isosurfaces = l.OwnIsos;
        view->IsosurfaceCount = l.OwnIsoCount;
        std::free(view->EmptyArray);
        view->EmptyArray = nullptr;
    }
}

// One segment of the spline: from key H to key U (the first key in a
// looped script's last segment), ending at frame End.
struct Segment {
    const AnimFrame *H, *U;
    int End;
    int CutFrom, CutTo;  // cut-out on at H and at U
    float A[4], B[4];    // rotation handles: H's outgoing, U's incoming
    Linear a, b;         // translation and scale handles, likewise
};

void CutoutAt(View *view, const Segment &s, float t) {
    for (int k = 0; k < 3; ++k) {
        const int bound = view->SliceDir[k] ? view->CropMax[k] : view->CropMin[k];
        const int h = s.H->SlicePlanes[k], u = s.U->SlicePlanes[k];
        if (s.CutFrom && s.CutTo)
            view->SlicePlanes[k] = h + FloatToInt32Sat(static_cast<float>(u - h) * t);
        else if (s.CutFrom)
            view->SlicePlanes[k] = h + FloatToInt32Sat(static_cast<float>(bound - h) * t);
        else if (s.CutTo)
            view->SlicePlanes[k] = u + FloatToInt32Sat(static_cast<float>(bound - u) * (1.0f - t));
    }
    view->SliceValid = (s.CutFrom || s.CutTo) ? 1 : 0;
}

void SurfacesAt(View *view, const Segment &s, float t, Lists &l) {
    if (l.Planes) {
        SectionPlane *planes = nullptr;
        int count = 0;
        if (s.H->SectionPlaneCount > 0 || s.U->SectionPlaneCount > 0)
            PlaneListInterp(&planes, &count, s.H->SectionPlanes, s.H->SectionPlaneCount,
                            s.U->SectionPlanes, s.U->SectionPlaneCount, t);
        MadePlanesFree(l);
        l.MadePlanes = view->SectionPlanes = planes;
        l.MadePlaneCount = view->SectionPlaneCount = count;
        UserDirsSlerp(view->UserSliceDirection, s.H->UserSliceDirection, s.U->UserSliceDirection,
                      t);
    }
    if (l.Isos) {
        IsosurfaceLevel *isos = nullptr;
        int count = 0;
        if (s.H->IsosurfaceCount > 0 || s.U->IsosurfaceCount > 0)
            IsoListInterp(&isos, &count, s.H->Isosurfaces, s.H->IsosurfaceCount, s.U->Isosurfaces,
                          s.U->IsosurfaceCount, t);
        IsoListSort(isos, count);
        MadeIsosFree(l);
        l.MadeIsos = view->Isosurfaces = isos;
        l.MadeIsoCount = view->IsosurfaceCount = count;
        std::free(view->EmptyArray);
        view->EmptyArray = nullptr;
    }
}

void FrameApply(View *view, const Segment &s, int f, Lists &l) {
    const float t = SegmentT(f, s.H->FrameNumber, s.End);
    const Weights w = BezierWeights(t);
    const Linear vh = LinearOf(s.H), vu = LinearOf(s.U);
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = w.W[0] * vh.V[i] + w.W[1] * s.a.V[i] + w.W[2] * s.b.V[i] + w.W[3] * vu.V[i];
    Transform xf = s.H->Transform;
    for (int i = 0; i < 3; ++i) xf.Translation[i] = v[i];
    xf.Scale = v[3];
    float s1[4], s2[4], s3[4], s4[4], s5[4];
    QuatSlerp(s1, s.H->Transform.Quat, s.A, t);
    QuatSlerp(s2, s.A, s.B, t);
    QuatSlerp(s3, s.B, s.U->Transform.Quat, t);
    QuatSlerp(s4, s1, s2, t);
    QuatSlerp(s5, s2, s3, t);
    QuatSlerp(xf.Quat, s4, s5, t);
    xf.Flags = (xf.Flags & ~(RotationValid | MatrixValid)) | QuatValid;
    view->Transform = xf;
    CutoutAt(view, s, t);
    SurfacesAt(view, s, t, l);
}

AnimFrame *LastOf(AnimFrame *head) {
    while (head->Next) head = head->Next;
    return head;
}

}  // namespace

AnimFrameSpan AnimFrameRange(const View *view) {
    if (view->AnimFirstFrame != 0) return {view->AnimFirstFrame, view->AnimEndFrame};
    const AnimFrame *last = view->KeyFrames;
    while (last && last->Next) last = last->Next;
    return {1, last ? last->FrameNumber : 1};
}

void AnimScriptWalk(View *view, const std::function<bool(int frame)> &step) {
    AnimFrame *first = view->KeyFrames;
    if (!first || !first->Next) return;
    for (AnimFrame *k = first; k; k = k->Next)
        if (!(k->Transform.Flags & QuatValid)) XformMatrixToQuat(&k->Transform);
    const AnimFrameSpan span = AnimFrameRange(view);
    const bool loop = view->Loop != 0;
    AnimFrame *second = first->Next;
    AnimFrame *closing = LastOf(first);

    // The handles carried into each segment: H's incoming ones.
    float carriedB[4] = {0, 0, 0, 0};
    Linear carriedb{};
    if (loop) {
        AnimFrame *prev = closing->Prev != first ? closing->Prev : closing;
        QuatAlignHemisphere(prev, first, second);
        IncomingRotation(carriedB, prev, first, second);
        carriedb = IncomingLinear(prev, first, second);
    }

    Lists lists = ListsSetAside(view);
    AnimFrame *h = first, *u = second;
    int cut = h->SliceValid;
    int f = 1;
    bool firstSegment = true, stop = false;
    while (!stop) {
        AnimFrame *target = u, *next = u->Next;
        const bool wrap = loop && !next;
        if (wrap) {
            target = first;
            next = second;
        } else if (!next) {
            next = u;
        } else if (loop && !next->Next) {
            next = first;
        }
        QuatAlignHemisphere(h, target, next);

        Segment s{};
        s.H = h;
        s.U = target;
        s.End = u->FrameNumber;
        s.CutFrom = cut;
        s.CutTo = target->SliceValid;
        const bool open = firstSegment && !loop;
        if (open) {
            for (int i = 0; i < 4; ++i) s.A[i] = h->Transform.Quat[i];
            s.a = LinearOf(h);
        } else {
            QuatDouble(s.A, carriedB, h->Transform.Quat);
            const Linear vh = LinearOf(h);
            for (int i = 0; i < 4; ++i) s.a.V[i] = 2.0f * vh.V[i] - carriedb.V[i];
        }
        if (next == target)
            for (int i = 0; i < 4; ++i) s.B[i] = target->Transform.Quat[i];
        else
            IncomingRotation(s.B, h, target, next);
        s.b = IncomingLinear(h, target, next);
        for (int i = 0; i < 4; ++i) carriedB[i] = s.B[i];
        carriedb = s.b;

        for (; f < s.End; ++f) {
            if (f < span.First) continue;
            if (f >= span.End) break;
            FrameApply(view, s, f, lists);
            if (!step(f)) {
                stop = true;
                break;
            }
        }
        if (stop || f >= span.End || wrap) break;
        cut = s.CutTo;
        h = u;
        u = h->Next;
        firstSegment = false;
        if (!u) break;
    }
    ListsPutBack(view, lists);
}
