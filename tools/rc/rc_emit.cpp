/*
 * Turns a parsed script into the text of one C++ file, built up in a string stream. Arrays that
 * others point at are written first: items before dialogs and menus, bytes before picture lists,
 * and the table that refers to everything last. The sections are tied together only by symbol
 * names made from a prefix and an index, so the code that defines an array and the code that
 * refers to it must build the same name. Empty lists get no array, and their users write a null
 * pointer and a zero count.
 */
#include "rc_emit.h"

#include <cstdio>
#include <sstream>

namespace {

// Every byte outside plain printable ASCII becomes a three-digit octal
// escape, which can never run into a following digit; '?' is escaped too so
// that no sequence reads as a trigraph under older compilers.
std::string Literal(const std::string &text) {
    std::string out = "\"";
    // Reading the bytes as unsigned keeps those above 0x7F positive, so 0xE9 comes out as \351.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += (char)c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Gives the braces for a name that is either text or a number; the unused half is written as
// nullptr or 0.
std::string Name(const RcName &n) {
    if (n.isText) return "{" + Literal(n.text) + ", 0}";
    return "{nullptr, " + std::to_string(n.number) + "}";
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

// A popup's items are written before the array that points at them.
std::string EmitMenuItems(std::ostringstream &out, const std::vector<RcMenuItem> &items,
                          const std::string &symbol) {
    // Holds the symbol of each item's own array and stays empty for items without a popup. The
    // recursion is finished before this array is opened, because its output would otherwise land
    // inside the braces. Names grow with the depth: item 2 of kMenu0 gets kMenu0_2, and item 1 in
    // there kMenu0_2_1.
    std::vector<std::string> children(items.size());
    for (size_t i = 0; i < items.size(); i++)
        if (!items[i].items.empty())
            children[i] = EmitMenuItems(out, items[i].items, symbol + "_" + std::to_string(i));
    out << "const MenuItemTemplate " << symbol << "[] = {\n";
    for (size_t i = 0; i < items.size(); i++) {
        const RcMenuItem &m = items[i];
        // A separator is written with a null text, whatever its text field holds.
        out << "    {" << (m.separator ? std::string("nullptr") : Literal(m.text)) << ", " << m.id
            << ", " << Hex(m.flags) << ", " << (children[i].empty() ? "nullptr" : children[i])
            << ", " << m.items.size() << "},\n";
    }
    out << "};\n";
    return symbol;
}

// Writes the pointer and the count as one pair, such as "kMenus, 2". C++ has no arrays of length
// zero, so the symbol of an empty list is never defined and must not be named.
template <typename T> std::string Count(const std::vector<T> &v, const std::string &symbol) {
    return v.empty() ? "nullptr, 0" : symbol + ", " + std::to_string(v.size());
}

void EmitPictures(std::ostringstream &out, const std::vector<RcPicture> &pictures,
                  const std::string &prefix) {
    // The prefix kBitmap gives kBitmapBytes0, kBitmapBytes1 and so on, then the list kBitmaps. The
    // list takes each length with sizeof, so the byte arrays have to be complete before it.
    for (size_t i = 0; i < pictures.size(); i++) {
        out << "const BYTE " << prefix << "Bytes" << i << "[] = {";
        const std::vector<uint8_t> &b = pictures[i].bytes;
        // 16 values go on a line. The cast makes the stream print a number, where a uint8_t would
        // come out as a character.
        for (size_t k = 0; k < b.size(); k++)
            out << (k % 16 == 0 ? "\n    " : " ") << (int)b[k] << ",";
        out << "\n};\n";
    }
    if (pictures.empty()) return;
    out << "const PictureResource " << prefix << "s[] = {\n";
    for (size_t i = 0; i < pictures.size(); i++)
        out << "    {" << Name(pictures[i].name) << ", " << prefix << "Bytes" << i << ", sizeof "
            << prefix << "Bytes" << i << "},\n";
    out << "};\n";
}

}  // namespace

std::string RcEmit(const RcScript &script, const std::string &tableName) {
    std::ostringstream out;
    out << "// Made by the resource compiler from " << script.source
        << "; change the script, not this file.\n";
    // The unnamed namespace lets several generated files use names such as kStrings in one program
    // without a clash.
    out << "#include \"platform/resource_tables.h\"\n\nnamespace {\n\n";

    if (!script.strings.empty()) {
        out << "const StringResource kStrings[] = {\n";
        for (const auto &s : script.strings)
            out << "    {" << s.first << ", " << Literal(s.second.text) << "},\n";
        out << "};\n\n";
    }

    for (size_t d = 0; d < script.dialogs.size(); d++) {
        const RcDialog &dlg = script.dialogs[d];
        // A dialog without items leaves a gap in the numbering. The loop below uses the same
        // index, and Count writes "nullptr, 0" for it.
        if (dlg.items.empty()) continue;
        out << "const DialogItemTemplate kDialogItems" << d << "[] = {\n";
        for (const RcDialogItem &it : dlg.items)
            out << "    {" << Literal(it.className) << ", " << Name(it.text) << ", " << it.id
                << ", " << Hex(it.style) << ", " << Hex(it.exStyle) << ", " << it.x << ", " << it.y
                << ", " << it.cx << ", " << it.cy << "},\n";
        out << "};\n";
    }
    if (!script.dialogs.empty()) {
        out << "const DialogTemplate kDialogs[] = {\n";
        for (size_t d = 0; d < script.dialogs.size(); d++) {
            const RcDialog &dlg = script.dialogs[d];
            // The values follow the member order of DialogTemplate. Optional parts are always
            // written, so that later ones keep their place: no menu gives an empty name, and no
            // class or a point size of 0 gives nullptr.
            out << "    {" << Name(dlg.name) << ", " << Hex(dlg.style) << ", " << Hex(dlg.exStyle)
                << ", " << dlg.x << ", " << dlg.y << ", " << dlg.cx << ", " << dlg.cy << ",\n     "
                << Literal(dlg.caption) << ", " << (dlg.hasMenu ? Name(dlg.menu) : "{nullptr, 0}")
                << ", " << (dlg.hasClass ? Literal(dlg.className) : "nullptr") << ",\n     "
                << dlg.fontPointSize << ", "
                << (dlg.fontPointSize ? Literal(dlg.fontFace) : "nullptr") << ", " << dlg.fontWeight
                << ", " << dlg.fontItalic << ", " << dlg.fontCharSet << ",\n     "
                << Count(dlg.items, "kDialogItems" + std::to_string(d)) << "},\n";
        }
        out << "};\n\n";
    }

    // Has one entry for every menu, empty for a menu without items, so that it can be indexed
    // together with script.menus.
    std::vector<std::string> menuBars;
    for (size_t m = 0; m < script.menus.size(); m++) {
        if (script.menus[m].items.empty())
            menuBars.push_back("");
        else
            menuBars.push_back(
                EmitMenuItems(out, script.menus[m].items, "kMenu" + std::to_string(m)));
    }
    if (!script.menus.empty()) {
        out << "const MenuTemplate kMenus[] = {\n";
        for (size_t m = 0; m < script.menus.size(); m++)
            out << "    {" << Name(script.menus[m].name) << ", "
                << (menuBars[m].empty() ? "nullptr" : menuBars[m]) << ", "
                << script.menus[m].items.size() << "},\n";
        out << "};\n\n";
    }

    for (size_t a = 0; a < script.accelerators.size(); a++) {
        const RcAccelTable &t = script.accelerators[a];
        if (t.entries.empty()) continue;
        out << "const AccelEntry kAccel" << a << "[] = {\n";
        // The cast makes the flags print as a number even if their type is a character type.
        for (const RcAccel &e : t.entries)
            out << "    {" << (int)e.flags << ", " << e.key << ", " << e.command << "},\n";
        out << "};\n";
    }
    if (!script.accelerators.empty()) {
        out << "const AccelTemplate kAccelerators[] = {\n";
        for (size_t a = 0; a < script.accelerators.size(); a++)
            out << "    {" << Name(script.accelerators[a].name) << ", "
                << Count(script.accelerators[a].entries, "kAccel" + std::to_string(a)) << "},\n";
        out << "};\n\n";
    }

    // These prefixes with an added "s" have to match the names kBitmaps and kIcons in the final
    // table.
    EmitPictures(out, script.bitmaps, "kBitmap");
    EmitPictures(out, script.icons, "kIcon");

    out << "\n}  // namespace\n\n";
    // A const object at namespace level is private to its file unless it was declared extern
    // before, so this line is what makes the table visible to the linker.
    out << "extern const ResourceTable " << tableName << ";\n";
    // The initialiser goes by position: the order of the lines below has to match the members of
    // ResourceTable.
    out << "const ResourceTable " << tableName << " = {\n";
    out << "    " << Literal(script.source) << ",\n";
    out << "    "
        << (script.strings.empty() ? "nullptr, 0"
                                   : "kStrings, " + std::to_string(script.strings.size()))
        << ",\n";
    out << "    " << Count(script.dialogs, "kDialogs") << ",\n";
    out << "    " << Count(script.menus, "kMenus") << ",\n";
    out << "    " << Count(script.accelerators, "kAccelerators") << ",\n";
    out << "    " << Count(script.bitmaps, "kBitmaps") << ",\n";
    out << "    " << Count(script.icons, "kIcons") << ",\n";
    out << "};\n";
    return out.str();
}
