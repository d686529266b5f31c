/*
 * Keeps the print choices as bits of one global; the functions accept exactly one known bit, so
 * both combined (6) are refused.
 */
#include "scene/print_options.h"

int PrintOptions = PrintTitle | PrintLegend;

namespace {

bool IsPrintOption(int bit) { return bit == PrintTitle || bit == PrintLegend; }

}  // namespace

int PrintOptionIsSet(int bit) { return IsPrintOption(bit) && (PrintOptions & bit) ? 1 : 0; }

int PrintOptionSet(int bit) {
    if (!IsPrintOption(bit)) return 0;
    PrintOptions |= bit;
    return 1;
}

int PrintOptionClear(int bit) {
    if (!IsPrintOption(bit)) return 0;
    PrintOptions &= ~bit;
    return 1;
}
