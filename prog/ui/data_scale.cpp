/*
 * Derives the offset and step from a volume's data range.
 */
#include "ui/data_scale.h"

#include "volume.h"

DataScale DataScaleOf(const Volume *volume) {
    DataScale s = {0.0f, 255.0f, 1.0f};
    if (volume && volume->DataMax != volume->DataMin) {
        s.Lo = volume->DataMin;
        s.Span = volume->DataMax - volume->DataMin;
        // DataMin 10 and DataMax 520 give a step of 2, so voxel 100 reads 210.
        s.Step = s.Span / 255.0f;
    }
    return s;
}
