// The integer stepping that maps destination columns (or rows) to source
// columns (or rows) for the conversions.
#include "imaging/color_reduce.h"

void DibStepEnlarge(int src, int dst, int *sourceOf) {
    // Bresenham from (0, 0) to (dst - 1, src - 1): the first and last
    // destination take the first and last source, and the index never
    // passes src - 1.
    int e = 2 * src - dst - 1;
    int at = 0;
    for (int i = 0; i < dst; i++) {
        sourceOf[i] = at;
        if (e < 0) {
            e += 2 * src - 2;
        } else {
            at++;
            e += 2 * (src - dst);
        }
    }
}

void DibStepShrink(int src, int dst, int *sourceOf) {
    if (dst < 1) return;
    if (dst == 1) {
        // No span to divide: the one destination takes the first source.
        sourceOf[0] = 0;
        return;
    }
    const int span = dst - 1;
    const int q = (src - 1) / span;
    const int r = (src - 1) % span;
    int e = r - span;
    int at = 0;
    for (int i = 0; i < dst; i++) {
        sourceOf[i] = at;
        if (e < 0) {
            at += q;
            e += r;
        } else {
            at += q + 1;
            e += r - span;
        }
    }
}
