// The fixture script (fixtures/res_fixture.rc) compiled at build time must
// come back from the loader exactly as written, and the look-ups must pick
// the right table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dlgdefs.h"
#include "platform/resources.h"
#include "platform/styles.h"
#include "res/tesmar_resources.h"

// Declared outside the unnamed namespace below; inside it, the name would mean a separate object
// that nothing defines.
extern const ResourceTable FixtureResourceTable;

namespace {

// The two bits that every control of the fixture's dialog carries, whatever its kind.
const DWORD kChild = WS_CHILD | WS_VISIBLE;

class ResTables : public ::testing::Test {
protected:
    HINSTANCE fixture = nullptr;
    void SetUp() override { fixture = ResourcesInstall(&FixtureResourceTable); }
    // Installed tables outlive a test, and a search without a known handle goes through all of
    // them, so both are removed here. Most tests never install the program's table, and one has
    // already removed the fixture's, so uninstalling a table that is not there must do nothing.
    void TearDown() override {
        ResourcesUninstall(&FixtureResourceTable);
        ResourcesUninstall(&TesmarResourceTable);
    }
};

// A failed open is reported with EXPECT because ASSERT can only be used in functions that return
// void. The vector is then empty, and the caller's size check fails as well.
std::vector<BYTE> FixtureBytes(const char *file) {
    std::string path = std::string(TESMAR_SOURCE_DIR) + "/tests/platform/fixtures/" + file;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ResTables, LoadStringCopiesTruncatesAndEmptiesMissingEntries) {
    // The answer is always the length of the text left in the buffer.
    struct Case {
        // Wider than 16 bits on purpose: if the loader cut 0x10000 + IDM_FIRST to a WORD, it would
        // find the text of IDM_FIRST.
        UINT id;
        // The buffer size passed to LoadString, with room for the nul. "Open a volume dataset" has
        // 21 characters, so 22 is just enough and 5 leaves "Open".
        int size;
        // The length is counted in bytes: the accented letter of string 300 takes two in UTF-8, so
        // that text has a length of 8.
        const char *text;
    } cases[] = {
        {IDM_FIRST, 64, "Open a volume dataset"},
        {1, 64, "Tab\there, \"quoted\", \"doubled\" and back\\slash"},
        {300, 64, "Caf\xc3\xa9 AB"},
        {12288, 256, "HDF File (*.hdf)|*.hdf|All Files (*.*)|*.*|"},
        {65535, 64, "the last id"},
        {2, 64, ""},                    // an empty entry
        {3, 64, ""},                    // no entry
        {0, 64, ""},                    // no entry at the bottom of the range
        {0x10000 + IDM_FIRST, 64, ""},  // beyond 16 bits is no id at all
        {IDM_FIRST, 5, "Open"},         // truncated to size - 1
        {IDM_FIRST, 1, ""},
        {IDM_FIRST, 22, "Open a volume dataset"},  // exactly fits with its nul
    };
    for (const Case &c : cases) {
        // Larger than the largest size in the cases, 256, so the byte at index c.size is always
        // inside the array and still holds the filler unless the loader wrote too far.
        char buffer[300];
        std::memset(buffer, 'X', sizeof buffer);
        int n = LoadString(fixture, c.id, buffer, c.size);
        EXPECT_EQ(n, (int)std::strlen(c.text)) << "id " << c.id << " size " << c.size;
        EXPECT_STREQ(buffer, c.text) << "id " << c.id << " size " << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, id " << c.id;
    }
    // With size 0 there is no room even for a nul, so the buffer must stay as it was; a null
    // buffer gives 0 as well.
    char untouched[4] = {'X', 'X', 'X', 0};
    EXPECT_EQ(LoadString(fixture, IDM_FIRST, untouched, 0), 0);
    EXPECT_STREQ(untouched, "XXX");
    EXPECT_EQ(LoadString(fixture, IDM_FIRST, nullptr, 10), 0);
}

TEST_F(ResTables, DialogWithEveryControlKind) {
    const DialogTemplate *d = ResourceFindDialog(fixture, MAKEINTRESOURCE(DLG_VOLUME_INFO));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(d->exStyle, 0u);
    EXPECT_EQ(d->x, 20);
    EXPECT_EQ(d->y, 30);
    EXPECT_EQ(d->cx, 160);
    EXPECT_EQ(d->cy, 90);
    EXPECT_STREQ(d->caption, "Volume Info");
    // A dialog without a menu has neither a name nor a number here, which is how it differs from
    // one that refers to a menu in either way.
    EXPECT_EQ(d->menu.text, nullptr);
    EXPECT_EQ(d->menu.number, 0);
    EXPECT_EQ(d->className, nullptr);
    EXPECT_EQ(d->fontPointSize, 8);
    EXPECT_STREQ(d->fontFace, "Liberation Sans");
    EXPECT_EQ(d->fontWeight, 0);

    // One row for each control, in the order of the script, since items are compared by position.
    struct Item {
        const char *cls;
        const char *text;  // null: by number
        WORD number;
        int id;
        // The complete style word: the kind's default bits, changed by what the script adds or
        // takes away. Cancel, for example, lacks the WS_TABSTOP that OK has. For the combo box,
        // or-ing the simple type 1 with the drop-down type 2 would give 3, the drop-down list.
        DWORD style;
        DWORD exStyle;
        // Signed, because a control may start left of or above the dialog's corner, as the scroll
        // bar at -5, -6 does.
        short x, y, cx, cy;
    } expected[] = {
        {"STATIC", "Width", 0, -1, kChild | SS_LEFT | WS_GROUP, 0, 8, 8, 40, 10},
        {"STATIC", "", 0, IDC_VOLINFO_WIDTH, kChild | SS_RIGHT | WS_GROUP, 0, 50, 8, 60, 10},
        {"STATIC", "MegaVoxels:", 0, -1, kChild | SS_CENTER | WS_GROUP | SS_NOPREFIX, 0, 8, 20, 40,
         10},
        {"BUTTON", "OK", 0, IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 55, 70, 50, 14},
        // NOT takes a default bit away.
        {"BUTTON", "&Cancel", 0, IDCANCEL, kChild | BS_PUSHBUTTON, 0, 110, 70, 50, 14},
        // A class the program registers, with its own style bits.
        {"FloatEdit", "", 0, 1951, kChild | 0x5 | WS_TABSTOP, 0, 8, 34, 60, 12},
        // A built-in class named without quotes in any case.
        {"BUTTON", "&Auto", 0, 1952, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_TRANSPARENT, 70,
         34, 40, 12},
        {"EDIT", "", 0, IDC_VOLINFO_DEPTH, kChild | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL, 0, 8, 48,
         60, 12},
        // The drop-down type replaces the default simple type instead of
        // being or-ed into it (which would make a drop-down list).
        {"COMBOBOX", "", 0, IDC_VOLINFO_HEIGHT, kChild | CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL, 0,
         70, 48, 60, 50},
        {"LISTBOX", "", 0, IDC_VOLINFO_MEGAVOXELS,
         kChild | LBS_NOTIFY | WS_BORDER | LBS_USETABSTOPS | WS_VSCROLL, WS_EX_CLIENTEDGE, 8, 62,
         40, 20},
        {"BUTTON", "Chec&k", 0, 400, kChild | BS_CHECKBOX | WS_TABSTOP, 0, 1, 2, 3, 4},
        {"BUTTON", "Radio &1", 0, 401, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 1, 2,
         3, 4},
        {"BUTTON", "Radio &2", 0, 402, kChild | BS_RADIOBUTTON, 0, 1, 2, 3, 4},
        {"BUTTON", "Group", 0, -1, kChild | BS_GROUPBOX, 0, 0, 0, 100, 40},
        {"SCROLLBAR", "", 0, 403, kChild | SBS_VERT, 0, -5, -6, 7, 80},
        {"STATIC", nullptr, 14336, 404, kChild | SS_ICON, 0, 140, 4, 0, 0},
        {"STATIC", "Probe", 0, 405, kChild | SS_ICON | SS_NOTIFY, 0, 140, 24, 16, 16},
        {"BUTTON", "Three", 0, 406, kChild | BS_AUTO3STATE | WS_TABSTOP, 0, 1, 1, 1, 1},
    };
    // Must stop the test on a mismatch: the loop runs to d->itemCount and would otherwise read
    // past the end of expected.
    ASSERT_EQ(d->itemCount, (int)(sizeof expected / sizeof expected[0]));
    for (int i = 0; i < d->itemCount; i++) {
        const DialogItemTemplate &it = d->items[i];
        const Item &e = expected[i];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_STREQ(it.className, e.cls);
        // A control's text is either a string or a resource number. The icon control given as
        // 14336 must have a null string, and an empty string is not the same as none.
        if (e.text) {
            EXPECT_STREQ(it.text.text, e.text);
        } else {
            EXPECT_EQ(it.text.text, nullptr);
            EXPECT_EQ(it.text.number, e.number);
        }
        EXPECT_EQ(it.id, e.id);
        EXPECT_EQ(it.style, e.style) << std::hex << it.style << " != " << e.style;
        EXPECT_EQ(it.exStyle, e.exStyle);
        EXPECT_EQ(it.x, e.x);
        EXPECT_EQ(it.y, e.y);
        EXPECT_EQ(it.cx, e.cx);
        EXPECT_EQ(it.cy, e.cy);
    }
}

TEST_F(ResTables, DialogDefaultsMenuClassAndFullFont) {
    // Without STYLE a dialog is a bordered popup with a system menu; without
    // FONT it has no DS_SETFONT.
    const DialogTemplate *plain = ResourceFindDialog(fixture, MAKEINTRESOURCE(81));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_STREQ(plain->caption, "");
    EXPECT_STREQ(plain->menu.text, "Vol");
    EXPECT_STREQ(plain->className, "FixtureDialogClass");
    // Size 0 and a null face mean that the script names no font, in step with the missing
    // DS_SETFONT bit.
    EXPECT_EQ(plain->fontPointSize, 0);
    EXPECT_EQ(plain->fontFace, nullptr);
    EXPECT_EQ(plain->itemCount, 0);

    // DS_SETFONT follows FONT, whatever STYLE says.
    const DialogTemplate *named = ResourceFindDialog(fixture, "named dialog");
    ASSERT_NE(named, nullptr);
    // A STYLE statement replaces the default style as a whole: nothing of the popup, border and
    // system menu seen in dialog 81 is left.
    EXPECT_EQ(named->style, WS_CHILD | DS_SETFONT);
    EXPECT_EQ(named->exStyle, WS_EX_CONTROLPARENT);
    EXPECT_EQ(named->x, -10);
    EXPECT_EQ(named->y, -20);
    // The largest value a signed 16-bit field can hold; the compiler refuses a width of 40000.
    EXPECT_EQ(named->cx, 32767);
    EXPECT_EQ(named->fontPointSize, 10);
    EXPECT_STREQ(named->fontFace, "Liberation Serif");
    // Weight, italic and character set come from the longer form of FONT. The Volume Info dialog
    // names only size and face, and its weight stays 0.
    EXPECT_EQ(named->fontWeight, 700);
    EXPECT_EQ(named->fontItalic, 1);
    EXPECT_EQ(named->fontCharSet, 2);
    ASSERT_EQ(named->itemCount, 1);
    EXPECT_STREQ(named->items[0].text.text, "x");
}

// Turns the menu tree into lines, each item followed at once by its children, indented by two more
// blanks. n counts direct children only, so an empty popup can be told from a filled one. An item
// without text, such as a separator, is shown as "-". The recursion ends at items whose itemCount
// is 0.
void Flatten(const MenuItemTemplate *items, int count, int depth, std::vector<std::string> *out) {
    for (int i = 0; i < count; i++) {
        const MenuItemTemplate &m = items[i];
        out->push_back(std::string(depth * 2, ' ') +
                       (m.text ? "\"" + std::string(m.text) + "\"" : "-") +
                       " id=" + std::to_string(m.id) + " flags=" + std::to_string(m.flags) +
                       " n=" + std::to_string(m.itemCount));
        Flatten(m.items, m.itemCount, depth + 1, out);
    }
}

// Builds a line in the format of Flatten, so a change to one must be made in the other. Row(1,
// nullptr, 0, MF_SEPARATOR, 0) gives "  - id=0 flags=2048 n=0".
std::string Row(int depth, const char *text, int id, UINT flags, int n) {
    return std::string(depth * 2, ' ') + (text ? "\"" + std::string(text) + "\"" : "-") +
           " id=" + std::to_string(id) + " flags=" + std::to_string(flags) +
           " n=" + std::to_string(n);
}

TEST_F(ResTables, MenuTreeWithPopupsSeparatorsAndFlags) {
    // Asked for in capitals, while other look-ups here say "Vol": resource names match in any
    // case.
    const MenuTemplate *m = ResourceFindMenu(fixture, "VOL");
    ASSERT_NE(m, nullptr);
    std::vector<std::string> got;
    Flatten(m->items, m->itemCount, 0, &got);
    // The 6 of the File popup counts the separator and the Recent Files popup, but nothing from
    // deeper levels. Items keep the order of the script, so a row in the wrong place fails too.
    std::vector<std::string> expected = {
        Row(0, "&File", 0, MF_POPUP, 6),
        Row(1, "&Open...\tCtrl+O", IDM_FIRST, 0, 0),
        Row(1, nullptr, 0, MF_SEPARATOR, 0),
        Row(1, "Save &Image...\tCtrl+S", 4102, MF_GRAYED, 0),
        Row(1, "Inactive", 4103, MF_DISABLED | MF_CHECKED, 0),
        Row(1, "&Recent Files", 0, MF_POPUP, 0),  // filled at run time
        Row(1, "E&xit", IDM_LAST, 0, 0),
        Row(0, "&Help", 0, MF_POPUP | MF_HELP, 1),
        Row(1, "&About Tesmar...", 4100, MF_MENUBARBREAK, 0),
    };
    EXPECT_EQ(got, expected);
    // Greyed and disabled stay distinct bits.
    EXPECT_NE(MF_GRAYED, MF_DISABLED);

    const MenuTemplate *empty = ResourceFindMenu(fixture, MAKEINTRESOURCE(7));
    // A menu without items is still found; null is kept for a menu that does not exist.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->itemCount, 0);
}

TEST_F(ResTables, AcceleratorsWithVirtualKeysAndModifiers) {
    const AccelTemplate *a = ResourceFindAccelerators(fixture, "Vol");
    ASSERT_NE(a, nullptr);
    struct Entry {
        BYTE flags;
        // With FVIRTKEY this is a virtual key code, where 'O' stands for the key whatever the
        // letter's case. Without it the value is a character, so 'a' stays lower case and "^C"
        // becomes 3, which is 'C' (67) less 64.
        WORD key;
        WORD command;
    } expected[] = {
        {FVIRTKEY | FCONTROL, 'O', IDM_FIRST},
        {FVIRTKEY | FCONTROL, 'Z', 4113},  // a lower-case letter names the same key
        {FVIRTKEY | FALT, VK_BACK, 4113},
        {FVIRTKEY | FSHIFT, VK_INSERT, 4116},
        {0, 3, 4115},  // "^C": the control character
        {0, 'a', 4200},
        {FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT, VK_F4, 4201},
        {0, '+', 4202},
    };
    // Checked first because the loop indexes expected up to a->count.
    ASSERT_EQ(a->count, (int)(sizeof expected / sizeof expected[0]));
    for (int i = 0; i < a->count; i++) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(a->entries[i].flags, expected[i].flags);
        EXPECT_EQ(a->entries[i].key, expected[i].key);
        EXPECT_EQ(a->entries[i].command, expected[i].command);
    }
    const AccelTemplate *empty = ResourceFindAccelerators(fixture, MAKEINTRESOURCE(12345));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
}

TEST_F(ResTables, PicturesKeepTheirFileBytes) {
    struct Case {
        // Selects the finder, since bitmaps and icons are looked up separately.
        bool icon;
        const char *name;
        const char *file;
    } cases[] = {
        {false, MAKEINTRESOURCE(12289), "res_picture8.bmp"},
        {false, "picture", "res_picture24.bmp"},
        {false, MAKEINTRESOURCE(12290), "res_mono.bmp"},
        {false, MAKEINTRESOURCE(12291), "res_picture_rle8.bmp"},
        {true, MAKEINTRESOURCE(14336), "res_icon24.bmp"},
        {true, "Probe", "res_icon8.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const PictureResource *p =
            c.icon ? ResourceFindIcon(fixture, c.name) : ResourceFindBitmap(fixture, c.name);
        ASSERT_NE(p, nullptr);
        std::vector<BYTE> want = FixtureBytes(c.file);
        // The sizes must agree before memcmp, which reads want.size() bytes from both sides. The
        // whole file is kept, headers included, and is decoded only when the picture is loaded.
        ASSERT_EQ(p->size, want.size());
        EXPECT_EQ(std::memcmp(p->bytes, want.data(), want.size()), 0);
    }
}

TEST_F(ResTables, NamesAndNumbersAreDistinctAndKindsSeparate) {
    struct Case {
        const char *what;
        // The look-ups run while the array is filled, and only null or not null counts. A void
        // pointer can hold the result of each finder, whatever its type.
        const void *found;
        bool present;
    } cases[] = {
        {"name in another case", ResourceFindDialog(fixture, "NAMED DIALOG"), true},
        {"number", ResourceFindDialog(fixture, MAKEINTRESOURCE(DLG_VOLUME_INFO)), true},
        {"a number's digits as a name", ResourceFindDialog(fixture, "80"), false},
        {"a name never given", ResourceFindDialog(fixture, "Named"), false},
        {"a number never given", ResourceFindMenu(fixture, MAKEINTRESOURCE(8)), false},
        {"null name", ResourceFindMenu(fixture, nullptr), false},
        // "Vol" is a menu and an accelerator table, but no dialog.
        {"kind without that name", ResourceFindDialog(fixture, "Vol"), false},
        // 14336 is an icon, not a bitmap; "Probe" likewise.
        {"icon number as a bitmap", ResourceFindBitmap(fixture, MAKEINTRESOURCE(14336)), false},
        {"icon name as a bitmap", ResourceFindBitmap(fixture, "Probe"), false},
        {"bitmap name as an icon", ResourceFindIcon(fixture, "Picture"), false},
    };
    for (const Case &c : cases) EXPECT_EQ(c.found != nullptr, c.present) << c.what;
}

TEST_F(ResTables, InstanceChoosesTheTableAndOthersSearchInOrder) {
    HINSTANCE program = ResourcesInstall(&TesmarResourceTable);
    // Later checks tell the tables apart by handle, so the test cannot go on if both had the same
    // one.
    ASSERT_NE(program, fixture);
    EXPECT_EQ(ResourcesInstall(&FixtureResourceTable), fixture);  // again: same handle, one entry

    // Both scripts define dialog 80, of different sizes.
    const DialogTemplate *own = ResourceFindDialog(program, MAKEINTRESOURCE(DLG_VOLUME_INFO));
    const DialogTemplate *fix = ResourceFindDialog(fixture, MAKEINTRESOURCE(DLG_VOLUME_INFO));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(fix, nullptr);
    // Compares addresses: each handle must lead to the dialog in its own table, although both use
    // the number 80.
    EXPECT_NE(own, fix);
    EXPECT_EQ(fix->cx, 160);
    // Any other handle searches in installation order: the fixture came first.
    EXPECT_EQ(ResourceFindDialog(nullptr, MAKEINTRESOURCE(DLG_VOLUME_INFO)), fix);
    // Its address serves as a handle that no install returned. Such a handle is treated like null
    // and searches all the tables.
    int someOtherInstance;
    EXPECT_EQ(ResourceFindDialog(reinterpret_cast<HINSTANCE>(&someOtherInstance),
                                 MAKEINTRESOURCE(DLG_VOLUME_INFO)),
              fix);
    // A table's own handle does not reach into the other table (string 300
    // stands in the fixture only).
    char text[64];
    // The program's handle must give 0 even though the string could be found in the fixture; the
    // null handle then finds it there.
    EXPECT_EQ(LoadString(program, 300, text, sizeof text), 0);
    EXPECT_GT(LoadString(nullptr, 300, text, sizeof text), 0);

    // One uninstall removes the table even though it was installed twice.
    ResourcesUninstall(&FixtureResourceTable);
    // With the fixture gone, the same search now falls through to the program's dialog.
    EXPECT_EQ(ResourceFindDialog(nullptr, MAKEINTRESOURCE(DLG_VOLUME_INFO)), own);
    EXPECT_EQ(LoadString(nullptr, 300, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

// The program's own script: the Volume Info dialog's fields have the ids
// its dialog procedure fills, beside the labels it is read by.
TEST_F(ResTables, ProgramVolumeInfoDialog) {
    HINSTANCE program = ResourcesInstall(&TesmarResourceTable);
    const DialogTemplate *d = ResourceFindDialog(program, MAKEINTRESOURCE(DLG_VOLUME_INFO));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "Volume Info");
    EXPECT_TRUE(d->style & DS_MODALFRAME);
    struct Field {
        const char *label;
        int id;
    } fields[] = {
        {"Width", IDC_VOLINFO_WIDTH},
        {"Height", IDC_VOLINFO_HEIGHT},
        {"Depth", IDC_VOLINFO_DEPTH},
        {"MegaVoxels:", IDC_VOLINFO_MEGAVOXELS},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.label);
        // Set afresh for each field and filled in one pass over the items: the label is found by
        // its text, the value by its id. Either one still null afterwards means that the dialog
        // lacks it.
        const DialogItemTemplate *label = nullptr, *value = nullptr;
        for (int i = 0; i < d->itemCount; i++) {
            // The text is tested first because it is null for a control given by number, and
            // strcmp must not get a null pointer.
            if (d->items[i].text.text && std::strcmp(d->items[i].text.text, f.label) == 0)
                label = &d->items[i];
            if (d->items[i].id == f.id) value = &d->items[i];
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(value, nullptr);
        // The value must be an empty static control, so that nothing shows beside the label until
        // the field is filled.
        EXPECT_STREQ(value->className, "STATIC");
        EXPECT_STREQ(value->text.text, "");
        EXPECT_EQ(value->y, label->y);  // on the label's line
        EXPECT_GT(value->x, label->x);
    }
    // Becomes true if at least one item passes all the checks. The button type is a number in the
    // low bits and not a set of flags, so it is masked and compared: BS_DEFPUSHBUTTON is 1, a bit
    // that BS_AUTOCHECKBOX, 3, also contains. The text is compared last, so items given by number
    // do not reach strcmp unless they match the earlier checks.
    bool ok = false;
    for (int i = 0; i < d->itemCount; i++)
        ok |= d->items[i].id == IDOK && (d->items[i].style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
              std::strcmp(d->items[i].text.text, "OK") == 0;
    EXPECT_TRUE(ok);
}

}  // namespace
