// What a printed page carries beside the view's image.
#ifndef TESMAR_SCENE_PRINT_OPTIONS_H
#define TESMAR_SCENE_PRINT_OPTIONS_H

#define PrintTitle 2
#define PrintLegend 4

// Both bits are set at start; the settings file then sets or clears each.
extern int PrintOptions;

// 1 when bit (PrintTitle or PrintLegend) is set, else 0.
int PrintOptionIsSet(int bit);
// Set or clear PrintTitle or PrintLegend: 1 done; any other value changes
// nothing and gives 0.
int PrintOptionSet(int bit);
int PrintOptionClear(int bit);

#endif
