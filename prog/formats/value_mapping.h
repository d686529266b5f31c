// The mapping of data values onto voxel bytes shared by every reader that
// converts numbers: values from a minimum to a maximum spread linearly over
// 0..255, below the minimum 0, above the maximum 255. And the survey of a
// value range that the readers run when a file gives none.
#ifndef TESMAR_FORMATS_VALUE_MAPPING_H
#define TESMAR_FORMATS_VALUE_MAPPING_H

// The mapping of one range, set up once per read. The scale is
// 255 / (max - min) in single precision, as the stored volumes expect.
struct ValueMapping {
    float Min;
    float Max;
    float Scale;   // 0 when the range is empty
    int Constant;  // Max equals Min: at or below it 0, above it 255
};

ValueMapping ValueMappingMake(float min, float max);

// trunc((v - Min) * Scale) limited to 0..255. NaN gives 0.
unsigned char ValueMapFloat(const ValueMapping &m, float v);

// The same computed and limited in double precision, for 64-bit data.
struct ValueMappingDouble {
    double Min;
    double Max;
    double Scale;
    int Constant;
};

ValueMappingDouble ValueMappingDoubleMake(double min, double max);
unsigned char ValueMapDouble(const ValueMappingDouble &m, double v);

// Smallest and largest value seen; NaN values are passed over, so one bad
// sample cannot make the whole range NaN.
struct ValueRange {
    double Min;
    double Max;
    int Seen;  // 0 until the first value that is not NaN
};

void ValueRangeInit(ValueRange *r);
void ValueRangeAdd(ValueRange *r, double v);

// A number read from a file truncated towards zero into a 32-bit field: 1
// and *out set when it fits, else 0 and *out unchanged (a cast of an
// out-of-range value would be undefined).
int ValueToInt32(double v, int *out);

// Progress of step k of n steps (0..1); 0 for a single step, so that one
// slice never asks for 0 / 0.
float ProgressFraction(long long k, long long n);

#endif
