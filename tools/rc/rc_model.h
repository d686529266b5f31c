// What a resource script says, after parsing and checking, before it is
// written out as tables.
#ifndef TESMAR_RC_MODEL_H
#define TESMAR_RC_MODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rc_error.h"

// By text when isText, else by number.
struct RcName {
    bool isText = false;
    std::string text;
    uint16_t number = 0;
};

struct RcDialogItem {
    std::string className;
    // Holds a number only when an ICON control names its picture by number; other controls carry
    // text here, possibly empty.
    RcName text;
    // Several controls of a dialog may share -1; the parser refuses a repeat of any other id.
    int id = -1;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct RcDialog {
    RcName name;
    SourcePos pos;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    // Tells whether menu below was given, since an unset RcName reads as number 0.
    bool hasMenu = false;
    RcName menu;
    bool hasClass = false;
    std::string className;
    // Stays 0 when the dialog has no FONT statement; the parser accepts 1 to 1000.
    int fontPointSize = 0;
    std::string fontFace;
    int fontWeight = 0;
    int fontItalic = 0;
    int fontCharSet = 0;
    std::vector<RcDialogItem> items;
};

struct RcMenuItem {
    bool separator = false;
    std::string text;
    // Stays 0 for separators and popups, which the parser reads without a command id.
    uint16_t id = 0;
    uint32_t flags = 0;
    // Filled for popups only, and nested as deep as the script nests them.
    std::vector<RcMenuItem> items;
};

struct RcMenu {
    RcName name;
    SourcePos pos;
    std::vector<RcMenuItem> items;
};

struct RcAccel {
    uint8_t flags = 0;
    // A character code, or a virtual key code when flags holds FVIRTKEY.
    uint16_t key = 0;
    uint16_t command = 0;
};

struct RcAccelTable {
    RcName name;
    SourcePos pos;
    std::vector<RcAccel> entries;
};

struct RcPicture {
    RcName name;
    SourcePos pos;
    std::string path;
    std::vector<uint8_t> bytes;
};

struct RcString {
    std::string text;
    SourcePos pos;
};

struct RcScript {
    std::string source;
    std::map<uint16_t, RcString> strings;
    std::vector<RcDialog> dialogs;
    std::vector<RcMenu> menus;
    std::vector<RcAccelTable> accelerators;
    std::vector<RcPicture> bitmaps;
    std::vector<RcPicture> icons;
    // Every file the script was made from: included headers and pictures.
    std::vector<std::string> inputs;
};

#endif
