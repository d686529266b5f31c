// Basic types of the window-system vocabulary the program is written in.
// The values of handles are ours; only layouts and constants that files or
// the program's own tables depend on follow the classic interface.
#ifndef TESMAR_PLATFORM_WIN_TYPES_H
#define TESMAR_PLATFORM_WIN_TYPES_H

#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles are opaque; a window handle carries a generation-checked id.
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;

#endif
