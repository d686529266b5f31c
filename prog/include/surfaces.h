// Section planes, isosurface levels and key frames: small arrays that the
// dialogs replace whole, the renderer reads, key frames copy and the
// animation interpolates.
#ifndef TESMAR_SURFACES_H
#define TESMAR_SURFACES_H

#include <cstdint>

#include "transform.h"

// SectionPlane Kind values; User1..User3 are the view's three
// UserSliceDirection vectors.
constexpr int16_t PlaneKindX = 0;
constexpr int16_t PlaneKindY = 1;
constexpr int16_t PlaneKindZ = 2;
constexpr int16_t PlaneKindUser1 = 3;
constexpr int16_t PlaneKindUser2 = 4;
constexpr int16_t PlaneKindUser3 = 5;

struct SectionPlane {
    // Kinds X, Y, Z: position as a fraction 0..1 across the volume along that
    // axis. Oblique kinds: distance along the direction.
    float Offset;
    int16_t Kind;
    int16_t Id;               // unique within a list; interpolation pairs planes by it
    int32_t VariableOpacity;  // take the opacity from the alpha table instead of Opacity
    float Opacity;            // 0..1
};

// A view keeps its levels in ascending order of Value; the renderer relies on it.
struct IsosurfaceLevel {
    float Value;  // fraction 0..1 of the data range DataMin..DataMax
    float Opacity;
    int16_t Id;               // unique within a list
    int16_t VariableOpacity;  // set only by view files; stops interpolation of the opacity
};

// One key frame of a view's script (the view's KeyFrames is the head).
// The frame owns its two arrays.
struct AnimFrame {
    struct Transform Transform;  // copy of the view's
    int32_t
        FrameNumber;  // frame at which this pose is reached; strictly increasing along the script
    int32_t Index;    // 1-based position shown by the script editor
    int32_t SliceValid;  // cut-out state
    int32_t SlicePlanes[3];
    SectionPlane *SectionPlanes;
    int32_t SectionPlaneCount;
    IsosurfaceLevel *Isosurfaces;
    int32_t IsosurfaceCount;
    float UserSliceDirection[3][3];
    AnimFrame *Prev;
    AnimFrame *Next;
};

// The next id for a new plane or isosurface, shared by both kinds; starts at
// 1 and only grows while the program runs.
extern int32_t NextSurfaceId;

#endif
