/*
 * Gathers the attributes that steer how a variable's values become voxels. NcReadAttributes goes
 * through them by number and changes only the fields whose attribute it could read, so a later
 * call for another variable id overrides an earlier one without erasing the rest. NcAttrsInit must
 * come before the first call, since the fields are otherwise never given a start value.
 */
#include <cstring>
#include <string>
#include <vector>

#include <netcdf.h>

#include "formats/netcdf_read.h"

void NcAttrsInit(NcAttrs *a) {
    a->ValidMin = 0.0;
    a->ValidMinSet = 0;
    a->ValidMax = 0.0;
    a->ValidMaxSet = 0;
    // Integer data counts as unsigned unless an attribute says otherwise.
    a->Signed = 0;
}

int NcTypeSize(int type) {
    switch (type) {
    case NC_BYTE:
    case NC_CHAR: return 1;
    case NC_SHORT: return 2;
    case NC_INT: return 4;
    case NC_FLOAT: return 4;
    case NC_DOUBLE: return 8;
    default: return 0;
    }
}

int NcAttrDoubles(double *out, int ncid, int variable, const char *name, int expected) {
    nc_type type;
    int length = 0;
    if (ncattinq(ncid, variable, name, &type, &length) == -1) return 0;
    // ncattget writes the whole attribute without knowing the buffer's size, so the length is
    // bounded first: four values of eight bytes just fill storage.
    if (length > 4 || length != expected || type < NC_BYTE || type > NC_DOUBLE) return 0;
    // Room for four values of the widest type, aligned for it.
    double storage[4];
    if (ncattget(ncid, variable, name, storage) == -1) return 0;
    const unsigned char *raw = reinterpret_cast<const unsigned char *>(storage);
    for (int i = 0; i < length; ++i) {
        switch (type) {
        // Byte, short and int attributes are taken as signed whatever "signedness" says: a byte of
        // 255 becomes -1, while the same bits as a character give 255.
        case NC_BYTE: out[i] = static_cast<signed char>(raw[i]); break;
        case NC_CHAR: out[i] = raw[i]; break;
        case NC_SHORT: {
            short s;
            // The values lie packed at their own width, so the second short starts at byte 2, not
            // at storage[1].
            std::memcpy(&s, raw + 2 * i, 2);
            out[i] = s;
            break;
        }
        case NC_INT: {
            int v;
            std::memcpy(&v, raw + 4 * i, 4);
            out[i] = v;
            break;
        }
        case NC_FLOAT: {
            float f;
            std::memcpy(&f, raw + 4 * i, 4);
            out[i] = f;
            break;
        }
        // The type check above leaves only NC_DOUBLE for this case.
        default: out[i] = storage[i]; break;
        }
    }
    return 1;
}

namespace {

// The attribute as a terminated text, or false when it is none.
bool AttrText(int ncid, int variable, const char *name, std::string *out) {
    nc_type type;
    int length = 0;
    if (ncattinq(ncid, variable, name, &type, &length) == -1) return false;
    if (!(type == NC_CHAR || (type == NC_BYTE && length >= 1 && length <= 127)) || length < 0)
        return false;
    // Attribute text need not carry a terminator, so one more character is reserved. An empty
    // attribute gives an empty text without a read.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (length > 0 && ncattget(ncid, variable, name, text.data()) == -1) return false;
    // The assignment stops at the first zero, so "signed" stored with its own terminator, 7
    // characters long, still compares equal.
    text[static_cast<size_t>(length)] = '\0';
    *out = text.data();
    return true;
}

}  // namespace

void NcReadAttributes(NcAttrs *a, int ncid, int variable, int count) {
    for (int i = 0; i < count; ++i) {
        char name[NC_MAX_NAME + 1] = "";
        // An attribute whose name cannot be read is passed over and the rest still count.
        if (ncattname(ncid, variable, i, name) == -1) continue;
        double v[2];
        // Attributes apply in file order: a valid_range of 0 to 100 followed by a valid_min of 10
        // leaves 10 to 100.
        if (std::strcmp(name, "valid_range") == 0) {
            if (NcAttrDoubles(v, ncid, variable, name, 2)) {
                a->ValidMin = v[0];
                a->ValidMax = v[1];
                a->ValidMinSet = a->ValidMaxSet = 1;
            }
        } else if (std::strcmp(name, "valid_min") == 0) {
            if (NcAttrDoubles(v, ncid, variable, name, 1)) {
                a->ValidMin = v[0];
                a->ValidMinSet = 1;
            }
        } else if (std::strcmp(name, "valid_max") == 0) {
            if (NcAttrDoubles(v, ncid, variable, name, 1)) {
                a->ValidMax = v[0];
                a->ValidMaxSet = 1;
            }
        } else if (std::strcmp(name, "signedness") == 0) {
            // Any other text leaves the signedness as it was.
            std::string text;
            if (AttrText(ncid, variable, name, &text)) {
                if (text == "signed")
                    a->Signed = 1;
                else if (text == "unsigned")
                    a->Signed = 0;
            }
        }
    }
}
