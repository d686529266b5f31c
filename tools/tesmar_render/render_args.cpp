/*
 * Turns the argument list into a RenderArgs in one pass from left to right, then checks that a
 * volume and an output were named. Numbers go through NumberParse with the range of their option,
 * so a number stored in args is already within its limits. The first problem ends the parse with
 * its reason in error, and args then keeps whatever was read before it.
 */
#include "render_args.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The largest window side the tool renders: far beyond any screen, small
// enough that the image's bytes stay well inside 32-bit sizes.
const long kMaxSide = 16384;
const long kMaxRepeat = 100000;
// The number ends up in an int, so this limit keeps the cast in NumberParse from losing anything.
const long kMaxDataset = INT_MAX;
// Far more workers than any machine has threads.
const long kMaxThreads = 1024;

// Accepts text only if all of it is one decimal number: "12x" leaves end at the x and is refused.
// out is written on success alone, so a bad value leaves the default in place.
bool NumberParse(const char *text, long low, long high, int *out) {
    if (!text || !*text) return false;
    // strtol sets errno on overflow but never clears it, so an older error would refuse a good
    // number.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

const char *RenderArgsUsage() {
    return "usage: tesmar-render VOLUME [--dataset N] [--view VIEW.tvw] [--size W H] [--repeat N] "
           "[--threads N] -o IMAGE";
}

bool RenderArgsParse(int argc, char **argv, RenderArgs *args, std::string *error) {
    *args = RenderArgs();
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        const bool hasNext = i + 1 < argc;
        if (std::strcmp(a, "--view") == 0) {
            if (!hasNext) {
                *error = "--view needs a file name";
                return false;
            }
            args->ViewFile = argv[++i];
        } else if (std::strcmp(a, "--size") == 0) {
            // With --size at i the height sits at i + 2, so both must exist before either is
            // parsed.
            if (i + 2 >= argc || !NumberParse(argv[i + 1], 1, kMaxSide, &args->Width) ||
                !NumberParse(argv[i + 2], 1, kMaxSide, &args->Height)) {
                *error = "--size needs a width and a height from 1 to " + std::to_string(kMaxSide);
                return false;
            }
            i += 2;
        } else if (std::strcmp(a, "--repeat") == 0) {
            if (!hasNext || !NumberParse(argv[i + 1], 1, kMaxRepeat, &args->Repeat)) {
                *error = "--repeat needs a count from 1 to " + std::to_string(kMaxRepeat);
                return false;
            }
            ++i;
        } else if (std::strcmp(a, "--threads") == 0) {
            if (!hasNext || !NumberParse(argv[i + 1], 0, kMaxThreads, &args->Threads)) {
                *error = "--threads needs a count from 0 (every hardware thread) to " +
                         std::to_string(kMaxThreads);
                return false;
            }
            ++i;
        } else if (std::strcmp(a, "--dataset") == 0) {
            if (!hasNext || !NumberParse(argv[i + 1], 1, kMaxDataset, &args->Dataset)) {
                *error = "--dataset needs a data set number from 1";
                return false;
            }
            ++i;
        } else if (std::strcmp(a, "-o") == 0) {
            if (!hasNext) {
                *error = "-o needs an image file name";
                return false;
            }
            args->Output = argv[++i];
        } else if (a[0] == '-' && a[1] != '\0') {
            *error = std::string("unknown option ") + a;
            return false;
        } else if (args->Volume.empty()) {
            // A lone "-" also arrives here and is taken as a file name.
            args->Volume = a;
        } else {
            *error = std::string("more than one volume given: ") + a;
            return false;
        }
    }
    // Checked after the loop because the volume and the options may come in any order.
    if (args->Volume.empty()) {
        *error = "no volume given";
        return false;
    }
    if (args->Output.empty()) {
        *error = "no image given (-o IMAGE)";
        return false;
    }
    return true;
}
