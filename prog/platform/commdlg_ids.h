/* Control numbers of the layer's common dialogs. A program that brings its
 * own template for a file dialog uses the same numbers for the standard
 * controls. #define lines only: resource scripts include this file too. */
#ifndef TESMAR_PLATFORM_COMMDLG_IDS_H
#define TESMAR_PLATFORM_COMMDLG_IDS_H

#define CDLG_FILE_DIALOG_TEMPLATE "TesmarFileDialog"

#define CDLG_READ_ONLY 1040   /* check box "&Read Only" */
#define CDLG_FOLDER_TEXT 1088 /* the current folder */
#define CDLG_FILE_LIST 1120
#define CDLG_FOLDER_LIST 1121
#define CDLG_FILE_TYPES 1136 /* combo of the filter's descriptions */
#define CDLG_PLACES 1137     /* combo of the folders above and home */
#define CDLG_FILE_NAME 1152  /* the name edit box */

#define CDLG_COLOR_DIALOG_TEMPLATE "TesmarColorDialog"
#define CDLG_COLOR_BASIC_AREA 720  /* hidden: where the basic swatches go */
#define CDLG_COLOR_CUSTOM_AREA 721 /* hidden: where the custom swatches go */
#define CDLG_COLOR_SAMPLE 709      /* owner-drawn: the current colour */
#define CDLG_COLOR_RED 706
#define CDLG_COLOR_GREEN 707
#define CDLG_COLOR_BLUE 708
#define CDLG_COLOR_ADD_CUSTOM 712 /* puts the current colour in a custom swatch */
/* Swatch buttons are made when the dialog opens: 48 basic, then 16 custom. */
#define CDLG_COLOR_BASIC_FIRST 800
#define CDLG_COLOR_CUSTOM_FIRST 900

#define CDLG_FONT_DIALOG_TEMPLATE "TesmarFontDialog"
#define CDLG_FONT_FACE 1140   /* list of the installed families */
#define CDLG_FONT_STYLE 1141  /* Regular, Italic, Bold, Bold Italic */
#define CDLG_FONT_SIZE 1142   /* edit: the size in points */
#define CDLG_FONT_SIZES 1143  /* list of the usual sizes */
#define CDLG_FONT_SAMPLE 1144 /* owner-drawn: text in the chosen font */

#define CDLG_PRINT_DIALOG_TEMPLATE "TesmarPrintDialog"
#define CDLG_PRINT_TO_FILE 1056    /* radio: a PDF file */
#define CDLG_PRINT_FILE_NAME 1057  /* edit: the file's path */
#define CDLG_PRINT_TO_PRINTER 1058 /* radio: a printer of the print service */
#define CDLG_PRINT_PRINTERS 1059   /* combo of the service's printers */
#define CDLG_PRINT_PORTRAIT 1060
#define CDLG_PRINT_LANDSCAPE 1061

#endif
