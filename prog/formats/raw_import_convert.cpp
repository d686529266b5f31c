/*
 * Turns binary values of a stream into voxel bytes. ImportConvert picks a converter by the
 * template's type, the converter builds the range mapping once, and the chunked scan hands over
 * the raw bytes of each value to be decoded and mapped. Bytes, shorts, longs and floats pass
 * through single precision, while doubles stay double until they are mapped. Reading starts where
 * the stream stands, so the template's Offset must already have been skipped.
 */
#include "formats/raw_import_convert.h"

#include "formats/raw_import.h"
#include "formats/raw_import_values.h"
#include "formats/value_mapping.h"

namespace {

// Stores map(bytes of a value), the voxel byte, for each value in order.
template <typename Map>
int ConvertChunks(unsigned char *buffer, long long count, std::FILE *stream, int size, Map map) {
    // Advances one byte per value, so buffer needs room for count bytes. With 1500 values and a
    // short second chunk, the first 1024 bytes are already written when 0 comes back.
    unsigned char *out = buffer;
    return BinaryScanValues(stream, count, size, [&](const unsigned char *p) { *out++ = map(p); });
}

int ConvertSingle(unsigned char *buffer, long long count, std::FILE *stream,
                  const ImportTemplate *t, int type) {
    // ImportValueFloat decodes by Type, so the copy carries the converter's own type; value size
    // and decoding then agree whatever type t holds.
    ImportTemplate as = *t;
    as.Type = type;
    ValueMapping m = ValueMappingMake(t->Min, t->Max);
    return ConvertChunks(buffer, count, stream, ImportTypeSize(type), [&](const unsigned char *p) {
        return ValueMapFloat(m, ImportValueFloat(p, as));
    });
}

}  // namespace

int ImportConvertBytes(unsigned char *buffer, long long count, std::FILE *stream,
                       const ImportTemplate *t) {
    return ConvertSingle(buffer, count, stream, t, ImportByte);
}

int ImportConvertShorts(unsigned char *buffer, long long count, std::FILE *stream,
                        const ImportTemplate *t) {
    return ConvertSingle(buffer, count, stream, t, ImportShort);
}

int ImportConvertLongs(unsigned char *buffer, long long count, std::FILE *stream,
                       const ImportTemplate *t) {
    return ConvertSingle(buffer, count, stream, t, ImportLong);
}

int ImportConvertFloats(unsigned char *buffer, long long count, std::FILE *stream,
                        const ImportTemplate *t) {
    return ConvertSingle(buffer, count, stream, t, ImportFloat);
}

int ImportConvertDoubles(unsigned char *buffer, long long count, std::FILE *stream,
                         const ImportTemplate *t) {
    ValueMappingDouble m = ValueMappingDoubleMake(t->Min, t->Max);
    return ConvertChunks(buffer, count, stream, 8, [&](const unsigned char *p) {
        return ValueMapDouble(m, ImportValueDouble(p, *t));
    });
}

int ImportConvert(unsigned char *buffer, long long count, std::FILE *stream,
                  const ImportTemplate *t) {
    switch (t->Type) {
    case ImportByte: return ImportConvertBytes(buffer, count, stream, t);
    case ImportShort: return ImportConvertShorts(buffer, count, stream, t);
    case ImportLong: return ImportConvertLongs(buffer, count, stream, t);
    case ImportFloat: return ImportConvertFloats(buffer, count, stream, t);
    case ImportDouble: return ImportConvertDoubles(buffer, count, stream, t);
    default: return 0;
    }
}
