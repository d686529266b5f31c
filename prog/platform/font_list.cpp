#include "platform/font_list.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <memory>

namespace {

struct PatternFree {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet *o) const { FcObjectSetDestroy(o); }
};
struct FontSetFree {
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

bool CaseLess(const std::string &a, const std::string &b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

std::vector<std::string> FontListFamilies() {
    std::vector<std::string> families;
    if (!FcInit()) return families;
    // Only outline fonts: the text drawing scales every face, and bitmap
    // fonts would offer sizes it cannot give.
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    if (!pattern) return families;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!objects) return families;
    std::unique_ptr<FcFontSet, FontSetFree> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return families;
    for (int i = 0; i < set->nfont; i++) {
        FcChar8 *family = nullptr;
        // A file may give its family in several languages; the first is
        // the one fontconfig matches names against.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family &&
            family[0])
            families.emplace_back(reinterpret_cast<const char *>(family));
    }
    std::sort(families.begin(), families.end(), CaseLess);
    families.erase(std::unique(families.begin(), families.end(),
                               [](const std::string &a, const std::string &b) {
                                   return strcasecmp(a.c_str(), b.c_str()) == 0;
                               }),
                   families.end());
    return families;
}
