// The text that tells how long a render took, as the status bar's message
// pane shows it after a render.
#ifndef TESMAR_CORE_RENDER_TIME_TEXT_H
#define TESMAR_CORE_RENDER_TIME_TEXT_H

#include <cstdint>

// The string table's "Rendered in ..." text for a time in milliseconds,
// empty when the string table has none.
void RenderTimeText(int64_t milliseconds, char *out, int size);

#endif
