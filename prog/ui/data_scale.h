// How the option dialogs show a volume's voxel values in data units: the
// value v of 0..255 stands for Lo + Step * v. A volume whose DataMin equals
// its DataMax has no data step; its values are then shown as the voxel
// values 0..255 themselves, so every conversion stays finite.
#ifndef TESMAR_UI_DATA_SCALE_H
#define TESMAR_UI_DATA_SCALE_H

struct Volume;

struct DataScale {
    float Lo, Span, Step;  // Span > 0, Step = Span / 255
};

DataScale DataScaleOf(const Volume *volume);

#endif
