#include "scene/seq_files.h"

#include <climits>
#include <cstring>

#include "scene/paths.h"

namespace {

// The series never walks above this member number.
const int kSeqLastMember = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The last digit run of the file-name part: [*start, *end) of path.
bool SeqFindRun(const char *path, size_t *start, size_t *end) {
    size_t nameStart = PathFileNameStart(path);
    size_t i = std::strlen(path);
    while (i > nameStart && !IsDigit(path[i - 1])) --i;
    if (i == nameStart) return false;
    *end = i;
    while (i > nameStart && IsDigit(path[i - 1])) --i;
    *start = i;
    return true;
}

// Member numbers are ints; a longer run saturates instead of overflowing.
int SeqRunValue(const char *path, size_t start, size_t end) {
    long long value = 0;
    for (size_t i = start; i < end; ++i) {
        value = value * 10 + (path[i] - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string SeqNumberText(int n, size_t width, bool padded) {
    std::string digits = std::to_string(n);
    size_t sign = n < 0 ? 1 : 0;
    if (padded && digits.size() < width) digits.insert(sign, width - digits.size(), '0');
    return digits;
}

bool SeqMemberExists(const char *path, int n) {
    return PathFileExists(SeqFileName(path, n).c_str());
}

}  // namespace

std::string SeqFileName(const char *path, int n) {
    size_t start, end;
    if (!path || !SeqFindRun(path, &start, &end)) return std::string();
    std::string out(path, start);
    out += SeqNumberText(n, end - start, path[start] == '0');
    out += path + end;
    return out;
}

std::string SeqFileSeries(const char *path, int *first, int *last) {
    size_t start, end;
    if (!path || !SeqFindRun(path, &start, &end)) {
        *first = *last = 0;
        return path ? std::string(path) : std::string();
    }
    const size_t width = end - start;
    const bool padded = path[start] == '0';
    int v = SeqRunValue(path, start, end);
    int n = v;
    for (int tries = 0; tries < v && SeqMemberExists(path, n - 1); ++tries) --n;
    // SLICE10.TIF reaches below 10 only through SLICE09.TIF when the series
    // is padded; that name starts with '0', so the walk from it is padded.
    // An unpadded walk that has already reached shorter numbers (img8.dat)
    // stays unpadded.
    if (!padded && n > 0 && SeqNumberText(n, width, false).size() == width &&
        SeqNumberText(n - 1, width, false).size() < width) {
        std::string below =
            std::string(path, start) + SeqNumberText(n - 1, width, true) + (path + end);
        if (PathFileExists(below.c_str())) return SeqFileSeries(below.c_str(), first, last);
    }
    *first = n;
    while (n < kSeqLastMember && SeqMemberExists(path, n + 1)) ++n;
    *last = n;
    return std::string(path);
}

void SeqFileRange(const char *path, int *first, int *last) { SeqFileSeries(path, first, last); }
