// The whole scene of one view window: which volume it shows, at what size,
// through which transform, with which render options, colour and opacity
// tables, crop box, cut-out, walls, lighting, section planes, isosurfaces,
// key frames, annotations and axes, and the Pixmap that holds its image.
#ifndef TESMAR_VIEW_H
#define TESMAR_VIEW_H

#include <cstdint>

#include "annotation.h"
#include "axes_settings.h"
#include "platform/win_types.h"
#include "surfaces.h"
#include "transform.h"

struct Volume;
struct Pixmap;
struct MovieFrames;

// RenderFlags bits. The render entry rebuilds the low bits from the fields
// at every render and clears the three window-state bits.
constexpr uint32_t FloatingPoint = 0x1;  // the floating-point driver renders the view
constexpr uint32_t InterpolateFlag = 0x4;
constexpr uint32_t LightingFlag = 0x40;
constexpr uint32_t OverSampleFlag = 0x100;
constexpr uint32_t RefineFlag = 0x200;
constexpr uint32_t WallsFlag = 0x1000;
constexpr uint32_t CutoutFlag = 0x2000;
constexpr uint32_t BackgroundFlag = 0x4000;     // BackgroundRGB is not black
constexpr uint32_t PerspectiveFlag = 0x8000;    // Perspective > 0
constexpr uint32_t RenderPending = 0x10000000;  // render at the window's next size notification
constexpr uint32_t ResizePending = 0x20000000;  // ViewResize at the next size notification
constexpr uint32_t ImageInvalid = 0x40000000;   // the Pixmap holds no finished image: paint black

// RenderModes bits.
constexpr uint32_t VolumeMode = 1;
constexpr uint32_t SliceMode = 2;
constexpr uint32_t IsosurfaceMode = 4;

constexpr int ViewTableSize = 256;  // entries of each colour and opacity table

// AnimOutput values.
constexpr int32_t AnimOutputFrameFiles = 1;
constexpr int32_t AnimOutputMovie = 2;

// The record owns its Pixmap, the four tables, the key-frame script and
// Movie, EmptyArray, VoxelMask, the probe arrays, the plane and isosurface
// arrays and the texts of its annotations and axis labels. Its window owns
// the record.
struct View {
    View *Next, *Prev;                  // links in the Views list of its Volume, newest first
    struct Volume *Volume;              // the volume shown
    int32_t HasVolume;                  // 1 when the view shows a volume; only then does it render
    int32_t ImageWidth, ImageHeight;    // rendered image: window size / PixmapBlockSize
    int32_t PixmapBlockSize;            // 1..16 window pixels square per rendered pixel
    int32_t WindowWidth, WindowHeight;  // image area of the window (client less the tool strip)
    HWND Window;
    struct Transform UndoTransform;  // the state before the last manipulation
    struct Transform Transform;      // the current volume-to-view transform
    float PixelsPerUnit;       // window pixels per view unit: min(WindowWidth, WindowHeight) / 2
    float UnitsPerPixel;       // 1 / PixelsPerUnit
    float ImagePixelsPerUnit;  // 1 / ImageUnitsPerPixel
    float ImageUnitsPerPixel;  // PixmapBlockSize * UnitsPerPixel: spacing of rays in view units
    float Perspective;         // 0 parallel; 0..1 strength of perspective
    uint32_t BackgroundRGB;    // colour value, red in the low byte
    float BackgroundColor[3];  // red, green, blue 0..1
    uint32_t WallRGB;
    float WallColor[3];
    struct Pixmap *Pixmap;
    int32_t Lighting;
    float Ambient;   // ambient light share
    float Light[3];  // unit light direction in view space, z >= 0
    int32_t AutoRender;
    int32_t Interpolate;  // trilinear sampling instead of nearest voxel
    int32_t OverSample;
    int32_t Refine;            // progressive refinement, coarse blocks first
    int32_t RayTrace;          // stored and restored only
    AnimFrame *KeyFrames;      // the key-frame script in frame order
    int32_t FramesPerSecond;   // frames between key frames added in turn, and the movie rate; >= 1
    int32_t AnimFirstFrame;    // first frame to generate; 0 = all
    int32_t AnimEndFrame;      // one past the last frame to generate
    int32_t AnimOutput;        // AnimOutputFrameFiles or AnimOutputMovie
    int32_t Loop;              // the script returns to its first key frame
    int32_t Bounce;            // the movie runs forward then back
    int32_t AnimateDataset;    // stored and restored only
    int32_t FramesPerDataset;  // stored and restored only
    int32_t BounceData;        // stored and restored only
    int32_t RenderTime;        // milliseconds of the last render or whole animation generation
    int32_t CropMin[3], CropMax[3];          // crop box in voxel indexes, inclusive
    float VolumeBoxMin[3], VolumeBoxMax[3];  // the whole volume's box in voxel coordinates
    // ViewTableSize entries each, 0..1 per voxel value.
    float *AlphaTable, *RedTable, *GreenTable, *BlueTable;
    float AlphaScale;        // factor on every opacity
    float WallPlanes[3];     // distance of the walls beyond the crop box, per axis
    float WallOpacity;       // WallOpacity + WallReflectance <= 1
    float WallReflectance;   // share of the volume reflected in the walls
    int32_t WallsActive;     // WallOpacity + WallReflectance > 0
    int32_t SlicePlanes[3];  // corner of the cut-out block, voxel index per axis
    int32_t SliceDir[3];     // per axis the side cut away: 0 low, 1 high
    int32_t SliceValid;      // cut-out on
    int32_t GradMethod;      // gradient estimate: 0 normal, 1 high
    float SurfaceScale;      // volume reflectivity 0..1
    // Render caches, discarded by whoever changes the alpha table, the
    // isosurfaces or RenderModes. EmptyArray: 256 entries, the least value
    // j >= v with a non-zero opacity (256 when none). VoxelMask: one bit per
    // 4 x 4 x 4 block of the volume, least significant bit first.
    int32_t *EmptyArray;
    uint32_t *VoxelMask;
    uint32_t RenderFlags;
    uint32_t RenderModes;
    int32_t SectionPlaneCount;
    SectionPlane *SectionPlanes;     // replaced whole
    float UserSliceDirection[3][3];  // the oblique directions User1..User3, unit vectors
    MovieFrames *Movie;              // made or loaded by the last animation
    int32_t IsosurfaceCount;
    IsosurfaceLevel *Isosurfaces;       // ascending by Value
    int32_t ProbeCapacity, ProbeCount;  // allocated and used samples of the probe arrays
    float *ProbeT, *ProbeValue;         // ray parameter and data value of each sample
    int32_t ProbeSpanCount;  // 0..2 spans of the probe ray inside the box less the cut-out
    float ProbeSpans[4];
    float ProbeNear, ProbeFar;           // ray parameter range of the probe
    float ProbeOrigin[3], ProbeStep[3];  // probe ray in data coordinates
    int32_t MouseTool;                   // the active tool-strip command
    Annotation Title, Subtitle, Comment;
    AxesSettings Axes;
    HWND ProbeWindow;  // none when closed
};

#endif
