// The two settings that every new view and its image take from the
// settings file: the colour technique of its palette and its refinement.
#ifndef TESMAR_CORE_VIEW_SETTINGS_H
#define TESMAR_CORE_VIEW_SETTINGS_H

#include <cstdint>

// A ColorTechniqueKind: 1 standard palette, 2 octree, 3 octree with error
// diffusion, 4 standard palette with error diffusion. 2 until the settings
// are read.
extern int32_t ColorTechnique;
// The Refine setting of new views and of every view read from a file; 0
// until the settings are read.
extern int32_t Progressive;

#endif
