/*
 * Finds the table entry for a word in any letter case through a chained hash table laid over a
 * static array. The first call of KeywordTableInit or KeywordLookup threads the entries into
 * buckets; later calls reuse them. Both building and lookup upper-case a word before hashing it,
 * and that shared step is what makes case irrelevant. Nothing is allocated, so the entries
 * returned stay valid for the whole run and belong to the table.
 */
#include "scene/keyword_table.h"

#include <cstdint>
#include <cstring>

#include "scene/tokenizer.h"

namespace {

// Table order matters only within a bucket, and no two names are equal, so
// it never changes which entry a word finds.
KeywordEntry Keywords[KEYWORD_COUNT] = {
    {"Begin", KwBegin, nullptr},
    {"End", KwEnd, nullptr},
    {"Lighting", KwLighting, nullptr},
    {"Light", KwLight, nullptr},
    {"AutoRender", KwAutoRender, nullptr},
    {"Interpolate", KwInterpolate, nullptr},
    {"ColorMap", KwColorMap, nullptr},
    {"QuantMethod", KwQuantMethod, nullptr},
    {"GradMethod", KwGradMethod, nullptr},
    {"Translation", KwTranslation, nullptr},
    {"Scale", KwScale, nullptr},
    {"RotationMat", KwRotationMat, nullptr},
    {"Ambient", KwAmbient, nullptr},
    {"BackgroundColor", KwBackgroundColor, nullptr},
    {"WallColor", KwWallColor, nullptr},
    {"WallOpacity", KwWallOpacity, nullptr},
    {"WallReflectance", KwWallReflectance, nullptr},
    {"SurfaceScale", KwSurfaceScale, nullptr},
    {"PixmapBlockSize", KwPixmapBlockSize, nullptr},
    {"Perspective", KwPerspective, nullptr},
    {"CropMin", KwCropMin, nullptr},
    {"CropMax", KwCropMax, nullptr},
    {"WallPlanes", KwWallPlanes, nullptr},
    {"SlicePlanes", KwSlicePlanes, nullptr},
    {"SliceDir", KwSliceDir, nullptr},
    {"SliceValid", KwSliceValid, nullptr},
    {"RayTrace", KwRayTrace, nullptr},
    {"KeyFrame", KwKeyFrame, nullptr},
    {"Loop", KwLoop, nullptr},
    {"Bounce", KwBounce, nullptr},
    {"FramesPerSecond", KwFramesPerSecond, nullptr},
    {"WindowSize", KwWindowSize, nullptr},
    {"Refine", KwRefine, nullptr},
    {"OverSample", KwOverSample, nullptr},
    {"AlphaScale", KwAlphaScale, nullptr},
    {"SectionPlane", KwSectionPlane, nullptr},
    {"AnimateDataset", KwAnimateDataset, nullptr},
    {"FramesPerDataset", KwFramesPerDataset, nullptr},
    {"BounceData", KwBounceData, nullptr},
    {"IsosurfaceLevel", KwIsosurfaceLevel, nullptr},
    {"UserSliceDirection", KwUserSliceDirection, nullptr},
    {"VolumeMode", KwVolumeMode, nullptr},
    {"IsosurfaceMode", KwIsosurfaceMode, nullptr},
    {"SliceMode", KwSliceMode, nullptr},
    {"FloatingPoint", KwFloatingPoint, nullptr},
    {"AxesLabelFont", KwAxesLabelFont, nullptr},
    {"AxesNumFont", KwAxesNumFont, nullptr},
    {"TitleFont", KwTitleFont, nullptr},
    {"SubtitleFont", KwSubtitleFont, nullptr},
    {"CommentFont", KwCommentFont, nullptr},
    {"TitleRect", KwTitleRect, nullptr},
    {"SubtitleRect", KwSubtitleRect, nullptr},
    {"CommentRect", KwCommentRect, nullptr},
    {"TitleText", KwTitleText, nullptr},
    {"SubtitleText", KwSubtitleText, nullptr},
    {"CommentText", KwCommentText, nullptr},
    {"AxisXText", KwAxisXText, nullptr},
    {"AxisYText", KwAxisYText, nullptr},
    {"AxisZText", KwAxisZText, nullptr},
    {"AxesMode", KwAxesMode, nullptr},
    {"AnnotationMode", KwAnnotationMode, nullptr},
    {"AxesNumFormat", KwAxesNumFormat, nullptr},
    {"AxisXSpec", KwAxisXSpec, nullptr},
    {"AxisYSpec", KwAxisYSpec, nullptr},
    {"AxisZSpec", KwAxisZSpec, nullptr},

    {"Nx", KwNx, nullptr},
    {"Ny", KwNy, nullptr},
    {"Nz", KwNz, nullptr},
    {"Signed", KwSigned, nullptr},
    {"Max", KwMax, nullptr},
    {"Min", KwMin, nullptr},
    {"Type", KwType, nullptr},
    {"ByteSwap", KwByteSwap, nullptr},
    {"Name", KwName, nullptr},
    {"Offset", KwOffset, nullptr},

    {"ndim", KwNdim, nullptr},
    {"dim1", KwDim1, nullptr},
    {"dim2", KwDim2, nullptr},
    {"dim3", KwDim3, nullptr},
    {"nspace", KwNspace, nullptr},
    {"veclen", KwVeclen, nullptr},
    {"data", KwData, nullptr},
    {"field", KwField, nullptr},
    {"min_ext", KwMinExt, nullptr},
    {"max_ext", KwMaxExt, nullptr},
    {"label", KwLabel, nullptr},
    {"unit", KwUnit, nullptr},
    {"min_val", KwMinVal, nullptr},
    {"max_val", KwMaxVal, nullptr},
    {"variable", KwVariable, nullptr},
    {"coord", KwCoord, nullptr},
    {"file", KwFile, nullptr},
    {"filetype", KwFiletype, nullptr},
    {"skip", KwSkip, nullptr},
    {"stride", KwStride, nullptr},

    {"True", KwTrue, nullptr},
    {"False", KwFalse, nullptr},
    {"On", KwOn, nullptr},
    {"Off", KwOff, nullptr},
    {"Standard", KwStandard, nullptr},
    {"OctTree", KwOctTree, nullptr},
    {"OctTreeErrDiff", KwOctTreeErrDiff, nullptr},
    {"Low", KwLow, nullptr},
    {"Normal", KwNormal, nullptr},
    {"High", KwHigh, nullptr},
    {"Byte", KwByte, nullptr},
    {"Short", KwShort, nullptr},
    {"Long", KwLong, nullptr},
    {"integer", KwLong, nullptr},
    {"Float", KwFloat, nullptr},
    {"Double", KwDouble, nullptr},
    {"Ascii", KwAscii, nullptr},
    {"X", KwX, nullptr},
    {"Y", KwY, nullptr},
    {"Z", KwZ, nullptr},
    {"Volume", KwVolume, nullptr},
    {"Slice", KwSlice, nullptr},
    {"Isosurface", KwIsosurface, nullptr},
    {"User1", KwUser1, nullptr},
    {"User2", KwUser2, nullptr},
    {"User3", KwUser3, nullptr},
    {"unformatted", KwUnformatted, nullptr},
    {"binary", KwBinary, nullptr},
    {"uniform", KwUniform, nullptr},
    {"rectilinear", KwRectilinear, nullptr},
    {"irregular", KwIrregular, nullptr},
    {"StandardErrDiff", KwStandardErrDiff, nullptr},
};

// Heads of the chains, which run through the entries' own Next fields. Static storage starts them
// as null, so an unused bucket is an empty chain and needs no setup.
KeywordEntry *Buckets[KEYWORD_BUCKETS];
// Guards against a second build, which would link entries already in a chain again and close it
// into a ring; a lookup of an absent word there would then never end.
bool TableBuilt = false;

// ASCII only: the files are written in the C locale, and a locale's own idea
// of upper case must not change which word a file means.
char UpperAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Folds both sides, because the table keeps its names in mixed case while the word looked up is
// already in upper case.
bool EqualIgnoringCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (UpperAscii(*a) != UpperAscii(*b)) return false;
    }
    // The loop ends when either text does, so a mere prefix is rejected here: "MIN" against
    // "min_ext" leaves '_' facing the terminator.
    return *a == *b;
}

// Hashes an upper-case copy of each name, leaving the name itself as spelled. Must run once only,
// with the buckets still empty.
void TableBuild() {
    // Holds a name and its terminator, so a keyword may have at most 63 characters; the copy below
    // does not check.
    char upper[64];
    for (KeywordEntry &entry : Keywords) {
        size_t n = std::strlen(entry.Name);
        // Runs up to and including n, so that the terminator is copied too and KeywordHash knows
        // where to stop.
        for (size_t i = 0; i <= n; ++i) upper[i] = UpperAscii(entry.Name[i]);
        int bucket = KeywordHash(upper);
        // Puts the entry at the head of its chain, so a bucket lists its entries in reverse table
        // order.
        entry.Next = Buckets[bucket];
        Buckets[bucket] = &entry;
    }
    TableBuilt = true;
}

}  // namespace

// TokenAtEnd is cleared on every call, not just the first, so that the end reached by one read
// does not carry over into the next.
void KeywordTableInit() {
    TokenAtEnd = 0;
    if (!TableBuilt) TableBuild();
}

// Doubles the running value and adds the next character. "NX" gives 78, then 2 * 78 + 88 = 244,
// and 244 % 101 = 42; "Nx" would give 276 and bucket 74, which is why case must be folded
// beforehand. An empty word falls into bucket 0.
int KeywordHash(const char *word) {
    // Unsigned arithmetic wraps where the signed form would overflow; the
    // character still enters as a signed byte, as the table was built.
    uint32_t h = 0;
    // A byte above 127 counts as negative whether or not plain char is signed: 0xE9 adds -23,
    // modulo 2^32.
    for (const char *p = word; *p != '\0'; ++p)
        h = 2u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    // The remainder is taken while h is still unsigned; a negative operand could give a negative
    // index into Buckets.
    return static_cast<int>(h % KEYWORD_BUCKETS);
}

// The word must be writable, since the caller's own text is changed even when no entry is found.
// Different names may carry the same code, as "Long" and "integer" do, so the code alone does not
// tell which was written.
KeywordEntry *KeywordLookup(char *word) {
    // Without this, a lookup made before any KeywordTableInit would find every bucket empty and
    // report each word as unknown.
    if (!TableBuilt) TableBuild();
    for (char *p = word; *p != '\0'; ++p) *p = UpperAscii(*p);
    for (KeywordEntry *entry = Buckets[KeywordHash(word)]; entry != nullptr; entry = entry->Next) {
        // Sharing a bucket proves nothing about the word: 127 entries over 101 buckets must
        // collide somewhere, so the full text decides.
        if (EqualIgnoringCase(entry->Name, word)) return entry;
    }
    // Reached for an empty bucket or an exhausted chain, and for an empty word, since no name in
    // the table is empty.
    return nullptr;
}
