/* Control numbers of the layer's common dialogs. A program that brings its
 * own template for a file dialog uses the same numbers for the standard
 * controls. #define lines only: resource scripts include this file too. */
#ifndef TESMAR_PLATFORM_COMMDLG_IDS_H
#define TESMAR_PLATFORM_COMMDLG_IDS_H

#define CDLG_FILE_DIALOG_TEMPLATE "TesmarFileDialog"

#define CDLG_READ_ONLY    1040  /* check box "&Read Only" */
#define CDLG_FOLDER_TEXT  1088  /* the current folder */
#define CDLG_FILE_LIST    1120
#define CDLG_FOLDER_LIST  1121
#define CDLG_FILE_TYPES   1136  /* combo of the filter's descriptions */
#define CDLG_PLACES       1137  /* combo of the folders above and home */
#define CDLG_FILE_NAME    1152  /* the name edit box */

#endif
