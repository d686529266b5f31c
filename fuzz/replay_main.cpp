// Runs a fuzz target's body on files, outside the fuzzer: every input a
// fuzzer has found is kept under tests/fuzz_found/<target>/ and replayed so
// in every build, as an ordinary test. Each input must be taken without
// taking the process down, and without the peak resident size growing by
// more than the limit.
//   replay_<target> FILE_OR_FOLDER...
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

const long kAllowedGrowthKiB = 1024 * 1024;

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool Replay(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const long before = PeakKiB();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const long growth = PeakKiB() - before;
    if (growth > kAllowedGrowthKiB) {
        std::fprintf(stderr, "%s: the peak resident size grew by %ld KiB\n", path.c_str(), growth);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int replayed = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) continue;  // a target with no findings yet
        if (!S_ISDIR(st.st_mode)) {
            ok = Replay(argv[i]) && ok;
            ++replayed;
            continue;
        }
        DIR *d = opendir(argv[i]);
        while (d) {
            dirent *e = readdir(d);
            if (!e) break;
            if (e->d_name[0] == '.') continue;
            ok = Replay(std::string(argv[i]) + "/" + e->d_name) && ok;
            ++replayed;
        }
        if (d) closedir(d);
    }
    std::printf("%d inputs replayed\n", replayed);
    return ok ? 0 : 1;
}
