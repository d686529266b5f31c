// The part of the import template record that its owners free.
#ifndef TESMAR_SCENE_TEMPLATE_NAME_H
#define TESMAR_SCENE_TEMPLATE_NAME_H

struct ImportTemplate;

// Frees the template's Name (not the record) and leaves none in its place.
void ImportTemplateFreeName(ImportTemplate *t);

#endif
