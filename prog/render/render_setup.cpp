/*
 * Prepares the numbers a render works from: the steps that turn a pixel into a ray in voxel
 * coordinates, the running integrals of the colour map, and the marks that decide when to poll.
 * The geometry functions change one RenderGeometry in turn: scale and centre, then the
 * nearest-voxel stretch where wanted, then the pixel steps, which fold both in and also need
 * Inverse filled. One template sums the colour map for the fixed and float tables, which are
 * globals that each build overwrites.
 */
#include "render/render_setup.h"

#include <algorithm>

#include "core/busy.h"
#include "pixmap.h"
#include "render/fixed_point.h"
#include "render/render_context.h"
#include "render/render_entry.h"
#include "view.h"
#include "volume.h"

int32_t PreintegratedTablesFixed[kPreintegratedTableCount][kPreintegratedTableSize];
float PreintegratedTablesFloat[kPreintegratedTableCount][kPreintegratedTableSize];

int32_t CropIntervals(const View *view, int axis) {
    int32_t n = view->CropMax[axis] - view->CropMin[axis];
    return n > 0 ? n : 1;
}

void GeometryScaleCentre(const View *view, RenderGeometry *g) {
    const Volume *v = view->Volume;
    float largest = static_cast<float>(std::max(v->Nx, std::max(v->Ny, v->Nz)));
    for (int i = 0; i < 3; i++) {
        // The largest voxel count serves all three axes, so only spacing makes the scales differ:
        // 256 x 256 x 128 voxels with spacing 1, 1, 2 give 128, 128, 64.
        g->Scale[i] = largest / v->Spacing[i] * 0.5f;
        g->Centre[i] = static_cast<float>(view->CropMin[i] + view->CropMax[i]) * 0.5f;
    }
}

// With nearest-voxel sampling the n + 1 voxels of the crop box fill the
// extent that otherwise spans the n cells between voxel centres.
void GeometryNearestStretch(const View *view, RenderGeometry *g) {
    // Changing Scale and Centre alike multiplies the whole voxel coordinate: for a box from 0 to
    // 255 the factor is 256 / 255, so 0 stays and 255 becomes 256. A second call would stretch
    // again.
    for (int i = 0; i < 3; i++) {
        float n = static_cast<float>(CropIntervals(view, i));
        float stretch = (n + 1.0f) / n;
        g->Scale[i] *= stretch;
        g->Centre[i] *= stretch;
    }
}

void GeometryPixelSteps(const View *view, RenderGeometry *g) {
    const float(*M)[4] = g->Inverse;
    float ps = view->ImageUnitsPerPixel;
    int32_t hw = -(view->ImageWidth / 2), hh = -(view->ImageHeight / 2);
    float P = view->Perspective;
    for (int i = 0; i < 3; i++) {
        float q = (static_cast<float>(hh) * ps) * M[1][i] + (static_cast<float>(hw) * ps) * M[0][i];
        g->Origin[i] = (q + M[3][i]) * g->Scale[i] + g->Centre[i];
        g->ColumnStep[i] = ps * M[0][i] * g->Scale[i];
        g->RowStep[i] = ps * M[1][i] * g->Scale[i];
        g->Dir[i] = -M[2][i];
        g->DirColumnStep[i] = 0.0f;
        g->DirRowStep[i] = 0.0f;
        if (view->RenderFlags & PerspectiveFlag) {
            // Perspective tilts a ray in proportion to its pixel's offset q, so the direction can
            // be stepped by column and row just as the origin is.
            g->Dir[i] = -M[2][i] + P * q;
            g->DirColumnStep[i] = P * ps * M[0][i];
            g->DirRowStep[i] = P * ps * M[1][i];
        }
    }
}

namespace {

// Sample k of the colour map lies at data value k / 4; the running sums are
// trapezoid integrals with step 1/4, kept in single precision.
template <typename Store> void PreintegrateTables(const View *view, Store store) {
    const float *A = view->AlphaTable;
    const float *C[3] = {view->RedTable, view->GreenTable, view->BlueTable};
    float aPrev = A[0];
    float cPrev[3];
    for (int ch = 0; ch < 3; ch++) cPrev[ch] = aPrev * C[ch][0];
    float SA = 0.0f, S[3] = {0.0f, 0.0f, 0.0f}, Mo[3] = {0.0f, 0.0f, 0.0f};
    store(0, SA, S, Mo);
    for (int k = 1; k < kPreintegratedTableSize; k++) {
        // At k = 1019 the pair j, j + 1 is 254, 255; k = 1020 would read entry 256.
        if (k < 1020) {
            int j = k >> 2;
            float f = static_cast<float>(k & 3) * 0.25f;
            float a = A[j] + (A[j + 1] - A[j]) * f;
            float c[3];
            for (int ch = 0; ch < 3; ch++) c[ch] = (C[ch][j] + (C[ch][j + 1] - C[ch][j]) * f) * a;
            // Only the two end values are added; the trapezoid's factor 1/8, half of step 1/4, is
            // left to the store function.
            SA += aPrev + a;
            for (int ch = 0; ch < 3; ch++) {
                S[ch] += cPrev[ch] + c[ch];
                Mo[ch] += static_cast<float>(k - 1) * cPrev[ch] + static_cast<float>(k) * c[ch];
                cPrev[ch] = c[ch];
            }
            aPrev = a;
        } else {
            // The sample of value 254.75 is held to the end of the table.
            SA += 2.0f * aPrev;
            for (int ch = 0; ch < 3; ch++) {
                S[ch] += 2.0f * cPrev[ch];
                Mo[ch] += static_cast<float>(2 * k - 1) * cPrev[ch];
            }
        }
        store(k, SA, S, Mo);
    }
}

}  // namespace

void PreintegratedTablesBuildFixed(const View *view) {
    PreintegrateTables(view, [](int k, float sa, const float *s, const float *mo) {
        auto &T = PreintegratedTablesFixed;
        // 8192 is 65536 / 8, which makes the integral 16.16: a constant opacity of 1 adds 2 x 8192
        // = 16384, a quarter, per entry.
        T[OpacityIntegral][k] = FloatToInt32Sat(sa * 8192.0f);
        for (int ch = 0; ch < 3; ch++) {
            T[RedIntegral + ch][k] = FloatToInt32Sat(s[ch] * 8192.0f);
            // The moment is weighted by k, not by the data value k / 4, hence a further quarter:
            // 8192 / 4 = 2048.
            T[RedMoment + ch][k] = FloatToInt32Sat(mo[ch] * 2048.0f);
        }
    });
}

void PreintegratedTablesBuildFloat(const View *view) {
    PreintegrateTables(view, [](int k, float sa, const float *s, const float *mo) {
        auto &T = PreintegratedTablesFloat;
        T[OpacityIntegral][k] = sa * 0.125f;
        for (int ch = 0; ch < 3; ch++) {
            T[RedIntegral + ch][k] = s[ch] * 0.125f;
            T[RedMoment + ch][k] = mo[ch] * 0.03125f;
        }
    });
}

void ProgressStart(RenderProgress *p, const View *view, bool overSample) {
    float pixels = static_cast<float>(view->ImageWidth) * static_cast<float>(view->ImageHeight);
    p->Share = 1.0f / pixels;
    if (overSample) p->Share *= 0.25f;
    // About ten polls a render, but at least one every 10000 kernel calls.
    p->Step = std::min(0.1f / p->Share, 10000.0f);
    // A 100 x 100 image without over-sampling polls about every 1000 calls; 512 x 512 would give
    // 26214 and is held to 10000.
    p->Mark = static_cast<int64_t>(p->Step);
    p->Samples = 0;
}

namespace {

bool PollAnswer(HDC dc, View *view, const RenderProgress *p) {
    BusyResult answer = RenderCalls.Poll(static_cast<float>(p->Samples) * p->Share);
    if (answer == BusyStop) return false;
    if (answer == BusyShow) RenderRefreshView(dc, view);
    return true;
}

}  // namespace

BusyResult ProgressPollDue(RenderProgress *p, View *view) {
    if (p->Samples <= p->Mark) return BusyContinue;
    // With Step 1000, Mark 1000 and 3500 samples, Mark becomes 2000, is still behind, and is then
    // set to 4500: the missed steps cost one poll, not several.
    p->Mark = static_cast<int64_t>(static_cast<float>(p->Mark) + p->Step);
    // Workers may have run several steps ahead of the last look.
    if (p->Mark < p->Samples)
        p->Mark = static_cast<int64_t>(static_cast<float>(p->Samples) + p->Step);
    view->Pixmap->Stale = 1;
    return RenderCalls.Poll(static_cast<float>(p->Samples) * p->Share);
}

bool ProgressPassEnd(RenderProgress *p, HDC dc, View *view) {
    // Counting from Samples puts the next due poll a full step after this one.
    p->Mark = static_cast<int64_t>(static_cast<float>(p->Samples) + p->Step);
    view->Pixmap->Stale = 1;
    return PollAnswer(dc, view, p);
}
