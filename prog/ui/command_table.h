// A window's commands kept as one table: each row names the command ids it
// covers, what they do and when their menu items are enabled. The frame
// computes the menu's greying from the rows alone, so a menu item whose
// command has no row in any window's table is greyed.
#ifndef TESMAR_UI_COMMAND_TABLE_H
#define TESMAR_UI_COMMAND_TABLE_H

#include <cstddef>

#include "platform/user.h"

struct View;

// When the menu item of a command is enabled: the two answers most rows
// give. A row with a condition of its own brings its own predicate.
bool EnabledAlways();
bool EnabledWithView();  // only while CurrentView exists

struct CommandRow {
    int First, Last;  // the ids covered, both included
    // window: the window the command reached; view: CurrentView, null
    // when there is none.
    void (*Run)(HWND window, View *view, int id);
    bool (*EnabledWhen)();
};

// The row of rows[0..count) that covers id, or null.
const CommandRow *CommandRowFind(const CommandRow *rows, size_t count, int id);
// Whether the menu item of a row's command is enabled now; false for no row.
bool CommandRowEnabled(const CommandRow *row);

#endif
