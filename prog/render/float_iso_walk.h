// The cell walk of the floating-point kernels that show isosurfaces without
// the volume: levels in byte values, crossings composited in the order of t
// with the section planes met on the way (when the walk has a plane walk).
// Internal to the renderer.
#ifndef TESMAR_RENDER_FLOAT_ISO_WALK_H
#define TESMAR_RENDER_FLOAT_ISO_WALK_H

#include <cstdint>

#include "render/float_walk.h"

struct IsosurfaceLevel;

// A level's byte value is Value x this, a float left untruncated: just
// below 256 (bits 0x437FFFBE), so that a level of 1.0 stays within byte 255.
constexpr float kIsoByteScale = 255.99899291992188f;

struct IsoScan {
    const IsosurfaceLevel *Levels;  // sorted by ascending Value
    int Count;
    // Every level with face values truncated to bytes, or only Levels[0]
    // with the faces as interpolated and one byte test per cell.
    bool Single;
    // A level's VariableOpacity takes its opacity from the alpha table.
    bool VariableOpacity;
    int32_t LowByte, HighByte;  // byte values of the lowest and the highest level
    // The single level: its value, byte and opacity.
    float Value;
    int32_t Byte;
    float Opacity;
};

// False when the view has no isosurfaces.
bool IsoScanSetup(IsoScan *scan, const FloatRenderContext *context, bool single,
                  bool variableOpacity);

// The walk after the entry skin, from the entry cell: the block walk over
// clear VoxelMask blocks and the cell walk with its crossings and planes.
// The result is left in the walk (Opacity, Colour; Done once Opacity reached 1).
void WalkIsoCells(FloatWalk &w, const IsoScan &scan);

#endif
