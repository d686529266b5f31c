/*
 * Sets the starting values of the palette technique and refinement settings.
 */
#include "core/view_settings.h"

#include "pixmap.h"

int32_t ColorTechnique = TechniqueOctTree;
int32_t Progressive = 0;
