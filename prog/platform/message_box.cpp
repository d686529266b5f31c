#include "platform/message_box.h"

namespace {
std::vector<MessageBoxRecord> history;
int answer = 0;

int FirstButtonResult(UINT type)
{
    return (type & 0x000Fu) == MB_YESNO ? IDYES : IDOK;
}
}  // namespace

int MessageBox(HWND owner, const char *text, const char *caption, UINT type)
{
    history.push_back({owner, text ? text : "", caption ? caption : "Error", type});
    return answer ? answer : FirstButtonResult(type);
}

const std::vector<MessageBoxRecord> &MessageBoxHistory() { return history; }

void MessageBoxHistoryClear() { history.clear(); }

void MessageBoxSetAnswer(int a) { answer = a; }
