// The drivers' pixel loops: plain and perspective, oversampling, and
// progressive refinement, over either number form of the ray origins.
// Internal to the renderer.
#ifndef TESMAR_RENDER_PIXEL_LOOPS_H
#define TESMAR_RENDER_PIXEL_LOOPS_H

#include <algorithm>
#include <cstdint>

#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/fixed_point.h"
#include "render/render_entry.h"
#include "render/render_setup.h"
#include "view.h"

// Origins of the fixed-point driver: 16.16, added with wrap-around.
struct FixPoint {
    int32_t Coords[3];
};
// Origins of the floating-point driver, and every ray direction.
struct FloatPoint {
    float Coords[3];
};

inline FixPoint operator+(FixPoint a, FixPoint b) {
    return {{FixAdd(a.Coords[0], b.Coords[0]), FixAdd(a.Coords[1], b.Coords[1]),
             FixAdd(a.Coords[2], b.Coords[2])}};
}
inline FixPoint PointHalf(FixPoint a) {
    return {{a.Coords[0] >> 1, a.Coords[1] >> 1, a.Coords[2] >> 1}};
}
inline FixPoint PointTimes32(FixPoint a) {
    return {
        {FixShiftLeft(a.Coords[0], 5), FixShiftLeft(a.Coords[1], 5), FixShiftLeft(a.Coords[2], 5)}};
}

inline FloatPoint operator+(FloatPoint a, FloatPoint b) {
    return {{a.Coords[0] + b.Coords[0], a.Coords[1] + b.Coords[1], a.Coords[2] + b.Coords[2]}};
}
inline FloatPoint PointHalf(FloatPoint a) {
    return {{a.Coords[0] * 0.5f, a.Coords[1] * 0.5f, a.Coords[2] * 0.5f}};
}
inline FloatPoint PointTimes32(FloatPoint a) {
    return {{a.Coords[0] * 32.0f, a.Coords[1] * 32.0f, a.Coords[2] * 32.0f}};
}

// The steps from a pixel to the next one in its row and in its column.
template <typename Point> struct PixelSteps {
    Point Column, Row;
    FloatPoint DirColumn, DirRow;
};

template <typename Point> PixelSteps<Point> StepsHalved(const PixelSteps<Point> &steps) {
    return {PointHalf(steps.Column), PointHalf(steps.Row), PointHalf(steps.DirColumn),
            PointHalf(steps.DirRow)};
}

template <typename Point> struct LoopSteps {
    Point Origin, Column, Row;          // pixel (0, 0) and the steps to the next pixel and row
    FloatPoint Dir, DirColumn, DirRow;  // the same for the ray directions (perspective)
};

// Sampler: typename Point; uint32_t Sample(const Point &origin, const FloatPoint &dir).
template <typename Sampler> class PixelLoops {
public:
    typedef typename Sampler::Point Point;

    PixelLoops(Sampler &sampler, const LoopSteps<Point> &steps, const int gamma[256], HDC dc,
               View *view, RenderProgress *progress)
        : PixelSampler(sampler), Steps(steps), Gamma(gamma), Dc(dc), TargetView(view),
          Progress(progress) {
        Width = view->ImageWidth;
        Height = view->ImageHeight;
        Bits = PixmapBits(view->Pixmap);
        Stride = (static_cast<int64_t>(Width) * 3 + 3) & ~int64_t(3);
    }

    // False after a Stop.
    bool Run() {
        uint32_t flags = TargetView->RenderFlags;
        if (flags & RefineFlag) return Refine((flags & OverSampleFlag) != 0);
        if (flags & OverSampleFlag) return OverSample();
        return Plain();
    }

private:
    BYTE *Pixel(int x, int y) { return Bits + Stride * y + 3 * static_cast<int64_t>(x); }

    void Store(BYTE *p, uint32_t colour) {
        p[0] = static_cast<BYTE>(Gamma[(colour >> 16) & 255]);
        p[1] = static_cast<BYTE>(Gamma[(colour >> 8) & 255]);
        p[2] = static_cast<BYTE>(Gamma[colour & 255]);
    }

    void AddGamma(int sum[3], uint32_t colour) {
        sum[0] += Gamma[(colour >> 16) & 255];
        sum[1] += Gamma[(colour >> 8) & 255];
        sum[2] += Gamma[colour & 255];
    }

    // Visits every pixel, row by row, with the origin and direction of its
    // corner ray; each visit casts `samples` rays. False after a Stop.
    template <typename Visit>
    bool EachPixel(const PixelSteps<Point> &step, int samples, Visit visit) {
        Point rowOrigin = Steps.Origin;
        FloatPoint rowDir = Steps.Dir;
        for (int y = 0; y < Height; y++) {
            Point origin = rowOrigin;
            FloatPoint dir = rowDir;
            BYTE *p = Pixel(0, y);
            for (int x = 0; x < Width; x++, p += 3) {
                visit(p, origin, dir);
                Progress->Samples += samples;
                if (!ProgressCheck(Progress, Dc, TargetView)) return false;
                origin = origin + step.Column;
                dir = dir + step.DirColumn;
            }
            rowOrigin = rowOrigin + step.Row;
            rowDir = rowDir + step.DirRow;
        }
        return true;
    }

    PixelSteps<Point> PixelStep() const {
        return {Steps.Column, Steps.Row, Steps.DirColumn, Steps.DirRow};
    }

    // The three samples of a pixel besides its corner, at (1/2, 0),
    // (1/2, 1/2) and (0, 1/2), added to sum; the pixel gets the mean of
    // those and the corner's.
    void SubSamplesAverage(BYTE *p, int sum[3], const Point &origin, const FloatPoint &dir,
                           const PixelSteps<Point> &half) {
        Point right = origin + half.Column;
        FloatPoint rightDir = dir + half.DirColumn;
        AddGamma(sum, PixelSampler.Sample(right, rightDir));
        AddGamma(sum, PixelSampler.Sample(right + half.Row, rightDir + half.DirRow));
        AddGamma(sum, PixelSampler.Sample(origin + half.Row, dir + half.DirRow));
        for (int ch = 0; ch < 3; ch++) p[ch] = static_cast<BYTE>(sum[ch] >> 2);
    }

    bool Plain() {
        return EachPixel(PixelStep(), 1,
                         [this](BYTE *p, const Point &origin, const FloatPoint &dir) {
                             Store(p, PixelSampler.Sample(origin, dir));
                         });
    }

    // Four samples a pixel at (0, 0), (1/2, 0), (1/2, 1/2), (0, 1/2).
    bool OverSample() {
        PixelSteps<Point> half = StepsHalved(PixelStep());
        return EachPixel(PixelStep(), 4,
                         [this, &half](BYTE *p, const Point &origin, const FloatPoint &dir) {
                             int sum[3] = {0, 0, 0};
                             AddGamma(sum, PixelSampler.Sample(origin, dir));
                             SubSamplesAverage(p, sum, origin, dir, half);
                         });
    }

    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        RECT r = {left, top, right, bottom};
        PixmapFillRect(TargetView->Pixmap, &r, colour & 0xFFFFFF);
    }

    // Coarse blocks first: passes with block sizes 32, 16, 8, 4, 2 sample the
    // block corners that no earlier pass sampled and fill their squares.
    bool Refine(bool overSample) {
        Point colR = PointTimes32(Steps.Column), rowR = PointTimes32(Steps.Row);
        FloatPoint dColR = PointTimes32(Steps.DirColumn), dRowR = PointTimes32(Steps.DirRow);
        bool first = true;
        for (int R = 32; R >= 2; R /= 2) {
            int S = R / 2;
            Point colS = PointHalf(colR), rowS = PointHalf(rowR);
            FloatPoint dColS = PointHalf(dColR), dRowS = PointHalf(dRowR);
            Point rowOrigin = Steps.Origin;
            FloatPoint rowDir = Steps.Dir;
            for (int y = 0; y < Height; y += R) {
                Point block = rowOrigin;
                FloatPoint blockDir = rowDir;
                for (int x = 0; x < Width; x += R) {
                    bool right = x + S < Width, below = y + S < Height;
                    if (first) {
                        Fill(x, y, x + S, y + S, PixelSampler.Sample(block, blockDir));
                        Progress->Samples += 1;
                    }
                    if (right) {
                        Fill(x + S, y, x + R, y + S,
                             PixelSampler.Sample(block + colS, blockDir + dColS));
                        Progress->Samples += 1;
                    }
                    if (below) {
                        Fill(x, y + S, x + S, y + R,
                             PixelSampler.Sample(block + rowS, blockDir + dRowS));
                        Progress->Samples += 1;
                    }
                    if (right && below) {
                        Fill(x + S, y + S, x + R, y + R,
                             PixelSampler.Sample(block + colS + rowS, blockDir + dColS + dRowS));
                        Progress->Samples += 1;
                    }
                    if (!ProgressCheck(Progress, Dc, TargetView)) return false;
                    block = block + colR;
                    blockDir = blockDir + dColR;
                }
                rowOrigin = rowOrigin + rowR;
                rowDir = rowDir + dRowR;
            }
            first = false;
            if (!ProgressPassEnd(Progress, Dc, TargetView)) return false;
            colR = colS;
            rowR = rowS;
            dColR = dColS;
            dRowR = dRowS;
        }
        if (!overSample) return true;
        // Three more samples a pixel, averaged with the corner sample the
        // passes left in the image.
        PixelSteps<Point> pixel = {colR, rowR, dColR, dRowR};
        PixelSteps<Point> half = StepsHalved(pixel);
        return EachPixel(pixel, 3,
                         [this, &half](BYTE *p, const Point &origin, const FloatPoint &dir) {
                             int sum[3] = {p[0], p[1], p[2]};
                             SubSamplesAverage(p, sum, origin, dir, half);
                         });
    }

    Sampler &PixelSampler;
    LoopSteps<Point> Steps;
    const int *Gamma;
    HDC Dc;
    View *TargetView;
    RenderProgress *Progress;
    int Width, Height;
    BYTE *Bits;
    int64_t Stride;
};

#endif
