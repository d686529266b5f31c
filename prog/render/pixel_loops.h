// The drivers' pixel loops: plain and perspective, oversampling, and
// progressive refinement, over either number form of the ray origins.
// Internal to the renderer.
#ifndef TESMAR_RENDER_PIXEL_LOOPS_H
#define TESMAR_RENDER_PIXEL_LOOPS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "imaging/gamma.h"
#include "imaging/pixmap_buffer.h"
#include "pixmap.h"
#include "render/fixed_point.h"
#include "render/render_entry.h"
#include "render/render_setup.h"
#include "render/render_workers.h"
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

// The tile of pixels a worker takes at a time: neighbouring rays walk
// neighbouring cells, so the voxels one ray reads stay in cache for the rays
// beside it and below it. Square tiles keep the cells of a tile's rays, and
// the shades of their corners, closest together.
constexpr int kTileRows = 16;
constexpr int kTileColumns = 16;

// Sampler: typename Point; uint32_t Sample(const Point &origin, const FloatPoint &dir);
// void Begin(int64_t order), called before each work item with its number.
// One sampler a worker: a sampler is written while it casts.
template <typename Sampler> class PixelLoops {
public:
    typedef typename Sampler::Point Point;

    PixelLoops(Sampler *samplers, int threads, const LoopSteps<Point> &steps, const int gamma[256],
               HDC dc, View *view, RenderProgress *progress)
        : Samplers(samplers), Threads(threads), Steps(steps), Gamma(gamma), Dc(dc),
          TargetView(view), Progress(progress) {
        Width = view->ImageWidth;
        Height = view->ImageHeight;
        Shown = Bits = PixmapBits(view->Pixmap);
        Stride = (static_cast<int64_t>(Width) * 3 + 3) & ~int64_t(3);
        Watch.Poll = [this](int64_t samples) {
            Progress->Samples = samples;
            return ProgressPollDue(Progress, TargetView);
        };
        Watch.Show = [this] { RenderRefreshView(Dc, TargetView); };
        if (Threads > 1) CastImageMake();
    }
    // One worker, on the calling thread.
    PixelLoops(Sampler &sampler, const LoopSteps<Point> &steps, const int gamma[256], HDC dc,
               View *view, RenderProgress *progress)
        : PixelLoops(&sampler, 1, steps, gamma, dc, view, progress) {}

    // False after a Stop.
    bool Run() {
        uint32_t flags = TargetView->RenderFlags;
        if (flags & RefineFlag) return Refine((flags & OverSampleFlag) != 0);
        if (flags & OverSampleFlag) return OverSample();
        return Plain();
    }

private:
    BYTE *Pixel(int x, int y) { return Bits + Stride * y + 3 * static_cast<int64_t>(x); }

    // The workers' own image, starting as the Pixmap's (a refinement keeps
    // the image it refines, a Stop the part not reached). A render that
    // cannot have one casts on one worker, into the Pixmap.
    void CastImageMake() {
        size_t bytes = static_cast<size_t>(Stride * Height);
        try {
            Cast.resize(bytes);
        } catch (const std::bad_alloc &) {
            Threads = 1;
            return;
        }
        if (bytes > 0) std::memcpy(Cast.data(), Shown, bytes);
        Bits = Cast.data();
    }

    // Rows y0 .. y1 - 1, columns x0 .. x1 - 1 of the workers' image into the
    // Pixmap.
    void PublishRect(int x0, int y0, int x1, int y1) {
        x1 = std::min(x1, Width);
        y1 = std::min(y1, Height);
        if (x0 >= x1) return;
        size_t bytes = 3 * static_cast<size_t>(x1 - x0);
        for (int y = y0; y < y1; y++) {
            int64_t at = Stride * y + 3 * static_cast<int64_t>(x0);
            std::memcpy(Shown + at, Bits + at, bytes);
        }
    }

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

    // The items of a pass are numbered on from those of the passes before,
    // so a sampler knows where in one pass over the image its ray lies.
    // itemRect(item, rect) gives the pixels an item writes: left, top,
    // right, bottom.
    bool Pass(int items, const std::function<void(int, int, PassGate &)> &work,
              const std::function<void(int, int[4])> &itemRect) {
        int64_t base = OrderBase;
        OrderBase += items;
        Watch.Publish = nullptr;
        if (Bits != Shown)
            Watch.Publish = [&](int item) {
                int r[4];
                itemRect(item, r);
                PublishRect(r[0], r[1], r[2], r[3]);
            };
        bool finished = RunPass(
            Threads, items,
            [&](int worker, int item, PassGate &gate) {
                Samplers[worker].Begin(base + item);
                work(worker, item, gate);
            },
            Watch, &Progress->Samples);
        Watch.Publish = nullptr;
        return finished;
    }

    // Visits every pixel, tile by tile and row by row, with the origin and
    // direction of its corner ray; each visit casts `samples` rays. The
    // origins are added up from pixel (0, 0) as one pass over the image,
    // row by row, would, so every ray is the same whichever worker casts it.
    // False after a Stop.
    template <typename Visit>
    bool EachPixel(const PixelSteps<Point> &step, int samples, Visit visit) {
        int across = (Width + kTileColumns - 1) / kTileColumns;
        int down = (Height + kTileRows - 1) / kTileRows;
        auto rect = [across](int tile, int r[4]) {
            r[0] = (tile % across) * kTileColumns;
            r[1] = (tile / across) * kTileRows;
            r[2] = r[0] + kTileColumns;
            r[3] = r[1] + kTileRows;
        };
        return Pass(
            across * down,
            [&](int worker, int tile, PassGate &gate) {
                Sampler &sampler = Samplers[worker];
                int r[4];
                rect(tile, r);
                int x0 = r[0], x1 = std::min(Width, r[2]);
                int y0 = r[1], y1 = std::min(Height, r[3]);
                Point rowOrigin = Steps.Origin;
                FloatPoint rowDir = Steps.Dir;
                for (int y = 0; y < y0; y++) {
                    rowOrigin = rowOrigin + step.Row;
                    rowDir = rowDir + step.DirRow;
                }
                for (int y = y0; y < y1; y++) {
                    Point origin = rowOrigin;
                    FloatPoint dir = rowDir;
                    for (int x = 0; x < x0; x++) {
                        origin = origin + step.Column;
                        dir = dir + step.DirColumn;
                    }
                    BYTE *p = Pixel(x0, y);
                    for (int x = x0; x < x1; x++, p += 3) {
                        visit(sampler, p, origin, dir);
                        origin = origin + step.Column;
                        dir = dir + step.DirColumn;
                    }
                    if (!gate.RowDone(static_cast<int64_t>(samples) * (x1 - x0))) return;
                    rowOrigin = rowOrigin + step.Row;
                    rowDir = rowDir + step.DirRow;
                }
            },
            rect);
    }

    PixelSteps<Point> PixelStep() const {
        return {Steps.Column, Steps.Row, Steps.DirColumn, Steps.DirRow};
    }

    // The three samples of a pixel besides its corner, at (1/2, 0),
    // (1/2, 1/2) and (0, 1/2), added to sum; the pixel gets the mean of
    // those and the corner's.
    void SubSamplesAverage(Sampler &sampler, BYTE *p, int sum[3], const Point &origin,
                           const FloatPoint &dir, const PixelSteps<Point> &half) {
        Point right = origin + half.Column;
        FloatPoint rightDir = dir + half.DirColumn;
        AddGamma(sum, sampler.Sample(right, rightDir));
        AddGamma(sum, sampler.Sample(right + half.Row, rightDir + half.DirRow));
        AddGamma(sum, sampler.Sample(origin + half.Row, dir + half.DirRow));
        for (int ch = 0; ch < 3; ch++) p[ch] = static_cast<BYTE>(sum[ch] >> 2);
    }

    bool Plain() {
        return EachPixel(PixelStep(), 1,
                         [this](Sampler &sampler, BYTE *p, const Point &origin,
                                const FloatPoint &dir) { Store(p, sampler.Sample(origin, dir)); });
    }

    // Four samples a pixel at (0, 0), (1/2, 0), (1/2, 1/2), (0, 1/2).
    bool OverSample() {
        PixelSteps<Point> half = StepsHalved(PixelStep());
        return EachPixel(
            PixelStep(), 4,
            [this, &half](Sampler &sampler, BYTE *p, const Point &origin, const FloatPoint &dir) {
                int sum[3] = {0, 0, 0};
                AddGamma(sum, sampler.Sample(origin, dir));
                SubSamplesAverage(sampler, p, sum, origin, dir, half);
            });
    }

    // A block of one colour through the display gamma, clipped to the image.
    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        right = std::min(right, Width);
        bottom = std::min(bottom, Height);
        const BYTE pixel[3] = {GammaTable[(colour >> 16) & 255], GammaTable[(colour >> 8) & 255],
                               GammaTable[colour & 255]};
        for (int y = top; y < bottom; y++) {
            BYTE *p = Pixel(left, y);
            for (int x = left; x < right; x++, p += 3) {
                p[0] = pixel[0];
                p[1] = pixel[1];
                p[2] = pixel[2];
            }
        }
    }

    // One row of blocks of size R at y of a refinement pass: the corners of
    // each block that no earlier pass sampled, and their squares filled.
    struct BlockPass {
        int R, S;
        bool First;
        Point ColR, RowR, ColS, RowS;
        FloatPoint DColR, DRowR, DColS, DRowS;
    };

    void RefineBlockRow(Sampler &sampler, const BlockPass &b, int row, PassGate &gate) {
        Point rowOrigin = Steps.Origin;
        FloatPoint rowDir = Steps.Dir;
        for (int k = 0; k < row; k++) {
            rowOrigin = rowOrigin + b.RowR;
            rowDir = rowDir + b.DRowR;
        }
        int R = b.R, S = b.S, y = row * R;
        Point block = rowOrigin;
        FloatPoint blockDir = rowDir;
        int64_t samples = 0;
        for (int x = 0; x < Width; x += R) {
            bool right = x + S < Width, below = y + S < Height;
            if (b.First) {
                Fill(x, y, x + S, y + S, sampler.Sample(block, blockDir));
                samples++;
            }
            if (right) {
                Fill(x + S, y, x + R, y + S, sampler.Sample(block + b.ColS, blockDir + b.DColS));
                samples++;
            }
            if (below) {
                Fill(x, y + S, x + S, y + R, sampler.Sample(block + b.RowS, blockDir + b.DRowS));
                samples++;
            }
            if (right && below) {
                Fill(x + S, y + S, x + R, y + R,
                     sampler.Sample(block + b.ColS + b.RowS, blockDir + b.DColS + b.DRowS));
                samples++;
            }
            block = block + b.ColR;
            blockDir = blockDir + b.DColR;
        }
        gate.RowDone(samples);
    }

    // Coarse blocks first: passes with block sizes 32, 16, 8, 4, 2 sample the
    // block corners that no earlier pass sampled and fill their squares. A
    // pass ends when every worker has finished it.
    bool Refine(bool overSample) {
        Point colR = PointTimes32(Steps.Column), rowR = PointTimes32(Steps.Row);
        FloatPoint dColR = PointTimes32(Steps.DirColumn), dRowR = PointTimes32(Steps.DirRow);
        bool first = true;
        for (int R = 32; R >= 2; R /= 2) {
            BlockPass b = {R,
                           R / 2,
                           first,
                           colR,
                           rowR,
                           PointHalf(colR),
                           PointHalf(rowR),
                           dColR,
                           dRowR,
                           PointHalf(dColR),
                           PointHalf(dRowR)};
            int rows = (Height + R - 1) / R;
            auto rowRect = [this, R](int row, int r[4]) {
                r[0] = 0;
                r[1] = row * R;
                r[2] = Width;
                r[3] = row * R + R;
            };
            if (!Pass(
                    rows,
                    [&](int worker, int row, PassGate &gate) {
                        RefineBlockRow(Samplers[worker], b, row, gate);
                    },
                    rowRect))
                return false;
            first = false;
            if (!ProgressPassEnd(Progress, Dc, TargetView)) return false;
            colR = b.ColS;
            rowR = b.RowS;
            dColR = b.DColS;
            dRowR = b.DRowS;
        }
        if (!overSample) return true;
        // Three more samples a pixel, averaged with the corner sample the
        // passes left in the image.
        PixelSteps<Point> pixel = {colR, rowR, dColR, dRowR};
        PixelSteps<Point> half = StepsHalved(pixel);
        return EachPixel(
            pixel, 3,
            [this, &half](Sampler &sampler, BYTE *p, const Point &origin, const FloatPoint &dir) {
                int sum[3] = {p[0], p[1], p[2]};
                SubSamplesAverage(sampler, p, sum, origin, dir, half);
            });
    }

    Sampler *Samplers;
    int Threads;
    LoopSteps<Point> Steps;
    const int *Gamma;
    HDC Dc;
    View *TargetView;
    RenderProgress *Progress;
    PassWatch Watch;
    int64_t OrderBase = 0;
    int Width, Height;
    BYTE *Bits;   // where the workers write
    BYTE *Shown;  // the Pixmap's image, which paints read
    std::vector<BYTE> Cast;
    int64_t Stride;
};

#endif
