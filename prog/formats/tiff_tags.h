// The numbers a TIFF directory is made of, as the reader and the writer
// both name them: the field types, the tags, and the values of the tags
// whose numbers both sides look at.
#ifndef TESMAR_FORMATS_TIFF_TAGS_H
#define TESMAR_FORMATS_TIFF_TAGS_H

#include <cstdint>

enum TiffType : uint16_t {
    TiffTypeAscii = 2,  // bytes of text with their terminator
    TiffTypeShort = 3,
    TiffTypeLong = 4,
    TiffTypeRational = 5,  // two LONGs, numerator then denominator
};

enum TiffTag : uint16_t {
    TiffTagNewSubfileType = 254,
    TiffTagImageWidth = 256,
    TiffTagImageLength = 257,
    TiffTagBitsPerSample = 258,
    TiffTagCompression = 259,
    TiffTagPhotometricInterpretation = 262,
    TiffTagStripOffsets = 273,
    TiffTagSamplesPerPixel = 277,
    TiffTagRowsPerStrip = 278,
    TiffTagStripByteCounts = 279,
    TiffTagXResolution = 282,
    TiffTagYResolution = 283,
    TiffTagPlanarConfiguration = 284,
    TiffTagResolutionUnit = 296,
    TiffTagTransferFunction = 301,
    TiffTagSoftware = 305,
    TiffTagDateTime = 306,
    TiffTagPredictor = 317,
};

// Compression values.
const uint32_t kTiffCompressionNone = 1;
const uint32_t kTiffCompressionLzw = 5;
// The Predictor value of samples stored as they are (no differencing).
const uint32_t kTiffPredictorNone = 1;

#endif
