// The Animate menu: which of its commands can be used for a view and its
// key-frame script, and the menu set to match.
#ifndef TESMAR_UI_ANIM_MENU_H
#define TESMAR_UI_ANIM_MENU_H

#include "globals.h"
#include "platform/menus.h"

struct View;

// Whether the Animate command id is usable now for view (none: nothing is).
// While a key frame is edited only Save Edit and Cancel Edit are; else
// Add Key Frame always, Delete Script with a script, Edit Script, Preview
// and Generate Animation with two key frames or more.
bool AnimCommandEnabled(int id, const View *view);

// Enables or greys the Animate items of the menu bar for view.
void AnimMenuUpdate(HMENU bar, const View *view);

// The enabling of a command row of the view window: the rule above for
// CurrentView.
template <int Id> bool AnimEnabled() { return AnimCommandEnabled(Id, CurrentView); }

#endif
