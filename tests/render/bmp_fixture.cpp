/*
 * Writes and reads uncompressed 24-bit BMP files for the tests. BmpWrite builds the whole file in
 * memory through the little-endian Put helpers and saves it in one go; BmpRead loads the whole
 * file and picks header fields out by offset with the Get helpers. Rows pass through in file order
 * without padding, so with the positive heights used here the first row of the pixel vector is the
 * bottom of the picture, three bytes per pixel in blue, green, red order.
 */
#include "bmp_fixture.h"

#include <cstdio>
#include <memory>

namespace {

void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(v & 255);
    out.push_back((v >> 8) & 255);
}

void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Get32(const std::vector<uint8_t> &in, size_t at) {
    // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
    // reach the sign bit of an int.
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

uint32_t Get16(const std::vector<uint8_t> &in, size_t at) { return in[at] | in[at + 1] << 8; }

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

}  // namespace

bool BmpWrite(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes and a stride of 16, width 4
    // gives exactly 12.
    uint32_t stride = (3 * width + 3) & ~3u;
    uint32_t imageBytes = stride * height;
    std::vector<uint8_t> out;
    Put16(out, 'B' | 'M' << 8);
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = 0; y < height; y++) {
        out.insert(out.end(), pixels.begin() + 3 * width * y, pixels.begin() + 3 * width * (y + 1));
        out.resize(out.size() + (stride - 3 * width), 0);
    }
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

bool BmpRead(const std::string &path, int *width, int *height, std::vector<uint8_t> *pixels) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    std::vector<uint8_t> in;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        in.insert(in.end(), buffer, buffer + n);
    // The size test comes first so that the header reads after it stay inside the vector.
    if (in.size() < 54 || in[0] != 'B' || in[1] != 'M' || Get16(in, 28) != 24 || Get32(in, 30) != 0)
        return false;
    int w = static_cast<int>(Get32(in, 18)), h = static_cast<int>(Get32(in, 22));
    uint32_t offset = Get32(in, 10), stride = (3 * w + 3) & ~3u;
    // A top-down file stores a negative height and is refused here. The outputs are untouched
    // until this check has passed.
    if (w < 1 || h < 1 || in.size() < offset + static_cast<size_t>(stride) * h) return false;
    pixels->clear();
    for (int y = 0; y < h; y++)
        pixels->insert(pixels->end(), in.begin() + offset + stride * y,
                       in.begin() + offset + stride * y + 3 * w);
    *width = w;
    *height = h;
    return true;
}
