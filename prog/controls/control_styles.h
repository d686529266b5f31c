/* Style bits of the numeric edit controls ("FloatEdit", "IntegerEdit"),
 * which dialog templates name as control classes. The resource compiler runs
 * this file through the C preprocessor, so it holds #define lines only.
 * They live in the class bits of the style word (0..13); the general window
 * styles start at bit 14. */
#ifndef TESMAR_CONTROLS_CONTROL_STYLES_H
#define TESMAR_CONTROLS_CONTROL_STYLES_H

/* Up and down arrow buttons at the right; the Up and Down keys step. */
#define CCS_UPDOWN 0x0001u
/* The dialog receives CCN_CHANGED notifications. */
#define CCS_NOTIFYONCHANGE 0x0002u
#define CCS_BORDER 0x0004u
/* A wrong entry gives an error box and keeps the focus in the field;
 * without it a valid value is substituted and a warning shown. */
#define CCS_WARPONERROR 0x0008u
/* FloatEdit only: "nan" is a value. */
#define CCS_ALLOWNANINPUT 0x0010u
/* FloatEdit only: the field may be left empty. */
#define CCS_ALLOWBLANK 0x0020u

#endif
