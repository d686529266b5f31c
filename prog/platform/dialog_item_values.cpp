// Dialog item helpers that work by dialog and control id: numbers in
// texts, check boxes and radio button groups.
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "platform/controls.h"
#include "platform/dialogs.h"

// Moves numbers and check states between the caller and a dialog's controls, found by id, and
// keeps no state of its own. Numbers travel as the control's text and check states as button
// messages, so the control holds the only copy.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", (int)value);
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL *ok, BOOL isSigned) {
    // Cleared first, so every early return reports failure; the returned 0 alone cannot be told
    // from a real zero.
    if (ok) *ok = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    int n = GetWindowTextLength(item);
    std::string s((size_t)n + 1, '\0');
    GetWindowText(item, &s[0], n + 1);
    s.resize((size_t)n);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-' && !isSigned) return 0;
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || !std::isdigit((unsigned char)s[i])) return 0;
    // Accumulated wide so that a number beyond the range is refused, not wrapped.
    long long v = 0;
    // The negative limit is one larger: signed "-2147483648" is accepted while "2147483648" is
    // refused. Testing after each digit keeps v far from overflowing.
    long long limit = isSigned ? (negative ? -(long long)INT_MIN : INT_MAX) : UINT_MAX;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) {
        v = v * 10 + (s[i] - '0');
        if (v > limit) return 0;
        ++i;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Only blanks may follow the digits, so "12 " reads as 12 and "12a" is refused.
    if (i != s.size()) return 0;
    if (ok) *ok = TRUE;
    if (negative) return (UINT)(int)(-v);
    return (UINT)v;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? (UINT)SendMessage(item, BM_GETCHECK, 0, 0) : 0;
}

// Goes through direct children only. A `check` outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    bool any = false;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        if (id < first || id > last) continue;
        SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        any = true;
    }
    return any ? TRUE : FALSE;
}
