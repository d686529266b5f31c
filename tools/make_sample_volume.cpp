// Writes the sample volume that ships in data/: a 128 x 128 x 128 ".vol" file
// with nested surfaces, gradients and hollows to look at.
//
//     make_sample_volume data/sample.vol
//
// Only integer arithmetic is used, so every run on every machine writes the
// same bytes.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int Size = 128;

// Coordinates are taken in half voxels from the centre of the block: odd
// integers -127..127, so that the centre lies between voxels and every
// shape is symmetric without fractions.
int64_t HalfFromCentre(int i) { return 2 * i - (Size - 1); }

int64_t Sq(int64_t v) { return v * v; }

unsigned char SampleVoxel(int x, int y, int z) {
    const int64_t dx = HalfFromCentre(x), dy = HalfFromCentre(y), dz = HalfFromCentre(z);
    const int64_t r2 = Sq(dx) + Sq(dy) + Sq(dz);

    // A tunnel along z through the whole block, off the centre.
    if (Sq(dx + 60) + Sq(dy + 60) <= Sq(12)) return 0;
    // The outside: a diagonal ramp 0..63.
    if (r2 > Sq(124)) return static_cast<unsigned char>((x + y + z) * 63 / (3 * (Size - 1)));
    // Outer shell, 4 voxels thick.
    if (r2 > Sq(116)) return 100;
    // A hollow bubble in the fluid between the outer and middle shells.
    if (Sq(dx - 90) + Sq(dy) + Sq(dz) <= Sq(20)) return 0;
    // Middle shell, 3 voxels thick, with a window cut out towards -y.
    if (r2 > Sq(74) && r2 <= Sq(80)) return (dy < -40 && Sq(dx) + Sq(dz) < Sq(40)) ? 60 : 150;
    // Core sphere and the ellipsoid around it (semi-axes 22, 15, 11 voxels).
    if (r2 <= Sq(16)) return 250;
    const int64_t a2 = Sq(44), b2 = Sq(30), c2 = Sq(22);
    if (Sq(dx) * b2 * c2 + Sq(dy) * a2 * c2 + Sq(dz) * a2 * b2 <= a2 * b2 * c2) return 200;
    // The fluid: brighter towards the centre, 40 at the outer shell up to 80.
    return static_cast<unsigned char>(40 + (Sq(116) - r2) * 40 / Sq(116));
}

bool WriteSampleVolume(const char *path) {
    std::vector<unsigned char> bytes;
    bytes.reserve(6 + static_cast<size_t>(Size) * Size * Size);
    for (int i = 0; i < 3; ++i) {
        bytes.push_back(static_cast<unsigned char>(Size & 0xFF));
        bytes.push_back(static_cast<unsigned char>(Size >> 8));
    }
    for (int z = 0; z < Size; ++z)
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) bytes.push_back(SampleVoxel(x, y, z));

    std::FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.vol\n", argv[0]);
        return 2;
    }
    if (!WriteSampleVolume(argv[1])) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
