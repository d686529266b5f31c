/*
 * Reads a view file, a text of keywords and values, into an existing view. ViewFileRead sets the
 * old surfaces aside, TokensRead passes one command after another to CommandHandle, and EndChecks
 * brings the result into range. The value readers share a ReadState; one that meets the next
 * command while looking for values leaves it in Pending, so that the main loop handles it without
 * reading another token. Between a key frame and its end word, the entries a frame can hold go to
 * that frame instead of the view. The current token lives in globals, so two reads must not be
 * interleaved.
 */
#include "scene/view_file_read.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_box.h"
#include "core/quaternion.h"
#include "core/seams.h"
#include "core/view_settings.h"
#include "imaging/axes_defaults.h"
#include "pixmap.h"
#include "scene/color_map_file.h"
#include "scene/key_frames.h"
#include "scene/keyword_table.h"
#include "scene/surface_lists.h"
#include "scene/tokenizer.h"
#include "view.h"
#include "volume.h"

namespace {

constexpr size_t kFontLineKeep = 254;  // characters kept of a font line's rest
constexpr size_t kTextLineKeep = 255;  // characters kept of each text line
constexpr size_t kTextKeep = 1023;     // characters kept of a whole text
constexpr size_t kFaceKeep = LF_FACESIZE - 1;
constexpr size_t kNumFormatKeep = 15;
constexpr double kWindowSizeMax = 4096.0;
constexpr int32_t kBlockSizeMax = 16;

// How reading one value ended.
enum class Got {
    Value,      // the value was read
    Command,    // a command word stands there; it is handled next
    ValueWord,  // a value word of another kind: the entry ends quietly
    End,        // the input is exhausted
};

// One read in progress, zeroed at the start. Frame and LastFrame point into the view's script and
// own nothing; Pending is a pushback of one command, taken by TokensRead before it reads on.
struct ReadState {
    FILE *File;
    struct View *View;
    AnimFrame *Frame;       // the key frame whose block is open, or none
    AnimFrame *LastFrame;   // the script's last frame once the file has replaced it
    bool ScriptReplaced;    // the file's first key frame has emptied the old script
    int32_t Loop, Bounce;   // held apart until the end
    int32_t LargestId;      // of every plane and isosurface line; 0 when none was positive
    KeywordEntry *Pending;  // a command met while reading values
};

// Saturating truncation: any number read from a file becomes a defined
// integer of the target's range.
int32_t NumberToInt(double value) {
    // NaN is the one value unequal to itself; it becomes 0, as the range tests below would both
    // let it through to an undefined cast.
    if (!(value == value)) return 0;
    // So 3e9 becomes 2147483647, and -2.7 becomes -2.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Goes through int32_t and then clamps, so 70000 becomes 32767 where a plain cast to 16 bits would
// give 4464.
int16_t NumberToId(double value) {
    return static_cast<int16_t>(std::clamp<int32_t>(NumberToInt(value), INT16_MIN, INT16_MAX));
}

// A finite double beyond the range of float has no defined conversion, so 1e300 is first brought
// down to FLT_MAX.
float NumberToFloat(double value) {
    return static_cast<float>(
        std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float ColorChannel(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

// Reads the next token as one value of an entry. A command word is kept in
// the state to be handled next.
Got WordRead(ReadState &st, KeywordEntry **word) {
    *word = nullptr;
    if (TokenRead(st.File) == 0) return Got::End;
    KeywordEntry *entry = TokenKeyword();
    *word = entry;
    // Codes below KwFirstValue are commands; the rest are words that stand as values. The token
    // has already been taken from the file, so without Pending the command would be lost.
    if (entry && entry->Code < KwFirstValue) {
        st.Pending = entry;
        return Got::Command;
    }
    return Got::Value;
}

// Any token that is no keyword converts; one that is no number gives 0.
Got NumberRead(ReadState &st, double *out) {
    KeywordEntry *word;
    Got got = WordRead(st, &word);
    if (got != Got::Value) return got;
    // The value word is used up and not kept, so the main loop does not see it.
    if (word) return Got::ValueWord;
    TokenToNumber(TokenText, out);
    return Got::Value;
}

// Up to n numbers; the count read. *why says how a short read ended.
int NumbersRead(ReadState &st, double *out, int n, Got *why) {
    *why = Got::Value;
    // Two numbers followed by a command return 2 with *why at Command: out[0] and out[1] are set,
    // out[2] is untouched, and the command waits in Pending.
    for (int i = 0; i < n; ++i) {
        Got got = NumberRead(st, &out[i]);
        if (got != Got::Value) {
            *why = got;
            return i;
        }
    }
    return n;
}

// Up to three numbers stored as floats; the count read. *why says how a
// short read ended.
int FloatTripleRead(ReadState &st, float out[3], Got *why) {
    // Read aside first, so that components the entry lacks keep the values out had before.
    double v[3];
    int n = NumbersRead(st, v, 3, why);
    for (int i = 0; i < n; ++i) out[i] = NumberToFloat(v[i]);
    return n;
}

// The message of an entry that fewer values than it needs could be read
// for; a value word of another kind ends the entry without one.
void ShortEntryReport(int count, int needed, Got why, const char *message) {
    // A command or the end of the input in place of a value does bring the message.
    if (count < needed && why != Got::ValueWord) ErrorBox(message, nullptr);
}

// The current value is the starting value, so an entry without a boolean word leaves the field as
// it was.
void BoolRead(ReadState &st, int32_t *field) {
    int value = *field;
    KeywordEntry *command = TokenReadBool(st.File, &value);
    if (command) st.Pending = command;
    *field = value;
}

// -1 when no boolean word was read.
int BoolWordRead(ReadState &st) {
    // A starting value that is neither 0 nor 1 lets callers tell a missing word from off.
    int value = -1;
    KeywordEntry *command = TokenReadBool(st.File, &value);
    if (command) st.Pending = command;
    return value;
}

void FloatRead(ReadState &st, float *field) {
    double value;
    if (NumberRead(st, &value) == Got::Value) *field = NumberToFloat(value);
}

void IntRead(ReadState &st, int32_t *field) {
    double value;
    if (NumberRead(st, &value) == Got::Value) *field = NumberToInt(value);
}

// ------------------------------------------------------------ line reading

// The character before the reading position was a line end: the token just
// read closed its line, and the line's rest is empty.
bool LineJustEnded(FILE *file) {
    long position = std::ftell(file);
    // Stepping back one character and reading it again leaves the file where it was. At position 0
    // there is no character to look at.
    if (position <= 0 || std::fseek(file, position - 1, SEEK_SET) != 0) return false;
    return std::getc(file) == '\n';
}

// One whole line however long, without its line end (LF or CR LF), of which
// the first keep characters are kept, so that a long line never spills into
// the next read. False at the end of the input.
bool LineRead(FILE *file, size_t keep, std::string *line) {
    line->clear();
    // Testing the first character apart tells an empty line, which returns true, from the end of
    // the input.
    int ch = std::getc(file);
    if (ch == EOF) return false;
    // One character more than keep is held, in case it is the CR. With keep 255, a line of 255
    // characters and a CR fills 256 places and comes back whole; one of 300 is cut to 255.
    for (; ch != EOF && ch != '\n'; ch = std::getc(file))
        if (line->size() < keep + 1) line->push_back(static_cast<char>(ch));
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (line->size() > keep) line->resize(keep);
    return true;
}

std::string RestOfLine(FILE *file, size_t keep) {
    std::string rest;
    // If the keyword was the last thing on its line, reading on would take the whole next line for
    // this one's rest.
    if (TokenAtEnd || LineJustEnded(file)) return rest;
    LineRead(file, keep, &rest);
    return rest;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> BlankSeparatedWords(const std::string &text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // The test drops the empty word that trailing blanks would give.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A text block: the count on the keyword's line, then that many lines
// joined with their line ends.
std::string TextBlockRead(FILE *file) {
    std::vector<std::string> head = BlankSeparatedWords(RestOfLine(file, kTextLineKeep));
    double count = 0.0;
    // A missing count stays 0 and gives an empty text; a negative one runs no loop either.
    if (!head.empty()) TokenToNumber(head[0].c_str(), &count);
    int32_t lines = NumberToInt(count);
    std::string text, line;
    for (int32_t i = 0; i < lines; ++i) {
        if (!LineRead(file, kTextLineKeep, &line)) break;
        // Lines past the limit are still read, so that they are not taken
        // for commands.
        if (text.size() <= kTextKeep) {
            // Text of 1023 characters can still take a line of 255 and its line end, 1279 in all,
            // before the cut below.
            text += line;
            text += '\n';
        }
    }
    if (text.size() > kTextKeep) text.resize(kTextKeep);
    // Line ends stand between lines: two lines a and b are stored as a, line end, b.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The field owns its text and gives up the old one first. An empty text, or one there is no memory
// for, is stored as null.
void TextStore(char **field, const std::string &text) {
    std::free(*field);
    *field = nullptr;
    if (text.empty()) return;
    *field = static_cast<char *>(std::malloc(text.size() + 1));
    if (*field) std::memcpy(*field, text.c_str(), text.size() + 1);
}

bool StartsWith(const std::string &word, const char *prefix) {
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

// A font line: a face name in double quotes, height, weight, red, green,
// blue, then style words. A line without a quote or without the five
// numbers changes nothing; otherwise the font is replaced whole.
void FontLineRead(FILE *file, LOGFONT *font, uint32_t *color) {
    std::string rest = RestOfLine(file, kFontLineKeep);
    size_t open = rest.find('"');
    if (open == std::string::npos) return;
    size_t close = rest.find('"', open + 1);
    std::string face =
        rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // Without a closing quote nothing follows the face, so the test for five words ends the read
    // and the font stays as it was.
    std::string after = close == std::string::npos ? std::string() : rest.substr(close + 1);
    std::vector<std::string> words = BlankSeparatedWords(after);
    if (words.size() < 5) return;
    int32_t numbers[5];
    for (int i = 0; i < 5; ++i) {
        double value = 0.0;
        TokenToNumber(words[i].c_str(), &value);
        numbers[i] = NumberToInt(value);
    }
    LOGFONT made;
    // Zeroing clears the styles and ends the face name, of which at most LF_FACESIZE - 1
    // characters are copied.
    std::memset(&made, 0, sizeof made);
    std::memcpy(made.lfFaceName, face.c_str(), std::min(face.size(), kFaceKeep));
    made.lfHeight = numbers[0];
    made.lfWeight = numbers[1];
    for (size_t i = 5; i < words.size(); ++i) {
        std::string word = words[i];
        for (char &c : word)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (StartsWith(word, "ITALIC"))
            made.lfItalic = 1;
        else if (StartsWith(word, "STRIKEOUT"))
            made.lfStrikeOut = 1;
        else if (StartsWith(word, "UNDERLINE"))
            made.lfUnderline = 1;
    }
    *font = made;
    // Each channel modulo 256.
    *color = (static_cast<uint32_t>(numbers[2]) & 0xFF) |
             ((static_cast<uint32_t>(numbers[3]) & 0xFF) << 8) |
             ((static_cast<uint32_t>(numbers[4]) & 0xFF) << 16);
}

// ------------------------------------------------------------ targets

Transform *TransformTarget(ReadState &st) {
    // An open key frame block takes the transform; otherwise the view does. The two functions
    // below choose in the same way.
    return st.Frame ? &st.Frame->Transform : &st.View->Transform;
}

int32_t *SlicePlanesTarget(ReadState &st) {
    return st.Frame ? st.Frame->SlicePlanes : st.View->SlicePlanes;
}

float (*UserDirectionsTarget(ReadState &st))[3] {
    return st.Frame ? st.Frame->UserSliceDirection : st.View->UserSliceDirection;
}

// Adds a copy of entry at the end, growing the block by one. On failure the old list and count
// stay as they were, since realloc leaves the old block alone and *list is set after the test.
template <typename Entry> bool ListAppend(Entry **list, int32_t *count, const Entry &entry) {
    if (*count < 0 || *count >= INT32_MAX) return false;
    size_t n = static_cast<size_t>(*count);
    Entry *grown =
        static_cast<Entry *>(std::realloc(*count > 0 ? *list : nullptr, sizeof(Entry) * (n + 1)));
    if (!grown) return false;
    grown[n] = entry;
    *list = grown;
    *count += 1;
    return true;
}

void IdRemember(ReadState &st, int16_t id) { st.LargestId = std::max<int32_t>(st.LargestId, id); }

int32_t AxisSamples(const Volume *volume, int axis) {
    return axis == 0 ? volume->Nx : axis == 1 ? volume->Ny : volume->Nz;
}

// Red goes to the lowest byte. Channels 1.0, 0.5 and 0.0 become 255, 127 and 0, packed as
// 0x007FFF.
uint32_t PackedColor(const float rgb[3]) {
    uint32_t packed = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t channel = static_cast<uint32_t>(NumberToInt(std::trunc(rgb[i] * 255.0f))) & 0xFF;
        packed |= channel << (8 * i);
    }
    return packed;
}

void EmptyArrayDiscard(View *view) {
    std::free(view->EmptyArray);
    view->EmptyArray = nullptr;
}

// ------------------------------------------------------------ entries

void LightRead(ReadState &st) {
    Got why;
    int n = FloatTripleRead(st, st.View->Light, &why);
    // Done after a short entry as well, when new components stand beside old ones.
    Vec3Normalize(st.View->Light);
    ShortEntryReport(n, 3, why, "Error Loading View: Bad Light Entry.");
}

void ColorMapRead(ReadState &st) {
    View *view = st.View;
    // Without all four tables the block is passed over: its numbers are no keywords, so the main
    // loop skips them.
    if (!view->AlphaTable || !view->RedTable || !view->GreenTable || !view->BlueTable) return;
    // A block cut short may have stopped at a command, which is still the current token; it is
    // handed on, or the main loop would miss it.
    if (ColormapBlockRead(st.File, view) < ViewTableSize && TokenText[0] != '\0') {
        KeywordEntry *entry = TokenKeyword();
        if (entry && entry->Code < KwFirstValue) st.Pending = entry;
    }
}

void QuantMethodRead(ReadState &st) {
    KeywordEntry *word;
    // Any value word selects ColorTechnique; which one it is makes no difference.
    if (WordRead(st, &word) == Got::Value && word && st.View->Pixmap)
        st.View->Pixmap->Palette.Technique = ColorTechnique;
}

void GradMethodRead(ReadState &st) {
    KeywordEntry *word;
    if (WordRead(st, &word) != Got::Value || !word) return;
    if (word->Code == KwNormal)
        st.View->GradMethod = 0;
    else if (word->Code == KwHigh)
        st.View->GradMethod = 1;
}

void TranslationRead(ReadState &st) {
    Transform *xf = TransformTarget(st);
    Got why;
    int n = FloatTripleRead(st, xf->Translation, &why);
    // The composed matrix no longer matches.
    if (n > 0) xf->Flags &= ~MatrixValid;
    ShortEntryReport(n, 3, why, "Error Loading View: Bad Translation Entry.");
}

void ScaleRead(ReadState &st) {
    Transform *xf = TransformTarget(st);
    double value;
    if (NumberRead(st, &value) == Got::Value) {
        xf->Scale = NumberToFloat(value);
        xf->Flags &= ~MatrixValid;
    }
}

void RotationRead(ReadState &st) {
    Transform *xf = TransformTarget(st);
    double v[9];
    Got why;
    int n = NumbersRead(st, v, 9, &why);
    // Values come row by row: the sixth, v[5], goes to Rotation[1][2].
    for (int i = 0; i < n; ++i) xf->Rotation[i / 3][i % 3] = NumberToFloat(v[i]);
    // The rows read are now the rotation; the quaternion and composed matrix
    // are rebuilt from them.
    if (n > 0) xf->Flags = RotationValid;
    ShortEntryReport(n, 9, why, "Error Loading View: Bad Translation Entry.");
}

// Channels the entry lacks keep their old values, and the packed colour is then made from all
// three, so both forms agree.
void ColorRead(ReadState &st, float rgb[3], uint32_t *packed) {
    double v[3];
    Got why;
    int n = NumbersRead(st, v, 3, &why);
    for (int i = 0; i < n; ++i) rgb[i] = ColorChannel(v[i]);
    *packed = PackedColor(rgb);
}

void BlockSizeRead(ReadState &st) {
    double value;
    if (NumberRead(st, &value) != Got::Value) return;
    int32_t size = NumberToInt(value);
    if (size < 1 || size > kBlockSizeMax) return;
    // Compared before the store, so that naming the size already in use asks for no resize.
    if (size != st.View->PixmapBlockSize) st.View->RenderFlags |= ResizePending;
    st.View->PixmapBlockSize = size;
}

void WindowSizeRead(ReadState &st) {
    int32_t *fields[2] = {&st.View->WindowWidth, &st.View->WindowHeight};
    for (int32_t *field : fields) {
        double value;
        // Written as a negated range so that NaN is refused too. The width is stored before the
        // height is read: 800 5000 sets the width to 800 and keeps the old height.
        if (NumberRead(st, &value) != Got::Value || !(value >= 0.0 && value <= kWindowSizeMax))
            return;
        int32_t size = NumberToInt(value);
        if (size != *field) st.View->RenderFlags |= ResizePending;
        *field = size;
    }
}

void CropRead(ReadState &st, bool isMin) {
    const Volume *volume = st.View->Volume;
    int32_t *crop = isMin ? st.View->CropMin : st.View->CropMax;
    double v[3];
    Got why;
    int n = NumbersRead(st, v, 3, &why);
    // Without a volume there is no range to test against, so the numbers are read and dropped.
    for (int i = 0; i < n && volume; ++i) {
        int32_t value = NumberToInt(v[i]);
        int32_t last = AxisSamples(volume, i) - 1;
        // With 64 samples the last index is 63: a minimum may be 62 at most, a maximum 63. A value
        // beyond is ignored, and a negative one passes here and is raised to 0 by CropCheck.
        if (isMin ? value < last : value <= last) crop[i] = value;
    }
    ShortEntryReport(n, 3, why,
                     isMin ? "Error Loading View: Bad CropMin Entry."
                           : "Error Loading View: Bad CropMax Entry.");
}

void WallPlanesRead(ReadState &st) {
    Got why;
    int n = FloatTripleRead(st, st.View->WallPlanes, &why);
    ShortEntryReport(n, 3, why, "Error Loading View: Bad WallPlanes Entry.");
}

void SlicePlanesRead(ReadState &st) {
    int32_t *planes = SlicePlanesTarget(st);
    double v[3];
    Got why;
    int n = NumbersRead(st, v, 3, &why);
    // Not limited here; CropCheck brings the view's planes into the crop box at the end.
    for (int i = 0; i < n; ++i) planes[i] = NumberToInt(v[i]);
    ShortEntryReport(n, 3, why, "Error Loading View: Bad SlicePlanes Entry.");
}

void SliceDirRead(ReadState &st) {
    for (int i = 0; i < 3; ++i) {
        KeywordEntry *word;
        Got got = WordRead(st, &word);
        // Anything but these two words stops the entry with the message. Directions read before it
        // stay, and a command met here is already in Pending.
        if (got == Got::Value && word && (word->Code == KwLow || word->Code == KwHigh)) {
            st.View->SliceDir[i] = word->Code == KwHigh ? 1 : 0;
            continue;
        }
        ErrorBox("Error Loading View: Bad SliceDir Entry.", nullptr);
        return;
    }
}

void SliceValidRead(ReadState &st) {
    BoolRead(st, st.Frame ? &st.Frame->SliceValid : &st.View->SliceValid);
}

void KeyFrameRead(ReadState &st) {
    View *view = st.View;
    double value;
    if (NumberRead(st, &value) != Got::Value) return;
    // The old script goes at the first key frame, so a file without key frames leaves the script
    // alone.
    if (!st.ScriptReplaced) {
        AnimDeleteScript(view);
        st.ScriptReplaced = true;
        st.LastFrame = nullptr;
    }
    // The new frame goes to the end whatever Loop holds, with the file's
    // number; the tail is kept so that no frame walks the script.
    AnimFrame *added = AnimAppendKeyFrame(view, st.LastFrame, NumberToInt(value));
    if (!added) {
        st.Frame = nullptr;
        return;
    }
    st.LastFrame = added;
    // A frame numbered 0 has no block: the lines after it apply to the view.
    st.Frame = added->FrameNumber != 0 ? added : nullptr;
}

// The values a plane or isosurface line ends with, after its offset or
// level: its id, whether its opacity varies, and the opacity. False when the
// line is cut short; a command met in place of the flag is handled next.
struct SurfaceTail {
    double Id;
    int VariableOpacity;
    double Opacity;
};

bool SurfaceLineRead(ReadState &st, double *first, SurfaceTail *tail) {
    if (NumberRead(st, first) != Got::Value || NumberRead(st, &tail->Id) != Got::Value)
        return false;
    tail->VariableOpacity = 0;
    KeywordEntry *command = TokenReadBool(st.File, &tail->VariableOpacity);
    if (command) {
        st.Pending = command;
        return false;
    }
    return NumberRead(st, &tail->Opacity) == Got::Value;
}

// Gives -1 for a value word that names no plane; SectionPlaneRead then drops the entry.
int16_t PlaneKind(int code) {
    switch (code) {
    case KwX: return PlaneKindX;
    case KwY: return PlaneKindY;
    case KwZ: return PlaneKindZ;
    case KwUser1: return PlaneKindUser1;
    case KwUser2: return PlaneKindUser2;
    case KwUser3: return PlaneKindUser3;
    default: return -1;
    }
}

void SectionPlaneRead(ReadState &st) {
    KeywordEntry *word;
    if (WordRead(st, &word) != Got::Value || !word) return;
    SectionPlane plane{};
    plane.Kind = PlaneKind(word->Code);
    if (plane.Kind < 0) return;
    double offset;
    SurfaceTail tail;
    // Nothing is added until the whole line has been read, so a line cut short leaves no
    // half-filled plane behind.
    if (!SurfaceLineRead(st, &offset, &tail)) return;
    plane.Offset = NumberToFloat(offset);
    plane.Id = NumberToId(tail.Id);
    plane.VariableOpacity = tail.VariableOpacity;
    plane.Opacity = NumberToFloat(tail.Opacity);
    IdRemember(st, plane.Id);
    bool added = st.Frame
                     ? ListAppend(&st.Frame->SectionPlanes, &st.Frame->SectionPlaneCount, plane)
                     : ListAppend(&st.View->SectionPlanes, &st.View->SectionPlaneCount, plane);
    if (!added) ErrorBox("Couldn't allocate space for dice planes.", nullptr);
}

void IsosurfaceRead(ReadState &st) {
    double value;
    SurfaceTail tail;
    if (!SurfaceLineRead(st, &value, &tail)) return;
    IsosurfaceLevel level{};
    level.Value = NumberToFloat(value);
    level.Opacity = NumberToFloat(tail.Opacity);
    level.Id = NumberToId(tail.Id);
    level.VariableOpacity = static_cast<int16_t>(tail.VariableOpacity);
    IdRemember(st, level.Id);
    bool added = st.Frame ? ListAppend(&st.Frame->Isosurfaces, &st.Frame->IsosurfaceCount, level)
                          : ListAppend(&st.View->Isosurfaces, &st.View->IsosurfaceCount, level);
    if (!added) ErrorBox("Couldn't allocate space for iso surfaces.", nullptr);
}

void UserDirectionRead(ReadState &st) {
    KeywordEntry *word;
    if (WordRead(st, &word) != Got::Value || !word) return;
    int k = word->Code == KwUser1 ? 0 : word->Code == KwUser2 ? 1 : word->Code == KwUser3 ? 2 : -1;
    if (k < 0) return;
    float(*dirs)[3] = UserDirectionsTarget(st);
    Got why;
    FloatTripleRead(st, dirs[k], &why);
}

void BitRead(ReadState &st, uint32_t *word, uint32_t bit) {
    // The -1 of a missing word matches neither branch, so the bit keeps its state.
    int value = BoolWordRead(st);
    if (value == 1)
        *word |= bit;
    else if (value == 0)
        *word &= ~bit;
}

void RectRead(ReadState &st, RECT *rect) {
    double v[4];
    Got why;
    // All four sides or none: a short entry leaves the rectangle as it was.
    if (NumbersRead(st, v, 4, &why) < 4) return;
    rect->left = NumberToInt(v[0]);
    rect->top = NumberToInt(v[1]);
    rect->right = NumberToInt(v[2]);
    rect->bottom = NumberToInt(v[3]);
}

void NumFormatRead(ReadState &st) {
    std::string text = TextBlockRead(st.File);
    if (text.empty()) return;
    // Cut before the check, so that the text compared is exactly the text stored.
    text.resize(std::min(text.size(), kNumFormatKeep));
    // The format goes to printf: only the Axes dialog's own formats pass.
    if (!AxesNumFormatKnown(text.c_str())) return;
    char *format = st.View->Axes.NumFormat;
    std::memcpy(format, text.c_str(), text.size() + 1);
}

void AxisSpecRead(ReadState &st, int axis) {
    double v[4];
    Got why;
    if (NumbersRead(st, v, 4, &why) < 4) return;
    // Judged on the doubles as read, before conversion can round or saturate them; a refused entry
    // leaves all four fields alone.
    if (!AxisSpecAcceptable(st.View->Volume, axis, v[0], v[1], v[2], v[3])) return;
    AxisSpec *ruler = &st.View->Axes.Spec[axis];
    ruler->MajorTickAt = NumberToFloat(v[0]);
    ruler->MajorTickStep = NumberToFloat(v[1]);
    ruler->MajorPerNumber = NumberToInt(v[2]);
    ruler->MinorPerMajor = NumberToInt(v[3]);
}

void AnnotationModeRead(ReadState &st) {
    int value = BoolWordRead(st);
    Annotation *all[3] = {&st.View->Title, &st.View->Subtitle, &st.View->Comment};
    for (Annotation *a : all) {
        if (value == 1)
            a->Flags |= AnnotationShown;
        else if (value == 0)
            a->Flags &= ~AnnotationShown;
    }
}

void EndRead(ReadState &st) {
    // Closes the key frame block, so that later entries go to the view again.
    if (st.Frame)
        st.Frame = nullptr;
    else
        ErrorBox("Error Loading View: Unexpected End Token.", nullptr);
}

// Runs the reader for one command. A reader uses up its own values and may leave the next command
// in st.Pending.
void CommandHandle(ReadState &st, const KeywordEntry *entry) {
    View *view = st.View;
    switch (entry->Code) {
    case KwEnd: EndRead(st); break;
    case KwLighting: BoolRead(st, &view->Lighting); break;
    case KwAutoRender: BoolRead(st, &view->AutoRender); break;
    case KwInterpolate: BoolRead(st, &view->Interpolate); break;
    case KwOverSample: BoolRead(st, &view->OverSample); break;
    case KwRayTrace: BoolRead(st, &view->RayTrace); break;
    case KwAnimateDataset: BoolRead(st, &view->AnimateDataset); break;
    case KwBounceData: BoolRead(st, &view->BounceData); break;
    case KwRefine: {
        // The word is still read, because a value word left in the input would come back as a
        // keyword and end in the default case.
        int32_t ignored = 0;
        BoolRead(st, &ignored);
        // Refinement is the user's setting, not the file's.
        view->Refine = Progressive;
        break;
    }
    case KwLight: LightRead(st); break;
    case KwColorMap: ColorMapRead(st); break;
    case KwQuantMethod: QuantMethodRead(st); break;
    case KwGradMethod: GradMethodRead(st); break;
    case KwTranslation: TranslationRead(st); break;
    case KwScale: ScaleRead(st); break;
    case KwRotationMat: RotationRead(st); break;
    case KwAmbient: FloatRead(st, &view->Ambient); break;
    case KwWallOpacity: FloatRead(st, &view->WallOpacity); break;
    case KwWallReflectance: FloatRead(st, &view->WallReflectance); break;
    case KwSurfaceScale: FloatRead(st, &view->SurfaceScale); break;
    case KwPerspective: FloatRead(st, &view->Perspective); break;
    case KwAlphaScale: FloatRead(st, &view->AlphaScale); break;
    case KwBackgroundColor: ColorRead(st, view->BackgroundColor, &view->BackgroundRGB); break;
    case KwWallColor: ColorRead(st, view->WallColor, &view->WallRGB); break;
    case KwPixmapBlockSize: BlockSizeRead(st); break;
    case KwWindowSize: WindowSizeRead(st); break;
    case KwCropMin: CropRead(st, true); break;
    case KwCropMax: CropRead(st, false); break;
    case KwWallPlanes: WallPlanesRead(st); break;
    case KwSlicePlanes: SlicePlanesRead(st); break;
    case KwSliceDir: SliceDirRead(st); break;
    case KwSliceValid: SliceValidRead(st); break;
    case KwKeyFrame: KeyFrameRead(st); break;
    // Kept in the state, since the view's own Loop and Bounce stay 0 until EndChecks.
    case KwLoop: BoolRead(st, &st.Loop); break;
    case KwBounce: BoolRead(st, &st.Bounce); break;
    case KwFramesPerSecond: IntRead(st, &view->FramesPerSecond); break;
    case KwFramesPerDataset: IntRead(st, &view->FramesPerDataset); break;
    case KwSectionPlane: SectionPlaneRead(st); break;
    case KwIsosurfaceLevel: IsosurfaceRead(st); break;
    case KwUserSliceDirection: UserDirectionRead(st); break;
    case KwVolumeMode: BitRead(st, &view->RenderModes, VolumeMode); break;
    case KwIsosurfaceMode: BitRead(st, &view->RenderModes, IsosurfaceMode); break;
    case KwSliceMode: BitRead(st, &view->RenderModes, SliceMode); break;
    case KwFloatingPoint: BitRead(st, &view->RenderFlags, FloatingPoint); break;
    case KwAxesLabelFont:
        FontLineRead(st.File, &view->Axes.LabelFont, &view->Axes.LabelColor);
        break;
    case KwAxesNumFont: FontLineRead(st.File, &view->Axes.NumFont, &view->Axes.NumColor); break;
    case KwTitleFont: FontLineRead(st.File, &view->Title.Font, &view->Title.Color); break;
    case KwSubtitleFont: FontLineRead(st.File, &view->Subtitle.Font, &view->Subtitle.Color); break;
    case KwCommentFont: FontLineRead(st.File, &view->Comment.Font, &view->Comment.Color); break;
    case KwTitleRect: RectRead(st, &view->Title.Rect); break;
    case KwSubtitleRect: RectRead(st, &view->Subtitle.Rect); break;
    case KwCommentRect: RectRead(st, &view->Comment.Rect); break;
    case KwTitleText: TextStore(&view->Title.Text, TextBlockRead(st.File)); break;
    case KwSubtitleText: TextStore(&view->Subtitle.Text, TextBlockRead(st.File)); break;
    case KwCommentText: TextStore(&view->Comment.Text, TextBlockRead(st.File)); break;
    case KwAxisXText: TextStore(&view->Axes.Spec[0].Label, TextBlockRead(st.File)); break;
    case KwAxisYText: TextStore(&view->Axes.Spec[1].Label, TextBlockRead(st.File)); break;
    case KwAxisZText: TextStore(&view->Axes.Spec[2].Label, TextBlockRead(st.File)); break;
    case KwAxesNumFormat: NumFormatRead(st); break;
    case KwAxisXSpec: AxisSpecRead(st, 0); break;
    case KwAxisYSpec: AxisSpecRead(st, 1); break;
    case KwAxisZSpec: AxisSpecRead(st, 2); break;
    case KwAxesMode: BitRead(st, &view->Axes.AxesMode, AxesShown); break;
    case KwAnnotationMode: AnnotationModeRead(st); break;
    // Reached by keywords without a case, including a value word that no entry took.
    default: ErrorBox("Unknown Token in View File.", nullptr); break;
    }
}

void TokensRead(ReadState &st) {
    for (;;) {
        KeywordEntry *entry = st.Pending;
        // Cleared before the command runs, because the command may set it again. A translation
        // with two numbers and then a scale command shows its message, leaves the scale in
        // Pending, and the next round handles it without reading a token.
        st.Pending = nullptr;
        if (!entry) {
            if (TokenRead(st.File) == 0) return;
            entry = TokenKeyword();
            if (!entry) continue;  // a word the table does not know is no concern of a view
        }
        CommandHandle(st, entry);
    }
}

// ------------------------------------------------------------ end checks

// Frames are counted from 1: a script starts there at the earliest and
// rises along its links.
void FrameNumbersOrder(View *view) {
    if (view->KeyFrames && view->KeyFrames->FrameNumber < 1) view->KeyFrames->FrameNumber = 1;
    for (AnimFrame *frame = view->KeyFrames; frame && frame->Next; frame = frame->Next) {
        AnimFrame *next = frame->Next;
        // Numbers -3, 5, 2, 6 become 1, 5, 6, 6: equal neighbours are let stand, and INT32_MAX is
        // repeated so the addition cannot overflow.
        if (next->FrameNumber < frame->FrameNumber)
            next->FrameNumber =
                frame->FrameNumber == INT32_MAX ? INT32_MAX : frame->FrameNumber + 1;
    }
}

void WallsCheck(View *view) {
    if (view->WallOpacity + view->WallReflectance > 1.0f)
        view->WallReflectance = 1.0f - view->WallOpacity;
    if (view->WallOpacity + view->WallReflectance != 0.0f) view->WallsActive = 1;
}

void CropCheck(View *view) {
    const Volume *volume = view->Volume;
    // Upper limits come first and the raise to 0 last, which leaves 0 <= CropMin <= SlicePlanes <=
    // CropMax. On an axis of 64 samples, a minimum of 40, a slice of 30 and a maximum of 500
    // become 30, 30 and 63.
    for (int i = 0; i < 3; ++i) {
        if (volume) view->CropMax[i] = std::min(view->CropMax[i], AxisSamples(volume, i) - 1);
        view->SlicePlanes[i] = std::min(view->SlicePlanes[i], view->CropMax[i]);
        if (view->CropMin[i] > view->SlicePlanes[i]) view->CropMin[i] = view->SlicePlanes[i];
        view->CropMax[i] = std::max(view->CropMax[i], 0);
        view->CropMin[i] = std::max(view->CropMin[i], 0);
        view->SlicePlanes[i] = std::max(view->SlicePlanes[i], 0);
        if (view->WallPlanes[i] < 0.0f) view->WallPlanes[i] = 0.0f;
    }
}

void LightCheck(View *view) {
    float *light = view->Light;
    if (light[2] < 0.0f) light[2] = -light[2];
    // A light of almost no length has no direction to scale, so a default takes its place.
    if (light[0] * light[0] + light[1] * light[1] + light[2] * light[2] < 1e-5f) {
        light[0] = 0.433f;
        light[1] = 0.25f;
        light[2] = 0.866f;
    } else {
        Vec3Normalize(light);
    }
}

void EndChecks(ReadState &st, SectionPlane *oldPlanes, int32_t oldPlaneCount,
               IsosurfaceLevel *oldIsos, int32_t oldIsoCount, uint32_t oldModes) {
    View *view = st.View;
    // The old surfaces go even if the file named none, so the view's surfaces are now just the
    // file's.
    PlaneListFree(oldPlanes, oldPlaneCount);
    IsoListFree(oldIsos, oldIsoCount);
    IsoListSort(view->Isosurfaces, view->IsosurfaceCount);
    // The modes were zeroed before reading; if the file switched none on, the old ones return.
    if (view->RenderModes == 0) view->RenderModes = oldModes;
    if (st.LargestId > 0) SurfaceIdReserve(st.LargestId);
    FrameNumbersOrder(view);
    WallsCheck(view);
    view->Loop = st.Loop;
    view->Bounce = st.Bounce;
    CropCheck(view);
    view->SurfaceScale = std::clamp(view->SurfaceScale, 0.0f, 1.0f);
    // The rates the script editor offers; a movie keeps its rate in 16 bits.
    view->FramesPerSecond = std::clamp(view->FramesPerSecond, 1, 100);
    LightCheck(view);
    EmptyArrayDiscard(view);
    AxesUpdateRanges(view);
    if (view->Window) ViewWindowFit(view);
}

}  // namespace

// Returns 1 with the view unchanged when the file cannot be opened, and 0 once it has been read,
// even if entries in it brought error messages.
int ViewFileRead(const char *path, View *view) {
    KeywordTableInit();
    FILE *file = std::fopen(path, "r");
    if (!file) return 1;

    ReadState st{};
    st.File = file;
    st.View = view;
    // The state starts from the view's values, so a file that says nothing of them gives them back
    // at the end.
    st.Loop = view->Loop;
    st.Bounce = view->Bounce;
    view->Loop = 0;
    view->Bounce = 0;
    // The view gets empty lists while the old ones are held here; otherwise ListAppend would add
    // the file's surfaces to the old ones.
    SectionPlane *oldPlanes = view->SectionPlanes;
    int32_t oldPlaneCount = view->SectionPlaneCount;
    IsosurfaceLevel *oldIsos = view->Isosurfaces;
    int32_t oldIsoCount = view->IsosurfaceCount;
    uint32_t oldModes = view->RenderModes;
    view->SectionPlanes = nullptr;
    view->SectionPlaneCount = 0;
    view->Isosurfaces = nullptr;
    view->IsosurfaceCount = 0;
    view->RenderModes = 0;

    TokensRead(st);
    std::fclose(file);
    EndChecks(st, oldPlanes, oldPlaneCount, oldIsos, oldIsoCount, oldModes);
    return 0;
}
