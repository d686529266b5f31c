// The built-in colour tables offered by the ColorTables menu and the colour
// table editor, and the hue wheel of the import preview.
#ifndef TESMAR_SCENE_COLOR_TABLES_H
#define TESMAR_SCENE_COLOR_TABLES_H

#include "dlgdefs.h"

#define COLOR_TABLE_COUNT 21
#define COLOR_TABLE_NAME_SIZE 35  // names of up to 34 characters; also the menu text

// Table i answers the menu command IDM_COLORTABLE_FIRST + i.
#define IDM_COLORTABLE_RAINBOW (IDM_COLORTABLE_FIRST + 12)

// Stored triple 0 is black and 255 white in every table; only 1..254 are used.
struct BuiltinColorTable {
    char Name[COLOR_TABLE_NAME_SIZE];
    unsigned char Rgb[256][3];  // red, green, blue
};

// In menu order.
extern const BuiltinColorTable BuiltinColorTables[COLOR_TABLE_COUNT];

// Fills three tables of 256 floats 0..1 from the built-in table of menu
// command id; entries 0 and 255 repeat 1 and 254. Alpha is not touched. An id
// outside the menu's range changes nothing.
void ColorTablesLoad(int id, float *red, float *green, float *blue);

// The fully saturated colour of hue x, one turn per unit: 0 and 1 red, 1/3
// green, 2/3 blue. Any float is accepted; NaN and infinities give red.
void HueToRgb(float x, float *r, float *g, float *b);

#endif
