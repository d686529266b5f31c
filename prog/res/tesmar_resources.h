// The program's compiled resources (tesmar.rc); start-up installs them with
// ResourcesInstall(&TesmarResourceTable).
#ifndef TESMAR_RES_TESMAR_RESOURCES_H
#define TESMAR_RES_TESMAR_RESOURCES_H

#include "platform/resource_tables.h"

extern const ResourceTable TesmarResourceTable;

#endif
