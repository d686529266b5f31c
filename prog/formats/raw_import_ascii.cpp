/*
 * Fills voxel bytes from ASCII numbers: the shared scanner finds and parses the tokens, the
 * callback maps each, and the scanner's result passes through unchanged.
 */
#include "core/error_box.h"
#include "formats/raw_import.h"
#include "formats/raw_import_values.h"
#include "formats/value_mapping.h"

void AsciiNotTextBox() { ErrorBox("File is not ASCII", "ASCII Error"); }

int AsciiReadValues(unsigned char *buffer, long long count, std::FILE *stream, float min,
                    float max) {
    ValueMapping m = ValueMappingMake(min, max);
    long long at = 0;
    return AsciiScanValues(stream, count, [&](float v) { buffer[at++] = ValueMapFloat(m, v); });
}
