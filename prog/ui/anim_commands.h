// The Animate menu's commands, run by the view window's command table on
// CurrentView and the window the command reached.
#ifndef TESMAR_UI_ANIM_COMMANDS_H
#define TESMAR_UI_ANIM_COMMANDS_H

#include "platform/user.h"

struct View;

void AddKeyFrameCommand(HWND window, View *view, int id);
void EditScriptCommand(HWND window, View *view, int id);
void GenerateAnimationCommand(HWND window, View *view, int id);
void PreviewAnimationCommand(HWND window, View *view, int id);
// Save Edit and Cancel Edit.
void KeyFrameEditEndCommand(HWND window, View *view, int id);
void DeleteScriptCommand(HWND window, View *view, int id);

#endif
