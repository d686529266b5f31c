// The common dialogs find the record of an open box by its window. The
// record comes as WM_INITDIALOG's lParam and is forgotten at WM_NCDESTROY,
// so a message outside that span finds none. Internal to the platform layer.
#ifndef TESMAR_PLATFORM_DIALOG_RECORD_H
#define TESMAR_PLATFORM_DIALOG_RECORD_H

#include <map>

#include "platform/dialogs.h"

// The record of `dlg` for this message; null when it has none, and at
// WM_NCDESTROY, where it is forgotten.
template <class T> T *DialogRecordFor(std::map<HWND, T *> &records, HWND dlg, UINT msg, LPARAM lp) {
    if (msg == WM_INITDIALOG) return records[dlg] = reinterpret_cast<T *>(lp);
    auto it = records.find(dlg);
    if (it == records.end()) return nullptr;
    if (msg == WM_NCDESTROY) {
        records.erase(it);
        return nullptr;
    }
    return it->second;
}

#endif
