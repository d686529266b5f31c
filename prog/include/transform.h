// How a view sees its volume: a rotation kept both as a 3 x 3 matrix and as
// a unit quaternion, a uniform scale, a translation, and the 4 x 4 matrix
// composed from them. Vectors are row vectors: a volume point p maps to view
// space as p * (Scale * R) + Translation. View space has x to the right, y up
// and z towards the viewer.
#ifndef TESMAR_TRANSFORM_H
#define TESMAR_TRANSFORM_H

#include <cstdint>

// Flags bits. At least one of RotationValid and QuatValid is always set; a
// representation whose bit is clear is rebuilt by the next operation that
// reads it.
constexpr uint32_t RotationValid = 0x1;  // Rotation matches Quat
constexpr uint32_t MatrixValid = 0x2;    // Matrix matches Rotation, Scale and Translation
constexpr uint32_t QuatValid = 0x4;      // Quat matches Rotation

// The clipboard form is exactly these 172 bytes, little-endian, written
// field by field.
constexpr int TransformByteSize = 172;

struct Transform {
    uint32_t Flags;
    // Row-major. Rows 0..2 are Scale times the rows of Rotation with 0 in
    // column 3; row 3 is Translation followed by 1.
    float Matrix[4][4];
    // Row-major; only the upper-left 3 x 3 is used.
    float Rotation[4][4];
    float Translation[3];  // view-space offset
    float Reserved1;       // 0, never read
    float Scale;           // uniform scale; a new view has 0.5
    float Reserved2;       // 0, never read
    float Quat[4];         // w, x, y, z of the rotation, unit length
};

#endif
