/* Numbers of dialogs, controls, menu commands and strings, shared by the
 * program's code and the resource scripts in prog/res/. The resource compiler
 * runs this file through the C preprocessor, so it holds #define lines only. */
#ifndef TESMAR_DLGDEFS_H
#define TESMAR_DLGDEFS_H

/* Menu command ranges. */
#define IDM_FIRST 4097
#define IDM_LAST 4183
#define IDM_RECENT_FIRST 4209
#define IDM_RECENT_LAST 4213
#define IDM_TOOLSTRIP_FIRST 4240
#define IDM_TOOLSTRIP_LAST 4248
#define IDM_COLORTABLE_FIRST 4352
#define IDM_WINDOWLIST_FIRST 4480

/* Dialog templates. */
#define DLG_VOLUME_INFO 80

/* Volume Info dialog for an ".avs" file. */
#define IDC_VOLINFO_WIDTH 2301
#define IDC_VOLINFO_HEIGHT 2302
#define IDC_VOLINFO_DEPTH 2303
#define IDC_VOLINFO_MEGAVOXELS 2304

/* Select Dataset (a chooser of data sets, variables or components) and the
 * Volume Info dialog of files of several data sets. */
#define DLG_SELECT_DATASET 77
#define DLG_DATASET_INFO 79
#define IDC_DATASET_WIDTH 2301
#define IDC_DATASET_HEIGHT 2302
#define IDC_DATASET_DEPTH 2303
#define IDC_DATASET_MEGAVOXELS 2304
#define IDC_DATASET_LIST 2305
#define IDC_DATASET_TYPE 2306

/* Menu commands the frame handles itself and the ones it forwards. */
#define IDM_OPEN 4097
#define IDM_SAVE_DATA_AS 4099
#define IDM_CLOSE 4100
#define IDM_SAVE_IMAGE 4102
#define IDM_SAVE_VIEW 4104
#define IDM_READ_VIEW 4105
#define IDM_PRINT 4106
#define IDM_EXIT 4107
#define IDM_PREFERENCES 4109
#define IDM_MERGE_PALETTES 4110
#define IDM_UNDO 4113
#define IDM_COPY 4115
#define IDM_PASTE 4116
#define IDM_ANNOTATIONS 4122
#define IDM_AXES 4123
#define IDM_CROPPING 4124
#define IDM_COMMENT 4125
#define IDM_DIMENSIONS 4126
#define IDM_RANGE 4127
#define IDM_NEW_VIEW 4129
#define IDM_DUPLICATE_VIEW 4130
#define IDM_RENDER 4131
#define IDM_RENDER_OPTIONS 4132
#define IDM_LIGHTING 4133
#define IDS_EDIT_CROP_PLANES 4134
#define IDM_EDIT_COLOR_TABLE 4135
#define IDM_VIEW_POSITION 4137
#define IDM_RENDER_TIME 4138
#define IDM_AUTO_RENDER 4140
#define IDM_ISOSURFACES 4141
#define IDM_SLICES 4142
#define IDM_CUTOUT 4143
#define IDM_CASCADE 4145
#define IDM_TILE 4146
#define IDM_ARRANGE_ICONS 4147
#define IDM_CLOSE_ALL 4148
#define IDM_WINDOW_SIZE 4149
#define IDM_ABOUT 4164
#define IDM_ADD_KEY_FRAME 4176
#define IDM_EDIT_SCRIPT 4177
#define IDM_GENERATE_ANIMATION 4179
#define IDM_PREVIEW_ANIMATION 4180
#define IDM_SAVE_EDIT 4181
#define IDM_CANCEL_EDIT 4182
#define IDM_DELETE_SCRIPT 4183

/* Icons of the three window classes. */
#define IDI_VIEW 14336
#define IDI_FRAME 14337
#define IDI_PROBE 14338

/* File-dialog filter texts. */
#define IDS_FILTER_OPEN 12288
#define IDS_FILTER_IMAGE 12289
#define IDS_FILTER_MOVIE 12290
#define IDS_FILTER_VIEW 12292
#define IDS_FILTER_SAVE_DATA 12294
#define IDS_FILTER_CMAP_LOAD 12295
#define IDS_FILTER_CMAP_SAVE 12296
#define IDS_FILTER_TEMPLATE 12297

/* Dialogs of the frame. */
#define DLG_CHOOSE_VOLUME 67
#define DLG_ABOUT 73
#define DLG_OPEN_VOLUME 74
#define DLG_SUPPORT_INFO 78

/* Set View Position: the rotation as angles about X, Y and Z in degrees,
 * the translation, and the scale (a FloatEdit named by string 2614). */
#define DLG_VIEW_POSITION 61
#define IDC_VIEWPOS_ANGLE_X 2608
#define IDC_VIEWPOS_ANGLE_Y 2609
#define IDC_VIEWPOS_ANGLE_Z 2610
#define IDC_VIEWPOS_MOVE_X 2611
#define IDC_VIEWPOS_MOVE_Y 2612
#define IDC_VIEWPOS_MOVE_Z 2613
#define IDC_VIEWPOS_SCALE 2614

/* Import Data: the description of a headerless data file; Preview Import:
 * one layer of it, with a scroll bar over the layers. */
#define DLG_PREVIEW_IMPORT 71
#define DLG_IMPORT_DATA 72
#define IDC_IMPORT_TYPE 806
#define IDC_IMPORT_SURVEY 807
#define IDC_IMPORT_MIN 809
#define IDC_IMPORT_MAX 810
#define IDC_IMPORT_COLUMNS 811
#define IDC_IMPORT_ROWS 812
#define IDC_IMPORT_LAYERS 813
#define IDC_IMPORT_PREVIEW 901
#define IDC_IMPORT_FILENAME 902
#define IDC_IMPORT_SWAP 905
#define IDC_IMPORT_SKIP 907
#define IDC_IMPORT_SAVE 1109
#define IDC_PREVIEW_IMAGE 903
#define IDC_PREVIEW_SCROLL 904

/* Edit Color Table: the graph of the histogram under the curves with its
 * scale, the range bar, the table buttons (each drawn with its bitmap), the
 * components to edit (radio buttons) and to show (check boxes) in the order
 * alpha, red, green, blue, and the slice preview with its scroll bar. */
#define DLG_COLOR_EDIT 70
#define IDC_CEDIT_GRAPH 103
#define IDC_CEDIT_ZOOM_IN 108
#define IDC_CEDIT_ZOOM_OUT 109
#define IDC_CEDIT_PREVIEW 405
#define IDC_CEDIT_SLICE_SCROLL 406
#define IDC_CEDIT_SLICE_TEXT 410
#define IDC_CEDIT_HIST_SCALE 411
#define IDC_CEDIT_EDIT_FIRST 412
#define IDC_CEDIT_SHOW_FIRST 500
#define IDC_CEDIT_LOAD 510
#define IDC_CEDIT_SAVE 511
#define IDC_CEDIT_RANGE_BAR 512
#define IDC_CEDIT_SMOOTH 513
#define IDC_CEDIT_RAMP 1213
#define IDC_CEDIT_FLIP_X 1214
#define IDC_CEDIT_FLIP_Y 1215
#define IDC_CEDIT_CONTRAST_UP 1701
#define IDC_CEDIT_CONTRAST_DOWN 1702
#define IDC_CEDIT_UNDO 1703
#define IDC_CEDIT_TABLES 1710

/* The Open dialog's Info button. */
#define IDC_OPEN_INFO 2300

/* Save Image: the platform's Save dialog with two check boxes below
 * "&Read Only". */
#define DLG_SAVE_IMAGE 75
#define IDC_SAVE_COMPRESS 514
#define IDC_SAVE_EIGHT_BIT 612

/* Range: the histogram under the alpha curve with its scale, the range bar,
 * the data range text, Start and End (FloatEdits named by strings 3101 and
 * 3102) and the two actions on the range. */
#define DLG_RANGE 65
#define IDC_RANGE_GRAPH 103
#define IDC_RANGE_HIST_SCALE 411
#define IDC_RANGE_BAR 512
#define IDC_RANGE_DATA_TEXT 3100
#define IDC_RANGE_START 3101
#define IDC_RANGE_END 3102
#define IDC_RANGE_CALCULATE 3103
#define IDC_RANGE_TRANSPARENT 3104

/* Isosurfaces: the histogram with a marker per surface, its scale, the list
 * buttons, the current surface's Value and Opacity (FloatEdits named by
 * strings 1906 and 1907), the count and the list; Automatic Isosurfaces:
 * how many levels between which two values (named by 1950 to 1952). */
#define DLG_ISOSURFACES 50
#define DLG_AUTO_ISOSURFACES 51
#define IDC_ISO_HISTOGRAM 1900
#define IDC_ISO_NEW 1901
#define IDC_ISO_DELETE 1902
#define IDC_ISO_DELETE_ALL 1903
#define IDC_ISO_AUTO 1904
#define IDC_ISO_HIST_SCALE 1905
#define IDC_ISO_VALUE 1906
#define IDC_ISO_OPACITY 1907
#define IDC_ISO_COUNT 1908
#define IDC_ISO_LIST 1909
#define IDC_AUTOISO_LEVELS 1950
#define IDC_AUTOISO_START 1951
#define IDC_AUTOISO_END 1952
/* The option dialogs of a view: Rendering Options, Dimensions, Cropping,
 * Cutout and Lighting. Cropping and Dimensions share the per-axis minimum
 * and maximum ids (the field names "Minimum X" .. "Maximum Z"); Cropping
 * and Cutout show each axis's index range in the same "Min" and "Max"
 * columns, where Dimensions shows the number of samples. */
#define DLG_CROPPING 52
#define DLG_CUTOUT 53
#define DLG_DIMENSIONS 54
#define DLG_LIGHTING 55
#define DLG_RENDER_OPTIONS 60
#define IDC_AXIS_MIN_X 114
#define IDC_AXIS_MIN_Y 115
#define IDC_AXIS_MIN_Z 116
#define IDC_AXIS_MAX_X 117
#define IDC_AXIS_MAX_Y 118
#define IDC_AXIS_MAX_Z 119
#define IDC_AXIS_LOW_X 614
#define IDC_AXIS_LOW_Y 615
#define IDC_AXIS_LOW_Z 700
#define IDC_AXIS_HIGH_X 701
#define IDC_AXIS_HIGH_Y 702
#define IDC_AXIS_HIGH_Z 703
#define IDC_RENDOPT_PERSPECTIVE 106
#define IDC_RENDOPT_PIXEL_SCALE 211
#define IDC_RENDOPT_INTERPOLATE 215
#define IDC_RENDOPT_OVERSAMPLE 2701
#define IDC_DIM_ZOOM_X 600
#define IDC_DIM_ZOOM_Y 601
#define IDC_DIM_ZOOM_Z 602
#define IDC_DIM_DATA_MIN 704
#define IDC_DIM_DATA_MAX 705
#define IDC_DIM_UNIT_X 706
#define IDC_DIM_UNIT_Y 707
#define IDC_DIM_UNIT_Z 708
#define IDC_DIM_DATA_UNIT 709
#define IDC_CUTOUT_AT_X 603
#define IDC_CUTOUT_AT_Y 604
#define IDC_CUTOUT_AT_Z 605
#define IDC_CUTOUT_LESS_X 606
#define IDC_CUTOUT_GREATER_X 607
#define IDC_CUTOUT_LESS_Y 608
#define IDC_CUTOUT_GREATER_Y 609
#define IDC_CUTOUT_LESS_Z 610
#define IDC_CUTOUT_GREATER_Z 611
#define IDC_CUTOUT_ACTIVE 310
#define IDC_LIGHT_AMBIENT 111
#define IDC_LIGHT_WALL_DISTANCE 112
#define IDC_LIGHT_ACTIVE 113
#define IDC_LIGHT_WALL_OPACITY 304
#define IDC_LIGHT_WALL_REFLECT 306
#define IDC_LIGHT_SURFACE 311
#define IDC_LIGHT_WIDGET 515
#define IDC_LIGHT_BACKGROUND 516
#define IDC_LIGHT_WALL_COLOR 517
/* Annotations: the three texts, their fonts, one colour for all, shown or
 * not; Axes: the axis chosen, its tick fields and label, the fonts of the
 * labels and numbers, one colour, the number format, shown or not. */
#define DLG_ANNOTATIONS 56
#define DLG_AXES 57
#define IDC_OVERLAY_COLOR 120
#define IDC_ANNOT_TITLE 2000
#define IDC_ANNOT_SUBTITLE 2001
#define IDC_ANNOT_NOTE 2002
#define IDC_ANNOT_TITLE_FONT 2003
#define IDC_ANNOT_SUBTITLE_FONT 2004
#define IDC_ANNOT_NOTE_FONT 2005
#define IDC_ANNOT_SHOW 2006
#define IDC_AXES_SHOW 2500
#define IDC_AXES_X 2502
#define IDC_AXES_Y 2503
#define IDC_AXES_Z 2504
#define IDC_AXES_MAJOR_TICKS 2505
#define IDC_AXES_MAJOR_PER_NUMBER 2506
#define IDC_AXES_MINOR_PER_MAJOR 2507
#define IDC_AXES_MAJOR_AT 2508
#define IDC_AXES_MAJOR_STEP 2509
#define IDC_AXES_LABEL_FONT 2511
#define IDC_AXES_LABEL 2512
#define IDC_AXES_FORMAT 2514
#define IDC_AXES_NUM_FONT 2515
/* Slices: the preview of the volume box (a frame the dialog draws into),
 * the buttons that add planes (X, Y and Z drawn with their pictures), the
 * current plane's offset and opacity (FloatEdits named by strings 1606 and
 * 1616), the preview's projection, the count and the list of planes. */
#define DLG_SLICES 58
#define IDC_SLICES_PREVIEW 1600
#define IDC_SLICES_NEW_X 1601
#define IDC_SLICES_NEW_Y 1602
#define IDC_SLICES_NEW_Z 1603
#define IDC_SLICES_OFFSET 1606
#define IDC_SLICES_RANGE 1607
#define IDC_SLICES_DELETE 1610
#define IDC_SLICES_DELETE_ALL 1611
#define IDC_SLICES_ISOMETRIC 1613
#define IDC_SLICES_NORMAL 1614
#define IDC_SLICES_VARIABLE 1615
#define IDC_SLICES_OPACITY 1616
#define IDC_SLICES_OBLIQUE 1620
#define IDC_SLICES_CLONE 1621
#define IDC_SLICES_COUNT 1622
#define IDC_SLICES_LIST 1633

/* Window Size: the preset sizes, Custom and the two boxes. */
#define DLG_WINDOW_SIZE 76
#define IDC_WINSIZE_640_480 1100
#define IDC_WINSIZE_320_240 1101
#define IDC_WINSIZE_320_200 1102
#define IDC_WINSIZE_160_120 1103
#define IDC_WINSIZE_256_256 1104
#define IDC_WINSIZE_CUSTOM 1105
#define IDC_WINSIZE_WIDTH 1106
#define IDC_WINSIZE_HEIGHT 1107

/* Edit Comment: the multi-line text of the volume's comment. */
#define DLG_COMMENT 69
#define IDC_COMMENT_TEXT 1115

/* Preferences: the three directories, the feedback box, the default view,
 * the display gamma (a FloatEdit named by string 1208), the colour
 * technique and progressive rendering. */
#define DLG_PREFERENCES 59
#define IDC_PREFS_VOLUME_DIR 1200
#define IDC_PREFS_VIEW_DIR 1202
#define IDC_PREFS_IMAGE_DIR 1203
#define IDC_PREFS_SAVE_DEFAULT 1207
#define IDC_PREFS_GAMMA 1208
#define IDC_PREFS_OPTIMIZE 213
#define IDC_PREFS_DIFFUSION 214
#define IDC_PREFS_PROGRESSIVE 2700
#define IDC_PREFS_WIREFRAME 2702

/* Save HDF Data: bytes as they are, or floats over the data range. */
#define DLG_SAVE_HDF 64
#define IDC_SAVEHDF_BYTES 3000
#define IDC_SAVEHDF_FLOATS 3001

/* Edit Script: the key-frame timeline (an owner-drawn static) with its
 * scroll bar, the key-frame buttons, the read-outs and the frame rate;
 * Generate Animation: the range of frames as All, frames or times, and
 * where the frames go. */
#define DLG_EDIT_SCRIPT 62
#define DLG_GENERATE_ANIMATION 63
#define IDC_SCRIPT_TIMELINE 313
#define IDC_SCRIPT_SCROLL 314
#define IDC_SCRIPT_RATE 315
#define IDC_SCRIPT_EDIT 1007
#define IDC_SCRIPT_DELETE 1008
#define IDC_SCRIPT_COPY 1009
#define IDC_SCRIPT_CURRENT 1011
#define IDC_SCRIPT_TOTAL_FRAMES 1012
#define IDC_SCRIPT_TIME 1013
#define IDC_SCRIPT_DURATION 1014
#define IDC_GENERATE_ALL 1300
#define IDC_GENERATE_FRAMES 1301
#define IDC_GENERATE_TIMES 1302
#define IDC_GENERATE_FROM 1303
#define IDC_GENERATE_TO 1304
#define IDC_GENERATE_START 1305
#define IDC_GENERATE_END 1306
#define IDC_GENERATE_FRAME_FILES 1308
#define IDC_GENERATE_MOVIE 1309

#include "dlgdefs_view.h"

#endif
