#include "ui/command_table.h"

#include "globals.h"

const CommandRow *CommandRowFind(const CommandRow *rows, size_t count, int id) {
    for (size_t i = 0; i < count; i++)
        if (id >= rows[i].First && id <= rows[i].Last) return &rows[i];
    return nullptr;
}

bool CommandRowEnabled(const CommandRow *row) {
    if (!row) return false;
    switch (row->EnabledWhen) {
    case EnabledAlways: return true;
    case EnabledWithView: return CurrentView != nullptr;
    }
    return false;
}
