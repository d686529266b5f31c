// The defaults of a view's annotations and axes, the release of their
// texts, the recomputation of the axes' ranges from the crop box, and the
// checks a saved view's axis settings must pass. Drawing is elsewhere.
#ifndef TESMAR_IMAGING_AXES_DEFAULTS_H
#define TESMAR_IMAGING_AXES_DEFAULTS_H

struct View;
struct Volume;

// The most ticks (minor ones included) one axis may carry over its volume's
// whole coordinate range; a finer setting is refused so that drawing ends.
constexpr double kAxisTickLimit = 4096.0;

// Title, subtitle and note with their fonts, colours and boxes for the
// view's window size; no texts. Nothing without a volume.
void AnnotationsInit(View *view);
void AnnotationsFreeTexts(View *view);

// Hidden axes with their fonts, colours, number format, tick settings from the
// volume's coordinates and the labels "X", "Y", "Z"; then the ranges.
// Nothing without a volume.
void AxesInit(View *view);
void AxesFreeLabels(View *view);

// Each axis's Min and Max from the volume's coordinates and the crop box
// (Min > Max where the coordinates run downwards), then its tick position,
// between the two, and count. Afterwards MajorTickStep is positive,
// except on an axis whose range is empty (Min == Max), where it is 0 and the
// axis has the one tick at Min. Nothing without a volume.
void AxesUpdateRanges(View *view);

// 1 when format is one of the ten number formats the Axes dialog offers,
// the only texts ever handed to printf as a format.
int AxesNumFormatKnown(const char *format);

// 1 when tick settings for axis 0..2 of the volume may be stored: finite
// values, a positive step, at least one major tick per number and one minor
// interval per major, and at most kAxisTickLimit ticks over the axis.
int AxisSpecAcceptable(const Volume *volume, int axis, double majorTickAt, double majorTickStep,
                       double majorPerNumber, double minorPerMajor);

#endif
