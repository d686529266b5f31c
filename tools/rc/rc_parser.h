// Reading the tokens of a preprocessed script into checked resources.
//
// The dialect, after the C preprocessor (so #include, #define and comments
// work as in C, and every number may be a C integer expression):
//
//   STRINGTABLE BEGIN  id [,] "text"  ...  END
//   name BITMAP "file.bmp"            (1, 8 or 24 bits, 8-bit may be RLE)
//   name ICON   "file.bmp"            (uncompressed; magenta is transparent)
//   name MENU BEGIN items END
//       MENUITEM "text", id [options]     options: GRAYED INACTIVE CHECKED
//       MENUITEM SEPARATOR                         MENUBREAK MENUBARBREAK HELP
//       POPUP "text" [options] BEGIN items END     (commas between optional)
//   name ACCELERATORS BEGIN
//       key, id [, VIRTKEY | ASCII] [, NOINVERT] [, ALT] [, SHIFT] [, CONTROL]
//   END                               key: "c", "^c" or a number (VK_...)
//   name DIALOG x, y, width, height
//       [STYLE styles] [EXSTYLE n] [CAPTION "text"] [MENU name] [CLASS "name"]
//       [FONT points, "face" [, weight [, italic [, charset]]]]
//   BEGIN controls END
//       CONTROL "text", id, class, styles, x, y, cx, cy [, exstyle]
//       LTEXT RTEXT CTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX AUTOCHECKBOX
//       RADIOBUTTON AUTORADIOBUTTON STATE3 AUTO3STATE GROUPBOX
//                            "text", id, x, y, cx, cy [, styles [, exstyle]]
//       EDITTEXT LISTBOX COMBOBOX SCROLLBAR
//                            id, x, y, cx, cy [, styles [, exstyle]]
//       ICON name, id, x, y [, cx, cy [, styles [, exstyle]]]
//
// A name is a number (1..65535), a word or a "text"; words and texts match
// without regard to case. BEGIN/END may be written { }. Styles are joined
// with '|'; "NOT bits" removes bits, e.g. from a typed control's default.
// Every control gets WS_CHILD | WS_VISIBLE.
#ifndef TESMAR_RC_PARSER_H
#define TESMAR_RC_PARSER_H

#include <vector>

#include "rc_lexer.h"
#include "rc_model.h"

// Pictures named by the script are read relative to the folder of the file
// whose line names them. Throws RcError at the first fault.
void RcParse(const std::vector<RcToken> &tokens, RcScript *script);

#endif
