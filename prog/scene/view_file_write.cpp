/*
 * Prints a view's settings as text lines of a keyword and its values, in one pass over one open
 * file. ViewFileWrite opens the file, holds the C locale while the section writers run in turn,
 * and folds stream errors into its result. Key frames come first among the animated state, then
 * the scene's own values, the colour table and the overlays. The section writers share nothing but
 * the FILE and only read the view. PlaneWrite and UserDirectionsWrite serve both key frames and
 * the scene, told apart by the prefix.
 */
#include "scene/view_file_write.h"

#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

#include "core/transform_math.h"
#include "pixmap.h"
#include "core/c_locale_scope.h"
#include "scene/creation_date.h"
#include "view.h"
#include "volume.h"

namespace {

// Any non-zero value counts as set, so a masked flag word can be passed as it is.
const char *TrueFalse(int32_t value) { return value ? "True" : "False"; }
const char *OnOff(int32_t value) { return value ? "On" : "Off"; }
const char *HighLow(int32_t value) { return value ? "High" : "Low"; }

// Indexed by a plane's Kind, so the order is fixed: 0 to 2 are the axes, 3 to 5 the user
// directions.
const char *const PlaneKindWords[6] = {"X", "Y", "Z", "User1", "User2", "User3"};
const char *const UserWords[3] = {"User1", "User2", "User3"};

// A kind outside the table prints as X, which keeps the line complete and the index in range: 4
// gives User2, while 6 or -1 gives X.
const char *PlaneKindWord(int16_t kind) {
    return (kind >= 0 && kind < 6) ? PlaneKindWords[kind] : "X";
}

// The volume's name on one comment line: a line end in a file name would
// turn the rest of the name into commands.
std::string CommentSafe(const char *text) {
    // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
    std::string s = text ? text : "";
    for (char &c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The rotation rows as they stand after any pending rebuild from the
// quaternion; the view itself is left as it is.
void RotationRows(const Transform &xf, float rows[3][3]) {
    Transform t = xf;
    if (!(t.Flags & RotationValid)) XformQuatToMatrix(&t);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[i][j] = t.Rotation[i][j];
}

void HeaderWrite(FILE *f, const View *view) {
    std::string name = CommentSafe(view->Volume ? view->Volume->Name : nullptr);
    std::fputs("\n;\n; Tesmar View File\n", f);
    std::fprintf(f, "; Volume Used: %s\n", name.c_str());
    std::fputs("; Creation Date: ", f);
    CreationDateWrite(f);
    // No line end is printed here after the date, so CreationDateWrite has to supply it for this
    // semicolon to stand on its own line.
    std::fputs(";\n\n", f);
}

void RenderOptionsWrite(FILE *f, const View *view) {
    std::fprintf(f, "RayTrace %s\n", TrueFalse(view->RayTrace));
    std::fprintf(f, "AutoRender %s\n", OnOff(view->AutoRender));
    std::fprintf(f, "Interpolate %s\n", TrueFalse(view->Interpolate));
    std::fprintf(f, "Refine %s\n", TrueFalse(view->Refine));
    std::fprintf(f, "OverSample %s\n", TrueFalse(view->OverSample));
    std::fprintf(f, "FloatingPoint %s\n", TrueFalse(view->RenderFlags & FloatingPoint));
    std::fprintf(f, "PixmapBlockSize %d\n", view->PixmapBlockSize);
    // ViewResize derives the image size from these two numbers and PixmapBlockSize: a 640 x 480
    // window with blocks of 2 has a 320 x 240 image.
    std::fprintf(f, "WindowSize %d %d\n\n", view->WindowWidth, view->WindowHeight);

    // Technique counts from 1, so index 0 is a filler that keeps words and numbers aligned; the
    // range check below keeps it from being printed.
    static const char *const Methods[5] = {nullptr, "Standard", "OctTree", "OctTreeErrDiff",
                                           "StandardErrDiff"};
    // Without a Pixmap, or with a technique outside 1 to 4, the QuantMethod line is left out
    // altogether.
    if (view->Pixmap) {
        int32_t technique = view->Pixmap->Palette.Technique;
        if (technique >= 1 && technique <= 4)
            std::fprintf(f, "QuantMethod %s\n", Methods[technique]);
    }
    std::fputs("\n", f);

    std::fprintf(f, "Lighting %s\n", OnOff(view->Lighting));
    // Only the value 1 is written as High; every other value becomes Normal.
    std::fprintf(f, "GradMethod %s\n", view->GradMethod == 1 ? "High" : "Normal");
    // Two decimals are kept, so 0.333 is saved as 0.33. The 4 is a minimum width and cuts nothing
    // off.
    std::fprintf(f, "Ambient %4.2f\n", view->Ambient);
    std::fprintf(f, "Light %f %f %f\n\n", view->Light[0], view->Light[1], view->Light[2]);

    std::fprintf(f, "Loop %s\n", TrueFalse(view->Loop));
    std::fprintf(f, "Bounce %s\n", TrueFalse(view->Bounce));
    std::fprintf(f, "FramesPerSecond %d\n", view->FramesPerSecond);
    std::fprintf(f, "AnimateDataset %s\n", TrueFalse(view->AnimateDataset));
    std::fprintf(f, "BounceData %s\n", TrueFalse(view->BounceData));
    std::fprintf(f, "FramesPerDataset %d\n", view->FramesPerDataset);
}

// One plane, isosurface or oblique-direction line; prefix is "\t" inside a
// key-frame block.
void PlaneWrite(FILE *f, const char *prefix, const SectionPlane &p) {
    // %g keeps six significant digits and drops trailing zeros: kind 2, offset 0.5, id 3, no
    // variable opacity and opacity 1 give "SectionPlane Z 0.5 3 False 1".
    std::fprintf(f, "%sSectionPlane %s %g %d %s %g\n", prefix, PlaneKindWord(p.Kind), p.Offset,
                 p.Id, TrueFalse(p.VariableOpacity), p.Opacity);
}

// All three directions are written, whether or not a plane uses them. Row k belongs to plane kind
// k + 3.
void UserDirectionsWrite(FILE *f, const char *prefix, const float dirs[3][3]) {
    for (int k = 0; k < 3; ++k)
        std::fprintf(f, "%sUserSliceDirection %s %g %g %g\n", prefix, UserWords[k], dirs[k][0],
                     dirs[k][1], dirs[k][2]);
}

// A block repeats keywords that SceneWrite uses for the view itself, such as Scale and
// SlicePlanes. The KeyFrame line before them and the End line after them mark the values as this
// frame's, so both must stay in place.
void KeyFrameWrite(FILE *f, const AnimFrame *frame) {
    float rows[3][3];
    RotationRows(frame->Transform, rows);
    std::fprintf(f, "\nKeyFrame %d\n", frame->FrameNumber);
    std::fprintf(f, "\tScale %f\n", frame->Transform.Scale);
    std::fprintf(f, "\tTranslation %f %f %f\n", frame->Transform.Translation[0],
                 frame->Transform.Translation[1], frame->Transform.Translation[2]);
    // The keyword stands alone on its line; the matrix follows as three lines of three numbers,
    // one row each.
    std::fputs("\tRotationMat\n", f);
    for (int i = 0; i < 3; ++i)
        std::fprintf(f, "\t\t%f\t%f\t%f\n", rows[i][0], rows[i][1], rows[i][2]);
    std::fputs("\n", f);
    std::fprintf(f, "\tSliceValid %s\n", TrueFalse(frame->SliceValid));
    std::fprintf(f, "\tSlicePlanes %d %d %d\n\n", frame->SlicePlanes[0], frame->SlicePlanes[1],
                 frame->SlicePlanes[2]);
    // A null list counts as empty whatever the count says, here and in the other list loops.
    for (int i = 0; frame->SectionPlanes && i < frame->SectionPlaneCount; ++i)
        PlaneWrite(f, "\t", frame->SectionPlanes[i]);
    std::fputs("\n", f);
    UserDirectionsWrite(f, "\t", frame->UserSliceDirection);
    std::fputs("\n", f);
    for (int i = 0; frame->Isosurfaces && i < frame->IsosurfaceCount; ++i) {
        const IsosurfaceLevel &iso = frame->Isosurfaces[i];
        std::fprintf(f, "\tIsoSurfaceLevel %g %d %s %g\n", iso.Value, iso.Id,
                     TrueFalse(iso.VariableOpacity), iso.Opacity);
    }
    std::fputs("End\n", f);
}

void SceneWrite(FILE *f, const View *view) {
    float rows[3][3];
    // The rows come from the rebuilt copy, whereas scale and translation below are read straight
    // from the view's transform.
    RotationRows(view->Transform, rows);
    const Transform &xf = view->Transform;
    std::fprintf(f, "\nScale %f\n", xf.Scale);
    std::fprintf(f, "Translation %f %f %f\n", xf.Translation[0], xf.Translation[1],
                 xf.Translation[2]);
    std::fputs("RotationMat\n", f);
    for (int i = 0; i < 3; ++i)
        std::fprintf(f, "\t%f\t%f\t%f\n", rows[i][0], rows[i][1], rows[i][2]);
    std::fprintf(f, "Perspective %4.2f\n\n", view->Perspective);

    std::fprintf(f, "SurfaceScale %4.2f\n", view->SurfaceScale);
    std::fprintf(f, "BackgroundColor %4.2f %4.2f %4.2f\n", view->BackgroundColor[0],
                 view->BackgroundColor[1], view->BackgroundColor[2]);
    std::fprintf(f, "WallColor %4.2f %4.2f %4.2f\n", view->WallColor[0], view->WallColor[1],
                 view->WallColor[2]);
    std::fprintf(f, "WallOpacity %4.2f\n", view->WallOpacity);
    std::fprintf(f, "WallReflectance %4.2f\n", view->WallReflectance);
    std::fprintf(f, "WallPlanes %4.2f %4.2f %4.2f\n\n", view->WallPlanes[0], view->WallPlanes[1],
                 view->WallPlanes[2]);

    std::fprintf(f, "CropMin %d %d %d\n", view->CropMin[0], view->CropMin[1], view->CropMin[2]);
    std::fprintf(f, "CropMax %d %d %d\n\n", view->CropMax[0], view->CropMax[1], view->CropMax[2]);

    std::fprintf(f, "SliceValid %s\n", TrueFalse(view->SliceValid));
    std::fprintf(f, "SlicePlanes %d %d %d\n", view->SlicePlanes[0], view->SlicePlanes[1],
                 view->SlicePlanes[2]);
    std::fprintf(f, "SliceDir %s %s %s\n\n", HighLow(view->SliceDir[0]), HighLow(view->SliceDir[1]),
                 HighLow(view->SliceDir[2]));

    // An empty prefix puts the line at the left margin, unlike the tabbed lines of a key frame.
    for (int i = 0; view->SectionPlanes && i < view->SectionPlaneCount; ++i)
        PlaneWrite(f, "", view->SectionPlanes[i]);
    std::fputs("\n", f);
    UserDirectionsWrite(f, "", view->UserSliceDirection);
    std::fputs("\n", f);
    for (int i = 0; view->Isosurfaces && i < view->IsosurfaceCount; ++i) {
        const IsosurfaceLevel &iso = view->Isosurfaces[i];
        std::fprintf(f, "IsosurfaceLevel %g %d %s %g\n", iso.Value, iso.Id,
                     TrueFalse(iso.VariableOpacity), iso.Opacity);
    }

    // Each mode is its own bit of RenderModes and gets its own line, so any mix can be saved:
    // volume and slices without isosurfaces give True, False, True.
    std::fprintf(f, "VolumeMode %s\n", TrueFalse(view->RenderModes & VolumeMode));
    std::fprintf(f, "IsosurfaceMode %s\n", TrueFalse(view->RenderModes & IsosurfaceMode));
    std::fprintf(f, "SliceMode %s\n\n", TrueFalse(view->RenderModes & SliceMode));
    std::fprintf(f, "AlphaScale %f\n\n", view->AlphaScale);
}

void ColorMapWrite(FILE *f, const View *view) {
    // Each row needs a value from all four tables, so one missing table drops the whole block,
    // keyword included.
    if (!view->AlphaTable || !view->RedTable || !view->GreenTable || !view->BlueTable) return;
    std::fputs("ColorMap\n", f);
    // The order is alpha, red, green, blue. The entry's index comes after a semicolon, the sign
    // that also starts the header's comment lines.
    for (int k = 0; k < ViewTableSize; ++k)
        std::fprintf(f, "\t%f %f %f %f\t;\t%d\n", view->AlphaTable[k], view->RedTable[k],
                     view->GreenTable[k], view->BlueTable[k], k);
    std::fputs("\n", f);
}

void FontWrite(FILE *f, const char *keyword, const LOGFONT &font, uint32_t color) {
    char face[LF_FACESIZE];
    // The face name sits in a fixed-size array. Ending a local copy with a zero bounds what %s
    // reads even when the array is full, at the price of its last character.
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE - 1] = '\0';
    // The face is quoted because font names can contain spaces. The colour is split from the
    // lowest byte up: 0x00FF8000 prints as 0 128 255. Style words appear only when set and bring
    // their own leading space, so a plain font's line ends after the colour.
    std::fprintf(f, "%s \"%s\" %d %d %d %d %d%s%s%s\n", keyword, face,
                 static_cast<int>(font.lfHeight), static_cast<int>(font.lfWeight),
                 static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                 static_cast<int>((color >> 16) & 0xFF), font.lfItalic ? " Italic" : "",
                 font.lfStrikeOut ? " StrikeOut" : "", font.lfUnderline ? " Underline" : "");
}

// The fields of a RECT are LONG, so the casts are needed to match %d.
void RectWrite(FILE *f, const char *keyword, const RECT &r) {
    std::fprintf(f, "%s %d %d %d %d\n", keyword, static_cast<int>(r.left), static_cast<int>(r.top),
                 static_cast<int>(r.right), static_cast<int>(r.bottom));
}

void TextWrite(FILE *f, const char *keyword, const char *text) {
    // Null and empty text are written alike, as a count of 0 with no text line after it.
    if (!text || !*text) {
        std::fprintf(f, "%s 0\n", keyword);
        return;
    }
    // Counting starts at 1 because the last line has no line end of its own: "ab\ncd" gives 2, and
    // so does "ab\n", whose second line is empty. The count tells how many of the following lines
    // are text and not keywords.
    int lines = 1;
    for (const char *p = text; *p; ++p)
        if (*p == '\n') ++lines;
    std::fprintf(f, "%s %d\n%s\n\n", keyword, lines, text);
}

void OverlaysWrite(FILE *f, const View *view) {
    const AxesSettings &axes = view->Axes;
    FontWrite(f, "AxesLabelFont", axes.LabelFont, axes.LabelColor);
    FontWrite(f, "AxesNumFont", axes.NumFont, axes.NumColor);
    FontWrite(f, "TitleFont", view->Title.Font, view->Title.Color);
    FontWrite(f, "SubtitleFont", view->Subtitle.Font, view->Subtitle.Color);
    FontWrite(f, "CommentFont", view->Comment.Font, view->Comment.Color);
    RectWrite(f, "TitleRect", view->Title.Rect);
    RectWrite(f, "SubtitleRect", view->Subtitle.Rect);
    RectWrite(f, "CommentRect", view->Comment.Rect);
    TextWrite(f, "TitleText", view->Title.Text);
    TextWrite(f, "SubtitleText", view->Subtitle.Text);
    TextWrite(f, "CommentText", view->Comment.Text);
    TextWrite(f, "AxisXText", axes.Spec[0].Label);
    TextWrite(f, "AxisYText", axes.Spec[1].Label);
    TextWrite(f, "AxisZText", axes.Spec[2].Label);
    // Copied and closed with a zero for the same reason as the face name in FontWrite; the size
    // follows the member's declaration.
    char format[sizeof axes.NumFormat];
    std::memcpy(format, axes.NumFormat, sizeof format);
    format[sizeof format - 1] = '\0';
    TextWrite(f, "AxesNumFormat", format);
    static const char *const SpecWords[3] = {"AxisXSpec", "AxisYSpec", "AxisZSpec"};
    for (int i = 0; i < 3; ++i) {
        const AxisSpec &s = axes.Spec[i];
        std::fprintf(f, "%s %g %g %d %d\n", SpecWords[i], s.MajorTickAt, s.MajorTickStep,
                     s.MajorPerNumber, s.MinorPerMajor);
    }
    std::fprintf(f, "AxesMode %s\n", OnOff(axes.AxesMode & AxesShown));
    // The title's flag alone decides this line.
    std::fprintf(f, "AnnotationMode %s\n\n", OnOff(view->Title.Flags & AnnotationShown));
}

}  // namespace

int ViewFileWrite(const char *path, View *view) {
    // Mode "w" empties an existing file at once, before the first line is written.
    FILE *file = std::fopen(path, "w");
    if (!file) return 1;
    {
        // Lives until the closing brace, so every writer must be called inside this block. Under a
        // locale with a decimal comma, 0.5 would otherwise be printed as 0,5.
        CLocaleScope cLocale;
        HeaderWrite(file, view);
        RenderOptionsWrite(file, view);
        // Frames are written in list order; their numbers are not sorted or checked here.
        for (const AnimFrame *frame = view->KeyFrames; frame; frame = frame->Next)
            KeyFrameWrite(file, frame);
        SceneWrite(file, view);
        ColorMapWrite(file, view);
        OverlaysWrite(file, view);
    }
    // A full disk shows only here; a half-written view is no success.
    bool failed = std::ferror(file) != 0;
    // Closing writes out what is still buffered and can fail by itself. The error flag has to be
    // read before this call, since the stream no longer exists after it.
    if (std::fclose(file) != 0) failed = true;
    return failed ? 1 : 0;
}
