// Checking the BMP files that bitmap and icon resources are made from, so
// that a broken picture fails the build instead of the program.
#ifndef TESMAR_RC_BMP_H
#define TESMAR_RC_BMP_H

#include <cstdint>
#include <string>
#include <vector>

// An empty answer means the file is sound; otherwise it says what is wrong.
// Bitmaps may be 1, 8 or 24 bits per pixel (the depths the graphics code
// takes), 8-bit ones run-length encoded; icons must be uncompressed, because
// their transparent colour is found pixel by pixel.
std::string RcCheckBmp(const std::vector<uint8_t> &bytes, bool forIcon);

#endif
