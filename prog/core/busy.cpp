/*
 * Runs the status display of long operations: a begin call disables the menus and puts up a text
 * and an empty progress bar, the operation calls BusyPoll as it works, and an end call clears the
 * display. BusyPoll carries progress out and brings button presses back through StopRequested and
 * ShowRequested. Drawing goes through the Status* function pointers, while the text and button
 * states are also kept here for reading back. BusySuppressed silences polls and render calls, and
 * AnimGenerating switches render texts to frame counts.
 */
#include "core/busy.h"

#include <cstdio>

#include "core/render_time_text.h"
#include "core/seams.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "view.h"

HWND StatusWindow = nullptr;
int StopRequested = 0;
int ShowRequested = 0;
int ProgressShown = 0;
int BusySuppressed = 0;
int AnimGenerating = 0;
int AnimFrameCount = 0;
int AnimFrameNumber = 0;

namespace {

std::string messageText;
bool stopButtonShown = false;
bool showButtonShown = false;
bool menusDisabled = false;
// Countdown for BusyStopAtPoll, 0 when off. Set to 3, the next polls leave 2, 1 and 0, and the
// third requests the stop.
int pollsUntilStop = 0;

// The status texts as they stand in the string table, for a program whose
// resources are not installed (the busy calls then still say what runs).
const char *BuiltInText(int id) {
    switch (id) {
    case IDS_BUSY_RENDERING: return "Rendering...";
    case IDS_BUSY_COMPRESSING: return "Compressing Movie...";
    case IDS_BUSY_DECOMPRESSING: return "Decompressing Volume...";
    case IDS_BUSY_PREPROCESSING: return "Preprocessing Volume...";
    case IDS_BUSY_IMPORTING: return "Importing Data...";
    case IDS_BUSY_GENERATING_FRAME: return "Generating Frame #%d of %d";
    case IDS_BUSY_SAVING_FRAME: return "Saving Frame #%d of %d";
    case IDS_BUSY_LOADING: return "Loading...";
    default: return "";
    }
}

std::string StatusTextFormat(int id) {
    char text[256];
    // LoadString returns the number of characters copied, so 0 means the string table gave
    // nothing.
    if (LoadString(AppInstance, (UINT)id, text, sizeof text) > 0) return text;
    return BuiltInText(id);
}

void ShowText(const std::string &text) {
    // Stored first, so that the pointer handed on belongs to a string that outlives this call.
    messageText = text;
    StatusShowText(messageText.c_str());
}

void ShowMessage(int id) { ShowText(StatusTextFormat(id)); }

void ShowFrameMessage(int id, int frame, int count) {
    char text[256];
    // Frame comes before count, as in the texts: 3 and 20 give "Generating Frame #3 of 20".
    std::snprintf(text, sizeof text, StatusTextFormat(id).c_str(), frame, count);
    ShowText(text);
}

void ShowRenderTime() {
    char text[256] = "";
    if (CurrentView) RenderTimeText(CurrentView->RenderTime, text, sizeof text);
    ShowText(text);
}

void SetFirstMenusEnabled(bool enabled) {
    menusDisabled = !enabled;
    StatusEnableMenus(enabled ? 1 : 0);
}

void ShowStopButton(bool show) {
    stopButtonShown = show;
    StatusShowBusyButton(IDC_STATUS_STOP, show ? 1 : 0);
}

void ShowShowButton(bool show) {
    showButtonShown = show;
    StatusShowBusyButton(IDC_STATUS_SHOW, show ? 1 : 0);
}

// An empty progress bar, and no Stop or Show press left from before.
void StartProgress() {
    StatusShowProgress(0.0f);
    // From here on BusyPoll passes its fraction to the progress pane, until an end call clears the
    // flag.
    ProgressShown = 1;
    StopRequested = 0;
    ShowRequested = 0;
}

HWND BeginWithStopButton(int id) {
    ShowStopButton(true);
    return BusyBegin(id);
}

void EndWithStopButton() {
    ShowStopButton(false);
    BusyEnd();
}

// Every pending paint of any window of the program, so that uncovered and
// invalidated windows repaint while the operation runs. Bounded: a paint
// handler that never validates must not hold the operation here.
void DispatchPendingPaints() {
    MSG msg;
    for (int n = 0; n < 256 && PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); n++)
        DispatchMessage(&msg);
}

}  // namespace

void BusyInit(HWND window) {
    // While suppressed, neither the window nor the animation flag changes.
    if (BusySuppressed) return;
    StatusWindow = window;
    AnimGenerating = 0;
}

HWND BusyBegin(int stringId) {
    // Lifts what BusyPreviewBegin set, or the polls of this operation would return at once.
    BusySuppressed = 0;
    SetFirstMenusEnabled(false);
    ShowMessage(stringId);
    StartProgress();
    return StatusWindow;
}

void BusyEnd() {
    ShowText("");
    StatusShowProgress(0.0f);
    ProgressShown = 0;
    SetFirstMenusEnabled(true);
}

// These operations offer Stop but not Show; BusyBeginRender puts up both.
HWND BusyBeginDecompress() { return BeginWithStopButton(IDS_BUSY_DECOMPRESSING); }
HWND BusyBeginLoading() { return BeginWithStopButton(IDS_BUSY_LOADING); }
HWND BusyBeginPreprocess() { return BeginWithStopButton(IDS_BUSY_PREPROCESSING); }
HWND BusyBeginImport() { return BeginWithStopButton(IDS_BUSY_IMPORTING); }
HWND BusyBeginCompressMovie() { return BeginWithStopButton(IDS_BUSY_COMPRESSING); }
void BusyEndDecompress() { EndWithStopButton(); }
void BusyEndLoading() { EndWithStopButton(); }
void BusyEndPreprocess() { EndWithStopButton(); }
void BusyEndImport() { EndWithStopButton(); }
void BusyEndCompressMovie() { EndWithStopButton(); }

HWND BusyBeginRender() {
    // BusyEndRender returns early on the same flag, so a suppressed render touches no part of the
    // display.
    if (BusySuppressed) return nullptr;
    ShowStopButton(true);
    ShowShowButton(true);
    if (!AnimGenerating) {
        BusyBegin(IDS_BUSY_RENDERING);
    } else {
        // StartProgress is called directly here because BusyBegin would replace the frame text
        // with the plain one.
        ShowFrameMessage(IDS_BUSY_GENERATING_FRAME, AnimFrameNumber, AnimFrameCount);
        StartProgress();
    }
    return StatusWindow;
}

void BusyEndRender() {
    if (BusySuppressed) return;
    BusyEnd();
    // Must follow BusyEnd, which empties the message pane.
    if (!AnimGenerating) ShowRenderTime();
    ShowStopButton(false);
    ShowShowButton(false);
    // Moves on once the frame is rendered, which is why BusyAnimSaving subtracts 1: after frame 1
    // the number is 2 and the text says #1.
    AnimFrameNumber += 1;
}

// Paints and status bar messages are dispatched before the flags are read, so a press handled
// during this call already counts. Stop wins over Show and stays set until the next StartProgress,
// so later polls keep returning BusyStop. Show is cleared as it is reported and gives one
// BusyShow.
BusyResult BusyPoll(float fraction) {
    if (BusySuppressed) return BusyContinue;
    if (ProgressShown) StatusShowProgress(fraction);
    DispatchPendingPaints();
    StatusPump();
    if (pollsUntilStop > 0 && --pollsUntilStop == 0) BusyRequestStop();
    if (StopRequested) return BusyStop;
    if (ShowRequested) {
        ShowRequested = 0;
        return BusyShow;
    }
    return BusyContinue;
}

void BusyPreviewBegin() { BusySuppressed = 1; }

void BusyAnimBegin(int frameCount) {
    AnimGenerating = 1;
    BusySuppressed = 0;
    AnimFrameNumber = 1;
    AnimFrameCount = frameCount;
    SetFirstMenusEnabled(false);
}

void BusyAnimSaving() {
    ShowFrameMessage(IDS_BUSY_SAVING_FRAME, AnimFrameNumber - 1, AnimFrameCount);
}

void BusyAnimEnd() {
    // Ending under suppression only lifts it; text, progress and menus stay as they are.
    if (BusySuppressed) {
        BusySuppressed = 0;
        return;
    }
    AnimGenerating = 0;
    ShowRenderTime();
    StatusShowProgress(0.0f);
    ProgressShown = 0;
    SetFirstMenusEnabled(true);
}

void BusyRequestStop() { StopRequested = 1; }
void BusyRequestShow() { ShowRequested = 1; }

const std::string &BusyMessageText() { return messageText; }
bool BusyStopButtonShown() { return stopButtonShown; }
bool BusyShowButtonShown() { return showButtonShown; }
bool BusyMenusDisabled() { return menusDisabled; }

// Sets the variables directly and calls no Status* function, so nothing is redrawn.
void BusyReset() {
    StatusWindow = nullptr;
    StopRequested = ShowRequested = ProgressShown = 0;
    BusySuppressed = AnimGenerating = AnimFrameCount = AnimFrameNumber = 0;
    messageText.clear();
    stopButtonShown = showButtonShown = menusDisabled = false;
    pollsUntilStop = 0;
}

void BusyStopAtPoll(int n) { pollsUntilStop = n > 0 ? n : 0; }
