#include "imaging/axes_defaults.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/str_dup.h"
#include "view.h"
#include "volume.h"

namespace {

constexpr uint32_t Red = 0x0000FF;  // colour value: red in the low byte
constexpr int32_t kFontWeightNormal = 400;
constexpr int32_t kFontWeightBold = 700;
constexpr int32_t kBoxHeight = 32;  // default height of every text box, window pixels

// The ten number formats, in the order the Axes dialog lists them.
const char *const NumFormats[10] = {"%1.0f", "%2.1f", "%3.2f", "%4.3f", "%5.4f",
                                    "%1.0e", "%2.1e", "%3.2e", "%4.3e", "%5.4e"};

// Every field the defaults do not name is 0.
LOGFONT FontMake(const char *face, LONG height, LONG weight, BYTE italic) {
    LOGFONT font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

void AnnotationSet(Annotation *a, const LOGFONT &font, LONG left, LONG top, LONG right,
                   LONG bottom) {
    std::free(a->Text);
    std::memset(a, 0, sizeof *a);
    a->Flags = AnnotationShown;
    a->Font = font;
    a->Color = Red;
    a->Rect.left = left;
    a->Rect.top = top;
    a->Rect.right = right;
    a->Rect.bottom = bottom;
}

int32_t AxisSamples(const Volume *volume, int axis) {
    return axis == 0 ? volume->Nx : axis == 1 ? volume->Ny : volume->Nz;
}

// Coordinate step between two samples of an axis; an axis of one sample has
// no step, so all of its indexes map to its first coordinate.
float AxisSampleStep(const Volume *volume, int axis) {
    int32_t n = AxisSamples(volume, axis);
    if (n < 2) return 0.0f;
    return (volume->AxisMax[axis] - volume->AxisMin[axis]) / static_cast<float>(n - 1);
}

// The whole intervals of the step in span, or -1 when that is no finite
// integer (a zero, tiny or non-finite step).
int32_t WholeSteps(float span, float step) {
    if (step == 0.0f) return -1;
    float q = span / step;
    if (!std::isfinite(q) || q >= 2147483647.0f || q <= -2147483648.0f) return -1;
    return static_cast<int32_t>(q);
}

// Min and Max are the coordinates at the crop box's low and high sample,
// so Min > Max on an axis whose coordinates run downwards; the tick rules
// work on its low and high ends alike.
void AxisRangeUpdate(AxisSpec *ruler, const Volume *volume, int axis, int32_t cropMin,
                     int32_t cropMax) {
    float s = AxisSampleStep(volume, axis);
    ruler->Min = volume->AxisMin[axis] + static_cast<float>(cropMin) * s;
    ruler->Max = volume->AxisMin[axis] + static_cast<float>(cropMax) * s;
    float low = std::min(ruler->Min, ruler->Max), high = std::max(ruler->Min, ruler->Max);
    if (!(ruler->MajorTickAt >= low && ruler->MajorTickAt <= high))
        ruler->MajorTickAt = (low <= 0.0f && 0.0f <= high) ? 0.0f : low;
    int32_t u = WholeSteps(high - low, ruler->MajorTickStep);
    if (u < 1) {
        ruler->MajorTicks = 2;
        float up = high - ruler->MajorTickAt;
        float down = ruler->MajorTickAt - low;
        ruler->MajorTickStep = up > down ? up : down;
    } else {
        ruler->MajorTicks = u + 1;
    }
}

}  // namespace

void AnnotationsInit(View *view) {
    if (!view->Volume) return;
    LONG width = view->WindowWidth;
    LONG height = view->WindowHeight;
    AnnotationSet(&view->Title, FontMake("MS Sans Serif", -24, kFontWeightBold, 0), 0, 0, width,
                  kBoxHeight);
    // The subtitle sits 10 pixels below the title's box.
    LONG subTop = kBoxHeight + 10;
    AnnotationSet(&view->Subtitle, FontMake("MS Sans Serif", -24, kFontWeightNormal, 1), 0, subTop,
                  width, subTop + kBoxHeight);
    LONG noteTop = height * 8 / 10;
    AnnotationSet(&view->Comment, FontMake("MS Serif", -11, kFontWeightNormal, 0), 0, noteTop,
                  width, noteTop + kBoxHeight);
}

void AnnotationsFreeTexts(View *view) {
    Annotation *all[3] = {&view->Title, &view->Subtitle, &view->Comment};
    for (Annotation *a : all) {
        std::free(a->Text);
        a->Text = nullptr;
    }
}

void AxesInit(View *view) {
    const Volume *volume = view->Volume;
    if (!volume) return;
    AxesSettings *axes = &view->Axes;
    AxesFreeLabels(view);
    std::memset(axes, 0, sizeof *axes);
    axes->LabelFont = FontMake("MS Serif", -11, kFontWeightNormal, 0);
    axes->NumFont = axes->LabelFont;
    axes->LabelColor = Red;
    axes->NumColor = Red;
    std::strcpy(axes->NumFormat, "%3.2f");
    static const char *const Labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        AxisSpec *ruler = &axes->Spec[i];
        ruler->MajorTickAt = 0.0f;
        ruler->MajorTickStep = std::fabs(volume->AxisMax[i] - volume->AxisMin[i]) / 3.0f;
        ruler->MajorTicks = 4;
        ruler->MajorPerNumber = 1;
        ruler->MinorPerMajor = 2;
        ruler->Label = StrDup(Labels[i]);
    }
    AxesUpdateRanges(view);
}

void AxesFreeLabels(View *view) {
    for (AxisSpec &ruler : view->Axes.Spec) {
        std::free(ruler.Label);
        ruler.Label = nullptr;
    }
}

void AxesUpdateRanges(View *view) {
    const Volume *volume = view->Volume;
    if (!volume) return;
    for (int i = 0; i < 3; ++i)
        AxisRangeUpdate(&view->Axes.Spec[i], volume, i, view->CropMin[i], view->CropMax[i]);
}

int AxesNumFormatKnown(const char *format) {
    if (!format) return 0;
    for (const char *known : NumFormats)
        if (std::strcmp(format, known) == 0) return 1;
    return 0;
}

int AxisSpecAcceptable(const Volume *volume, int axis, double majorTickAt, double majorTickStep,
                       double majorPerNumber, double minorPerMajor) {
    if (!volume || axis < 0 || axis > 2) return 0;
    if (!std::isfinite(majorTickAt) || std::fabs(majorTickAt) > FLT_MAX) return 0;
    if (!std::isfinite(majorTickStep) || majorTickStep > FLT_MAX ||
        static_cast<float>(majorTickStep) <= 0.0f)
        return 0;
    double perNumber = std::trunc(majorPerNumber);
    if (!(perNumber >= 1.0 && perNumber <= 2147483647.0)) return 0;
    double minor = std::trunc(minorPerMajor);
    if (!(minor >= 1.0 && minor <= kAxisTickLimit)) return 0;
    double range = std::fabs(static_cast<double>(volume->AxisMax[axis]) - volume->AxisMin[axis]);
    double ticks = range / static_cast<double>(static_cast<float>(majorTickStep)) * minor;
    return ticks <= kAxisTickLimit ? 1 : 0;
}
