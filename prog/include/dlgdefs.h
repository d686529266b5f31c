/* Numbers of dialogs, controls, menu commands and strings, shared by the
 * program's code and the resource scripts in prog/res/. The resource compiler
 * runs this file through the C preprocessor, so it holds #define lines only. */
#ifndef TESMAR_DLGDEFS_H
#define TESMAR_DLGDEFS_H

/* Menu command ranges. */
#define IDM_FIRST               4097
#define IDM_LAST                4183
#define IDM_RECENT_FIRST        4209
#define IDM_RECENT_LAST         4213
#define IDM_TOOLSTRIP_FIRST     4240
#define IDM_TOOLSTRIP_LAST      4248
#define IDM_COLORTABLE_FIRST    4352
#define IDM_WINDOWLIST_FIRST    4480

/* Dialog templates. */
#define DLG_VOLUME_INFO         80

/* Volume Info dialog for an ".avs" file. */
#define IDC_VOLINFO_WIDTH       2301
#define IDC_VOLINFO_HEIGHT      2302
#define IDC_VOLINFO_DEPTH       2303
#define IDC_VOLINFO_MEGAVOXELS  2304

#endif
