/*
 * Releases a template's name and nulls the pointer, so a repeated call frees nothing.
 */
#include "scene/template_name.h"

#include <cstdlib>

#include "import_template.h"

void ImportTemplateFreeName(ImportTemplate *t) {
    if (!t) return;
    std::free(t->Name);
    t->Name = nullptr;
}
