/*
 * Turns the volume box and the oblique directions into preview pixels, and pointer positions back
 * into offsets and directions. SliceBoxIsometric or SliceBoxNormal has to fill the SliceBox and
 * SliceDirectionsLoad the SliceDirections before anything else here can use them. SliceOutline
 * combines the two into polylines, and SliceHitTest tests those same polylines, so picking follows
 * the outline geometry exactly. SliceAxisDrag reads the projected edges, while SliceTrackballTurn
 * rewrites one direction and its range, which makes earlier outlines of that direction stale. No
 * state is kept between calls; it all lives in the caller's structs.
 */
#include "ui/slices_dialog_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/float_to_int.h"
#include "core/transform_math.h"
#include "ui/feedback_box.h"
#include "view.h"
#include "volume.h"

namespace {

const int kAxisBit[3] = {1, 2, 4};
constexpr int kHitTolerance = 2;  // pixels either side of an outline
constexpr double kHalfTurn = 3.14159265358979323846;

// Box-space coordinate of corner k along axis a.
float CornerCoord(int k, int a) { return (k & kAxisBit[a]) ? 1.0f : -1.0f; }

int LerpInt(float t, int p, int q) { return FloatToInt32Sat(p + t * (float)(q - p)); }

SlicePoint LerpPoint(float t, SlicePoint p, SlicePoint q) {
    return {LerpInt(t, p.X, q.X), LerpInt(t, p.Y, q.Y)};
}

// A fifth point would be dropped, but none arises: an axis outline has at most three points and a
// face has four edges to cross.
void Append(SlicePolyline *line, SlicePoint p) {
    if (line->Count < 4) line->Points[line->Count++] = p;
}

// The visible faces through F and the edges along each positive axis, from
// the corners as projected.
void FacesAndEdges(SliceBox *box) {
    const int f = box->Front;
    int e[3][2];
    for (int a = 0; a < 3; a++) {
        e[a][0] = box->Corner[f ^ kAxisBit[a]].X - box->Corner[f].X;
        e[a][1] = box->Corner[f ^ kAxisBit[a]].Y - box->Corner[f].Y;
    }
    // Projected areas of the faces spanned by two edges; the sign that the
    // largest of them has is the one a face towards the viewer has.
    double zXY = (double)e[0][0] * e[1][1] - (double)e[0][1] * e[1][0];
    // The operands go round as X by Y, Z by X, Y by Z, so faces turned the same way get the same
    // sign; swapping one pair would invert that face's visibility.
    double zXZ = (double)e[2][0] * e[0][1] - (double)e[2][1] * e[0][0];
    double zYZ = (double)e[1][0] * e[2][1] - (double)e[1][1] * e[2][0];
    double largest = zXY;
    if (std::fabs(zXZ) > std::fabs(largest)) largest = zXZ;
    if (std::fabs(zYZ) > std::fabs(largest)) largest = zYZ;
    // Which sign faces the viewer depends on the corner F, so all three flip together until the
    // largest is positive. Areas 50, -400 and -300 become -50, 400 and 300, which hides only the
    // first face.
    if (largest < 0) {
        zXY = -zXY;
        zXZ = -zXZ;
        zYZ = -zYZ;
    }
    // A face seen edge-on has no area and counts as hidden.
    box->FaceVisible[0] = zYZ > 0;
    box->FaceVisible[1] = zXZ > 0;
    box->FaceVisible[2] = zXY > 0;
    // An edge leaving a corner at +1 runs towards -1 and is negated, so that a move along Edge
    // always means a growing offset in SliceAxisDrag.
    for (int a = 0; a < 3; a++) {
        int sign = (f & kAxisBit[a]) ? -1 : 1;
        box->Edge[a][0] = sign * e[a][0];
        box->Edge[a][1] = sign * e[a][1];
    }
}

// The four corners of the face through F perpendicular to axis `normal`,
// in walking order.
void FaceCorners(int f, int normal, int out[4]) {
    // Neighbours in the list, the last and first included, differ in one bit and so share a box
    // edge, which ObliqueOutline relies on. For f = 7 and normal 0 the walk is 7, 5, 1, 3.
    int a = kAxisBit[(normal + 1) % 3], c = kAxisBit[(normal + 2) % 3];
    out[0] = f;
    out[1] = f ^ a;
    out[2] = f ^ a ^ c;
    out[3] = f ^ c;
}

SliceOutlineShape AxisOutline(const SliceBox &box, int axis, float offset) {
    SliceOutlineShape shape{};
    const int f = box.Front, b = kAxisBit[axis];
    // Offsets count from the -1 side but t counts from F. With F at +1, an offset of 0.25 lies at
    // t = 0.75.
    const float t = (f & b) ? 1.0f - offset : offset;
    SlicePolyline &line = shape.Lines[0];
    const SlicePoint shared = LerpPoint(t, box.Corner[f], box.Corner[f ^ b]);
    // The two faces that hold the axis meet on the edge through F; each
    // adds the point on its far edge, one before and one after the shared
    // point, so the outline is one polyline.
    const int others[2] = {(axis + 1) % 3, (axis + 2) % 3};
    // The face perpendicular to one of the other axes is spanned by this axis and the remaining
    // one; farFace holds that remaining axis, or -1 when the face is hidden.
    int farFace[2] = {-1, -1};
    for (int i = 0; i < 2; i++)
        if (box.FaceVisible[others[i]]) farFace[i] = others[(i + 1) % 2];
    if (farFace[0] < 0 && farFace[1] < 0) return shape;
    for (int i = 0; i < 2; i++) {
        if (farFace[i] < 0) continue;
        const int far = f ^ kAxisBit[farFace[i]];
        const SlicePoint p = LerpPoint(t, box.Corner[far], box.Corner[far ^ b]);
        if (i == 0) {
            Append(&line, p);
            Append(&line, shared);
        } else {
            // Needed when only the second face is visible; otherwise the shared point is already
            // in the line.
            if (line.Count == 0) Append(&line, shared);
            Append(&line, p);
        }
    }
    shape.Count = 1;
    return shape;
}

SliceOutlineShape ObliqueOutline(const SliceBox &box, const SliceDirections &dirs, int j, float l) {
    SliceOutlineShape shape{};
    if (l < dirs.Low[j] || l > dirs.High[j]) return shape;
    const float *p = dirs.CornerDot[j];
    for (int normal = 0; normal < 3; normal++) {
        if (!box.FaceVisible[normal]) continue;
        int k[4];
        FaceCorners(box.Front, normal, k);
        SlicePolyline &line = shape.Lines[shape.Count];
        line.Count = 0;
        for (int i = 0; i < 4; i++) {
            const int a = k[i], b = k[(i + 1) % 4];
            // The plane crosses an edge only when exactly one end lies above l. This also
            // guarantees that p[a] and p[b] differ, so the division below never has a zero
            // divisor; ends at -1 and 3 with l = 0 give t = 0.25.
            if ((p[a] > l) == (p[b] > l)) continue;
            const float t = (l - p[a]) / (p[b] - p[a]);
            Append(&line, LerpPoint(t, box.Corner[a], box.Corner[b]));
        }
        // A visible face that the plane misses still takes a slot, with Count 0, so readers of
        // Lines must accept empty polylines.
        shape.Count++;
    }
    return shape;
}

// The extent test of the hit rule on one coordinate: within the segment's
// span widened by the tolerance.
bool WithinSpan(int d, int along) {
    if (d >= 0) return along >= -kHitTolerance && along <= d + kHitTolerance;
    return along >= d - kHitTolerance && along <= kHitTolerance;
}

}  // namespace

void SliceScalesCompute(const Volume *volume, float s[3]) {
    const int n[3] = {volume->Nx, volume->Ny, volume->Nz};
    int nMin = 0;
    for (int k = 0; k < 3; k++)
        if (n[k] > 1 && (nMin == 0 || n[k] < nMin)) nMin = n[k];
    // Dimensions 101, 51 and 1 give nMin = 51 and the factors 0.5, 1 and 1.
    for (int k = 0; k < 3; k++)
        s[k] = (n[k] > 1 && nMin > 1) ? (float)(nMin - 1) / (float)(n[k] - 1) : 1.0f;
}

// Opposite corners have opposite dot products, so the range is symmetric about 0 and an offset of
// 0 always lies in it. A direction (0.5, -0.25, 1) gives -1.75..1.75.
void SliceDirectionRefresh(SliceDirections *dirs, int j) {
    float lo = 0, hi = 0;
    for (int k = 0; k < 8; k++) {
        float d = 0;
        for (int a = 0; a < 3; a++) d += CornerCoord(k, a) * dirs->Box[j][a];
        dirs->CornerDot[j][k] = d;
        if (k == 0 || d < lo) lo = d;
        if (k == 0 || d > hi) hi = d;
    }
    dirs->Low[j] = lo;
    dirs->High[j] = hi;
}

void SliceDirectionsLoad(SliceDirections *dirs, const Volume *volume, const float viewDirs[3][3]) {
    SliceScalesCompute(volume, dirs->Scale);
    for (int j = 0; j < 3; j++) {
        for (int a = 0; a < 3; a++) dirs->Box[j][a] = viewDirs[j][a] / dirs->Scale[a];
        SliceDirectionRefresh(dirs, j);
    }
}

void SliceDirectionToView(const SliceDirections *dirs, int j, float out[3]) {
    for (int a = 0; a < 3; a++) out[a] = dirs->Box[j][a] * dirs->Scale[a];
}

void SliceBoxIsometric(SliceBox *box, int w, int h, int nx, int ny, int nz) {
    box->Width = w;
    box->Height = h;
    const int f = nx + nz / 2, g = ny + nz / 2;
    // Depth is drawn at half length, so a box of 100 samples each way is 150 units wide and high.
    // In a 324-pixel square m becomes 2 pixels per sample, leaving a 12-pixel margin on each side.
    float m = 0.0f;
    if (f > 0 && g > 0) m = std::min((float)(w - 24) / (float)f, (float)(h - 24) / (float)g);
    const int ox = FloatToInt32Sat((w - m * f) / 2), oy = FloatToInt32Sat((h - m * g) / 2);
    const int a = w - ox, b = h - oy;
    const int spanX = FloatToInt32Sat(m * nx), spanY = FloatToInt32Sat(m * ny);
    const int shift = FloatToInt32Sat(m * (nz / 2));
    const SlicePoint corners[8] = {
        {a - spanX, b - shift}, {a, b - shift},  {a - spanX, oy},         {a, oy}, {ox, b},
        {ox + spanX, b},        {ox, b - spanY}, {ox + spanX, b - spanY},
    };
    for (int k = 0; k < 8; k++) {
        box->Corner[k] = corners[k];
        box->Depth[k] = (k & 4) ? 1 : 0;
    }
    box->Front = 7;
    FacesAndEdges(box);
    // The drawing always shows the three faces through corner 7. Without this a volume with nz =
    // 1, whose shift is 0, would lose the two side faces to the zero-area test.
    for (bool &v : box->FaceVisible) v = true;
}

void SliceBoxNormal(SliceBox *box, int w, int h, const View *view) {
    box->Width = w;
    box->Height = h;
    // A copy of the view with the preview as its window: the projection
    // composes the copy's matrix, never the view's own.
    View preview = *view;
    preview.WindowWidth = w;
    preview.WindowHeight = h;
    preview.PixelsPerUnit = (float)(w / 2);
    float lo[3], hi[3];
    BoxCropExtent(view, lo, hi);
    for (int k = 0; k < 8; k++) {
        const float p[3] = {(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1],
                            (k & 4) ? hi[2] : lo[2]};
        ViewProjectPoint(p, &box->Corner[k].X, &box->Corner[k].Y, &box->Depth[k], &preview);
    }
    // On equal depths the lowest corner number wins. Front has to be settled before FacesAndEdges,
    // which measures everything from it.
    box->Front = 0;
    for (int k = 1; k < 8; k++)
        if (box->Depth[k] > box->Depth[box->Front]) box->Front = k;
    FacesAndEdges(box);
}

void SliceShownRange(const SliceDirections *dirs, int kind, float *low, float *high) {
    if (kind >= PlaneKindUser1 && kind <= PlaneKindUser3) {
        *low = dirs->Low[kind - PlaneKindUser1];
        *high = dirs->High[kind - PlaneKindUser1];
        return;
    }
    *low = -1.0f;
    *high = 1.0f;
}

// An axis offset of 0.25 is shown as -0.5, and SliceStoredOffset turns that back into 0.25.
// Oblique offsets pass through unchanged both ways.
float SliceShownOffset(int kind, float offset) {
    return kind < PlaneKindUser1 ? 2.0f * offset - 1.0f : offset;
}

float SliceStoredOffset(int kind, float shown) {
    return kind < PlaneKindUser1 ? (shown + 1.0f) / 2.0f : shown;
}

SliceOutlineShape SliceOutline(const SliceBox &box, const SliceDirections &dirs, int kind,
                               float offset) {
    if (kind >= PlaneKindX && kind <= PlaneKindZ) return AxisOutline(box, kind, offset);
    if (kind >= PlaneKindUser1 && kind <= PlaneKindUser3)
        return ObliqueOutline(box, dirs, kind - PlaneKindUser1, offset);
    return SliceOutlineShape{};
}

bool SliceSegmentHit(SlicePoint a, SlicePoint b, int x, int y) {
    const long dx = (long)b.X - a.X, dy = (long)b.Y - a.Y;
    const long px = (long)x - a.X, py = (long)y - a.Y;
    // The cross product below is the distance from the line times the segment's length; comparing
    // it with the longer side instead avoids a square root and measures the deviation along the
    // shorter direction. For (0,0)..(10,0), the point (5,1) gives 10 against 20 and hits, while
    // (5,2) gives 20 and misses.
    const long reach = kHitTolerance * std::max(std::labs(dx), std::labs(dy));
    if (std::labs(dy * px - dx * py) >= reach) return false;
    return WithinSpan((int)dx, (int)px) && WithinSpan((int)dy, (int)py);
}

int SliceHitTest(const SliceBox &box, const SliceDirections &dirs, const SectionPlane *planes,
                 int count, int x, int y) {
    for (int i = 0; i < count; i++) {
        const SliceOutlineShape shape = SliceOutline(box, dirs, planes[i].Kind, planes[i].Offset);
        for (int l = 0; l < shape.Count; l++) {
            const SlicePolyline &line = shape.Lines[l];
            for (int p = 0; p + 1 < line.Count; p++)
                if (SliceSegmentHit(line.Points[p], line.Points[p + 1], x, y)) return i;
        }
    }
    return -1;
}

float SliceAxisDrag(const SliceBox &box, int axis, float offset, int dx, int dy) {
    const float ex = (float)box.Edge[axis][0], ey = (float)box.Edge[axis][1];
    const float length2 = ex * ex + ey * ey;
    if (length2 == 0.0f) return offset;
    // Projects the move onto the edge, whose full length is worth an offset of 1. With an edge of
    // (100, 0), moving 25 pixels right adds 0.25, and moving straight up adds nothing.
    const float o = offset + ((float)dx * ex + (float)dy * ey) / length2;
    return std::clamp(o, 0.0f, 1.0f);
}

bool SliceTrackballTurn(SliceDirections *dirs, int j, int w, int h, int x0, int y0, int x1,
                        int y1) {
    if (x0 == x1 && y0 == y1) return false;
    // The shorter side sets the scale for both coordinates, and the lower bound of 1 avoids
    // dividing by zero in an empty preview.
    const double side = std::max(std::min(w, h), 1);
    double p[2][3];
    const int xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (int i = 0; i < 2; i++) {
        // Each point is placed on the plane z = 1 and pulled onto the unit sphere, with y flipped
        // to point up. The preview's centre becomes (0, 0, 1).
        const double px = 2.0 * (xs[i] - w / 2) / side, py = 2.0 * (h / 2 - ys[i]) / side;
        const double n = std::sqrt(px * px + py * py + 1.0);
        p[i][0] = px / n;
        p[i][1] = py / n;
        p[i][2] = 1.0 / n;
    }
    const double axis[3] = {p[0][1] * p[1][2] - p[0][2] * p[1][1],
                            p[0][2] * p[1][0] - p[0][0] * p[1][2],
                            p[0][0] * p[1][1] - p[0][1] * p[1][0]};
    // The cross product of two unit vectors is as long as the sine of the angle between them, so a
    // tiny value leaves no usable axis.
    const double s2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (s2 < 1e-10) return false;
    const double s = std::sqrt(s2);
    // Near a quarter turn the sine barely changes with the angle, so asin could not resolve it.
    if (s > 0.9999) return false;
    double angle = std::asin(s);
    // asin gives the acute angle; points more than a quarter turn apart
    // turn by its supplement.
    if (p[0][0] * p[1][0] + p[0][1] * p[1][1] + p[0][2] * p[1][2] < 0) angle = kHalfTurn - angle;
    const double a[3] = {axis[0] / s, axis[1] / s, axis[2] / s};
    const double c = std::cos(angle), sn = std::sin(angle), v = 1.0 - c;
    // Rotation about the unit axis a, laid out for a row vector multiplied from the left;
    // transposing it would turn the direction against the pointer.
    const double r[3][3] = {
        {c + v * a[0] * a[0], v * a[0] * a[1] + sn * a[2], v * a[0] * a[2] - sn * a[1]},
        {v * a[0] * a[1] - sn * a[2], c + v * a[1] * a[1], v * a[1] * a[2] + sn * a[0]},
        {v * a[0] * a[2] + sn * a[1], v * a[1] * a[2] - sn * a[0], c + v * a[2] * a[2]},
    };
    float d[3];
    // The turn is done in view space because the per-axis factors of box space would distort the
    // angles.
    SliceDirectionToView(dirs, j, d);
    double turned[3];
    for (int col = 0; col < 3; col++)
        turned[col] = d[0] * r[0][col] + d[1] * r[1][col] + d[2] * r[2][col];
    const double len2 = turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2];
    if (len2 < 1e-10) return false;
    const double len = std::sqrt(len2);
    // Renormalising stops rounding errors from building up over many small turns. Plane offsets
    // are not touched, so one may now lie outside the new range and yield no outline until it is
    // clamped.
    for (int a2 = 0; a2 < 3; a2++) dirs->Box[j][a2] = (float)(turned[a2] / len) / dirs->Scale[a2];
    SliceDirectionRefresh(dirs, j);
    return true;
}
