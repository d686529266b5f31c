#include "scene/color_tables.h"

#include <cmath>

namespace {

// A table is drawn as straight lines between knots (index 1..254 and its
// colour); banded, inverted and striped tables are made from a plain one.
struct Knot {
    int Index;
    int R, G, B;
};

enum class Style { Plain, Banded, Inverted, Striped };

const int BandWidth = 16;

constexpr int Channel(const Knot &k, int channel) {
    return channel == 0 ? k.R : channel == 1 ? k.G : k.B;
}

// Rounds num / den to the nearest integer, halves away from zero; den > 0.
constexpr int DivRound(int num, int den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

template <int N> constexpr int KnotValue(const Knot (&knots)[N], int index, int channel) {
    for (int i = 0; i + 1 < N; ++i) {
        const Knot &a = knots[i];
        const Knot &b = knots[i + 1];
        if (index >= a.Index && index <= b.Index) {
            int va = Channel(a, channel);
            int vb = Channel(b, channel);
            return va + DivRound((vb - va) * (index - a.Index), b.Index - a.Index);
        }
    }
    return Channel(knots[N - 1], channel);
}

// The plain table's index whose colour a styled table shows at index k
// (1..254); -1 for black.
constexpr int StyledIndex(Style style, int k) {
    switch (style) {
    case Style::Plain: return k;
    case Style::Banded: {
        // Bands of equal colour, each the colour of its middle entry.
        int middle = (k - 1) / BandWidth * BandWidth + 1 + BandWidth / 2;
        return middle > 254 ? 254 : middle;
    }
    case Style::Inverted: return 255 - k;
    case Style::Striped: return k % BandWidth == 0 ? -1 : k;
    }
    return k;
}

template <int N, int L>
constexpr BuiltinColorTable TableBuild(const char (&name)[L], const Knot (&knots)[N], Style style) {
    static_assert(L <= COLOR_TABLE_NAME_SIZE, "name fits its menu text");
    BuiltinColorTable table{};
    for (int i = 0; i < L; ++i) table.Name[i] = name[i];
    for (int c = 0; c < 3; ++c) {
        table.Rgb[0][c] = 0;
        table.Rgb[255][c] = 255;
    }
    for (int k = 1; k <= 254; ++k) {
        int source = StyledIndex(style, k);
        for (int c = 0; c < 3; ++c)
            table.Rgb[k][c] =
                static_cast<unsigned char>(source < 0 ? 0 : KnotValue(knots, source, c));
    }
    return table;
}

constexpr Knot kApricot[] = {
    {1, 0, 40, 160}, {90, 110, 110, 190}, {170, 250, 160, 150}, {254, 255, 200, 210}};
constexpr Knot kCarnation[] = {{1, 110, 0, 20}, {110, 230, 40, 80}, {254, 255, 250, 250}};
constexpr Knot kEther[] = {{1, 0, 0, 130}, {128, 100, 160, 170}, {254, 255, 255, 0}};
constexpr Knot kGray[] = {{1, 0, 0, 0}, {254, 255, 255, 255}};
constexpr Knot kHotMetal[] = {
    {1, 46, 0, 0}, {127, 220, 0, 0}, {152, 255, 0, 0}, {254, 255, 253, 0}};
constexpr Knot kLavaWaves[] = {{1, 40, 0, 0},     {32, 255, 80, 0},    {64, 90, 0, 0},
                               {96, 255, 140, 0}, {128, 120, 10, 0},   {160, 255, 190, 20},
                               {192, 150, 30, 0}, {224, 255, 230, 80}, {254, 255, 255, 170}};
constexpr Knot kMalachite[] = {{1, 0, 60, 20}, {128, 0, 170, 120}, {254, 40, 120, 255}};
constexpr Knot kMorningGlory[] = {{1, 40, 20, 160}, {128, 130, 130, 200}, {254, 220, 190, 140}};
constexpr Knot kPeanutButterJelly[] = {{1, 80, 0, 80}, {127, 190, 40, 90}, {254, 225, 170, 100}};
constexpr Knot kPurpleHaze[] = {{1, 40, 0, 60}, {128, 150, 60, 200}, {254, 240, 200, 255}};
// Violet through blue, cyan, green and yellow to red.
constexpr Knot kRainbow[] = {{1, 124, 0, 255},   {33, 0, 20, 255},  {81, 0, 236, 255},
                             {97, 0, 255, 202},  {129, 0, 255, 58}, {161, 86, 255, 0},
                             {209, 255, 207, 0}, {254, 255, 5, 0}};
constexpr Knot kRose[] = {{1, 80, 0, 30}, {128, 220, 80, 120}, {254, 255, 220, 230}};
constexpr Knot kSaturn[] = {{1, 255, 240, 160}, {128, 230, 170, 170}, {254, 150, 100, 200}};
constexpr Knot kSeismic[] = {
    {1, 0, 0, 255}, {127, 255, 255, 255}, {128, 255, 255, 255}, {254, 255, 0, 0}};
constexpr Knot kSpace[] = {{1, 0, 0, 0}, {127, 130, 0, 170}, {254, 255, 255, 0}};
constexpr Knot kSuperNova[] = {{1, 0, 160, 40}, {127, 140, 0, 170}, {254, 255, 240, 0}};

}  // namespace

// Built at compile time, so a fault in the knots cannot surface at start-up.
constexpr BuiltinColorTable BuiltinColorTables[COLOR_TABLE_COUNT] = {
    TableBuild("Apricot (Blue->Pink)", kApricot, Style::Plain),
    TableBuild("Carnation (Red->White)", kCarnation, Style::Plain),
    TableBuild("Ether (Blue->Yellow)", kEther, Style::Plain),
    TableBuild("GrayScale", kGray, Style::Plain),
    TableBuild("GrayScale-Banded", kGray, Style::Banded),
    TableBuild("GrayScale-Inverted", kGray, Style::Inverted),
    TableBuild("Hot Metal", kHotMetal, Style::Plain),
    TableBuild("Lava Waves", kLavaWaves, Style::Plain),
    TableBuild("Malachite (Green->Blue)", kMalachite, Style::Plain),
    TableBuild("Morning Glory (Blue->Tan)", kMorningGlory, Style::Plain),
    TableBuild("Peanut Butter && Jelly", kPeanutButterJelly, Style::Plain),
    TableBuild("Purple Haze", kPurpleHaze, Style::Plain),
    TableBuild("Rainbow", kRainbow, Style::Plain),
    TableBuild("Rainbow-Banded", kRainbow, Style::Banded),
    TableBuild("Rainbow-Inverted", kRainbow, Style::Inverted),
    TableBuild("Rainbow-Striped", kRainbow, Style::Striped),
    TableBuild("Rose", kRose, Style::Plain),
    TableBuild("Saturn (Pastel Yellow->Purple)", kSaturn, Style::Plain),
    TableBuild("Seismic (Blue->White->Red)", kSeismic, Style::Plain),
    TableBuild("Space (Black->Purple->Yellow)", kSpace, Style::Plain),
    TableBuild("SuperNova (Green->Purple->Yellow)", kSuperNova, Style::Plain),
};

void ColorTablesLoad(int id, float *red, float *green, float *blue) {
    int index = id - IDM_COLORTABLE_FIRST;
    if (index < 0 || index >= COLOR_TABLE_COUNT) return;
    const BuiltinColorTable &table = BuiltinColorTables[index];
    const float scale = 1.0f / 255.0f;
    for (int k = 1; k <= 254; ++k) {
        red[k] = table.Rgb[k][0] * scale;
        green[k] = table.Rgb[k][1] * scale;
        blue[k] = table.Rgb[k][2] * scale;
    }
    // The stored end triples are never shown: the ends repeat their neighbours.
    red[0] = red[1];
    green[0] = green[1];
    blue[0] = blue[1];
    red[255] = red[254];
    green[255] = green[254];
    blue[255] = blue[254];
}

void HueToRgb(float x, float *r, float *g, float *b) {
    // Whole turns are dropped before scaling, exactly (fmod is exact), and
    // with no loop however far from 0 the hue lies; dropped after, the
    // rounding of 6x would turn large whole hues away from red. NaN and the
    // infinities have no hue: red.
    float turn = std::isfinite(x) ? std::fmod(x, 1.0f) : 0.0f;
    float a = 6.0f * turn;
    if (a < 0.0f) a += 6.0f;
    float whole = std::trunc(a);
    int sextant = static_cast<int>(whole) % 6;
    float f = a - whole;
    switch (sextant) {
    case 0:
        *r = 1.0f;
        *g = f;
        *b = 0.0f;
        break;
    case 1:
        *r = 1.0f - f;
        *g = 1.0f;
        *b = 0.0f;
        break;
    case 2:
        *r = 0.0f;
        *g = 1.0f;
        *b = f;
        break;
    case 3:
        *r = 0.0f;
        *g = 1.0f - f;
        *b = 1.0f;
        break;
    case 4:
        *r = f;
        *g = 0.0f;
        *b = 1.0f;
        break;
    default:
        *r = 1.0f;
        *g = 0.0f;
        *b = 1.0f - f;
        break;
    }
}
