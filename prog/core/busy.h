// Busy and progress calls: the only way a long operation shows progress,
// keeps windows painted and learns of the status bar's Stop and Show buttons.
// Every begin has exactly one matching end on every path out of the operation.
#ifndef TESMAR_CORE_BUSY_H
#define TESMAR_CORE_BUSY_H

#include <string>

#include "platform/win_types.h"

enum BusyResult { BusyContinue = 0, BusyStop = 1, BusyShow = 2 };

// String-table numbers of the status texts.
#define IDS_BUSY_RENDERING 12320
#define IDS_BUSY_COMPRESSING 12321
#define IDS_BUSY_DECOMPRESSING 12322
#define IDS_BUSY_PREPROCESSING 12323
#define IDS_BUSY_IMPORTING 12324
#define IDS_BUSY_GENERATING_FRAME 12325
#define IDS_BUSY_SAVING_FRAME 12326
#define IDS_BUSY_LOADING 12329

extern HWND StatusWindow;
extern int StopRequested;
extern int ShowRequested;
extern int ProgressShown;
extern int BusySuppressed;
extern int AnimGenerating;
extern int AnimFrameCount;
extern int AnimFrameNumber;

void BusyInit(HWND window);

HWND BusyBegin(int stringId);
void BusyEnd();

HWND BusyBeginDecompress();
HWND BusyBeginLoading();
HWND BusyBeginPreprocess();
HWND BusyBeginImport();
HWND BusyBeginCompressMovie();
void BusyEndDecompress();
void BusyEndLoading();
void BusyEndPreprocess();
void BusyEndImport();
void BusyEndCompressMovie();

// An import's busy display for as long as a reader's scope lasts, ended on
// every way out of it.
struct BusyImportScope {
    BusyImportScope() { BusyBeginImport(); }
    ~BusyImportScope() { BusyEndImport(); }
    BusyImportScope(const BusyImportScope &) = delete;
    BusyImportScope &operator=(const BusyImportScope &) = delete;
};

HWND BusyBeginRender();
void BusyEndRender();

BusyResult BusyPoll(float fraction);

void BusyPreviewBegin();
void BusyAnimBegin(int frameCount);
void BusyAnimSaving();
void BusyAnimEnd();

void BusyRequestStop();
void BusyRequestShow();

// What the status bar's message pane and buttons show now; the status bar
// draws from this state.
const std::string &BusyMessageText();
bool BusyStopButtonShown();
bool BusyShowButtonShown();
bool BusyMenusDisabled();

// Back to the start-of-program state, for tests.
void BusyReset();
// For tests: the Nth poll from now (1 = the next) acts as if Stop had been
// pressed just before it; 0 turns this off.
void BusyStopAtPoll(int n);

#endif
