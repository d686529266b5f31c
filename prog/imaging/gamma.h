// The display gamma and its lookup table: every pixel written into an image
// passes through GammaTable.
#ifndef TESMAR_IMAGING_GAMMA_H
#define TESMAR_IMAGING_GAMMA_H

#include <cstdint>

// 2.0 until the settings are read.
extern float Gamma;
extern uint8_t GammaTable[256];
// Colour-cube level 0..5 of a channel value plus dither offset.
extern uint8_t CubeLevel[303];

// Sets Gamma and rebuilds GammaTable. A gamma that is not a positive finite
// number is refused: 0 is returned and nothing changes. 1 otherwise.
int GammaSet(float gamma);
float GammaGet();

// Entry i = trunc(255 x (i x (1/255 in single precision))^(1/gamma)), held at
// 255. GammaTable is this table for Gamma; the render drivers build it too.
void GammaBuildTable(float gamma, int table[256]);

// CubeLevel[v] = (v x 1302) >> 16.
void CubeLevelBuild();

#endif
