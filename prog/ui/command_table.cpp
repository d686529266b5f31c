/*
 * Finds the table row for a command id and asks that row's predicate whether the command is
 * enabled.
 */
#include "ui/command_table.h"

#include "globals.h"

const CommandRow *CommandRowFind(const CommandRow *rows, size_t count, int id) {
    // Where id ranges overlap, the earlier row wins.
    for (size_t i = 0; i < count; i++)
        if (id >= rows[i].First && id <= rows[i].Last) return &rows[i];
    return nullptr;
}

bool EnabledAlways() { return true; }

bool EnabledWithView() { return CurrentView != nullptr; }

bool CommandRowEnabled(const CommandRow *row) { return row && row->EnabledWhen(); }
