/* Numbers of the view window, its tool strip and the status bar. Included
 * from dlgdefs.h; #define lines only. */
#ifndef TESMAR_DLGDEFS_VIEW_H
#define TESMAR_DLGDEFS_VIEW_H

/* Tool strip buttons: each id is both the command the button sends and the
 * number of its bitmap resource. */
#define IDM_TOOL_ANNOTATION 4240
#define IDM_TOOL_ROTATE 4241
#define IDM_TOOL_ZOOM 4242
#define IDM_TOOL_PROBE 4244
#define IDM_TOOL_RENDER 4245
#define IDM_TOOL_VOLUME 4246
#define IDM_TOOL_PLANES 4247
#define IDM_TOOL_ISOSURFACES 4248

/* The status bar's buttons (control ids) and their bitmaps are named
 * "StopBitmap" and "ShowBitmap" in the resources. */
#define IDC_STATUS_STOP 8192
#define IDC_STATUS_SHOW 8193

/* Menu help of the popups. */
#define IDS_MENU_FILE 12304
#define IDS_MENU_EDIT 12305
#define IDS_MENU_VIEW 12306
#define IDS_MENU_ANIMATE 12307
#define IDS_MENU_WINDOW 12308
#define IDS_MENU_HELP 12309
#define IDS_MENU_OPTIONS 12310
#define IDS_MENU_COLORTABLES 12311

/* Busy texts. */
#define IDS_RENDERING 12320
#define IDS_COMPRESSING_MOVIE 12321
#define IDS_DECOMPRESSING 12322
#define IDS_PREPROCESSING 12323
#define IDS_IMPORTING 12324
#define IDS_GENERATING_FRAME 12325
#define IDS_SAVING_FRAME 12326
#define IDS_LOADING 12329

/* Status notices. */
#define IDS_IMAGE_SAVED 12330
#define IDS_RENDERED_SECONDS 12336
#define IDS_RENDERED_MINUTES 12337

/* The numeric fields' arrow buttons: commands, and the first of the three
 * bitmap numbers (normal, pressed, disabled) of each. The same values stand
 * in controls/control_library.h. */
#define CC_UP_COMMAND 12289
#define CC_DOWN_COMMAND 12292

#endif
