// The colour table editor's edits of one table of 256 values 0..1, each
// confined to the edit range lo..hi (0 <= lo <= hi <= 255).
#ifndef TESMAR_UI_COLOR_EDIT_TABLES_H
#define TESMAR_UI_COLOR_EDIT_TABLES_H

// The six table buttons.
enum ColorTableOp {
    ColorTableSmooth,        // a 5-tap smoothing of the table as it was
    ColorTableRamp,          // 0 at lo to 1 at hi
    ColorTableFlipX,         // the range reversed
    ColorTableFlipY,         // v := 1 - v
    ColorTableContrastUp,    // v := square root of v
    ColorTableContrastDown,  // v := v squared
};

void ColorTableApply(ColorTableOp op, float *table, int lo, int hi);

// A point of the graph: a value 0..255 (a table index once truncated) and a
// level 0..1.
struct GraphPoint {
    float Value, Level;
};

// A freehand stroke from a to b: the entries between the two values get the
// straight line through the points, clamped to 0..1, inside lo..hi only.
// Answers the first and last entries the stroke spans, inside or not.
void ColorTableStroke(float *table, int lo, int hi, GraphPoint a, GraphPoint b, int *first,
                      int *last);

// A straight line from a to b, cut to lo..hi along the line itself, so the
// entries get the line's own levels there. Answers false, writing nothing,
// when the line lies wholly outside the range; else the entries written.
bool ColorTableLine(float *table, int lo, int hi, GraphPoint a, GraphPoint b, int *first,
                    int *last);

#endif
