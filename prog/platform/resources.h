// Compiled resources at run time: installing tables, loading strings,
// finding dialog, menu and accelerator templates, bitmaps and icons.
//
// A resource is asked for by a name text or by a number passed as
// MAKEINTRESOURCE(number). The instance handle chooses the table: the handle
// that ResourcesInstall() returned searches that table alone; any other
// handle (null, or the program's instance) searches every installed table in
// the order they were installed and takes the first match.
#ifndef TESMAR_PLATFORM_RESOURCES_H
#define TESMAR_PLATFORM_RESOURCES_H

#include <cstdint>

#include "platform/resource_tables.h"
#include "platform/win_types.h"

#define MAKEINTRESOURCE(i) ((const char *)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

// Installing a table twice keeps one entry; the answer is the table's own
// instance handle either way.
HINSTANCE ResourcesInstall(const ResourceTable *table);
void ResourcesUninstall(const ResourceTable *table);

// Copies string `id` into buffer (at most size - 1 bytes, always ended by a
// nul when size > 0) and answers the number of bytes copied. A missing entry
// gives empty text and 0.
int LoadString(HINSTANCE instance, UINT id, char *buffer, int size);

// Templates for the dialog manager and the menu code; null when missing.
const DialogTemplate *ResourceFindDialog(HINSTANCE instance, const char *name);
const MenuTemplate *ResourceFindMenu(HINSTANCE instance, const char *name);
const AccelTemplate *ResourceFindAccelerators(HINSTANCE instance, const char *name);

// The BMP file bytes of a bitmap or an icon; null when missing.
const PictureResource *ResourceFindBitmap(HINSTANCE instance, const char *name);
const PictureResource *ResourceFindIcon(HINSTANCE instance, const char *name);

// A device bitmap made from a bitmap resource; null when missing or when the
// bitmap cannot be made. The caller deletes it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, const char *name);
// An icon made from an icon resource: its pixels of pure magenta
// (255, 0, 255) are transparent. Null when missing. The caller destroys it
// with DestroyIcon.
HICON LoadIcon(HINSTANCE instance, const char *name);

#endif
