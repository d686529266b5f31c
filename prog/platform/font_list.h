// The families of the installed scalable fonts, as the font chooser lists
// them. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_FONT_LIST_H
#define TESMAR_PLATFORM_FONT_LIST_H

#include <string>
#include <vector>

// Each family once, sorted without regard to case; empty when fontconfig
// finds no scalable font.
std::vector<std::string> FontListFamilies();

#endif
