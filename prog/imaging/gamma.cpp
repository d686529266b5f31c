#include "imaging/gamma.h"

#include <cmath>

float Gamma = 2.0f;
uint8_t GammaTable[256];
uint8_t CubeLevel[303];

namespace {

void GammaTableFill(float gamma) {
    int table[256];
    GammaBuildTable(gamma, table);
    for (int i = 0; i < 256; i++) GammaTable[i] = static_cast<uint8_t>(table[i]);
}

// The tables are valid before the settings are read.
struct TablesAtStart {
    TablesAtStart() {
        GammaTableFill(Gamma);
        CubeLevelBuild();
    }
} tablesAtStart;

}  // namespace

void GammaBuildTable(float gamma, int table[256]) {
    const float step = 1.0f / 255.0f;  // 0.0039215689 in single precision
    double exponent = 1.0 / static_cast<double>(gamma);
    for (int i = 0; i < 256; i++) {
        double x = i * static_cast<double>(step);
        double value = std::pow(x, exponent) * 255.0;
        // x reaches 1.00000006 at i = 255, so a tiny gamma would lift the
        // top entries past 255.
        table[i] = value >= 255.0 ? 255 : static_cast<int>(value);
    }
}

int GammaSet(float gamma) {
    if (!std::isfinite(gamma) || gamma <= 0.0f) return 0;
    Gamma = gamma;
    GammaTableFill(gamma);
    return 1;
}

float GammaGet() { return Gamma; }

void CubeLevelBuild() {
    for (int v = 0; v < 303; v++) CubeLevel[v] = static_cast<uint8_t>((v * 1302) >> 16);
}
