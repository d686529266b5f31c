// 24-bit BMP files for the golden images: small enough to check in and
// viewable with any image tool.
#ifndef TESMAR_TESTS_BMP_FIXTURE_H
#define TESMAR_TESTS_BMP_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

// pixels: height rows bottom-up of width blue, green, red triples, unpadded.
bool BmpWrite(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels);
// false when the file is missing or not a 24-bit uncompressed BMP.
bool BmpRead(const std::string &path, int *width, int *height, std::vector<uint8_t> *pixels);

#endif
