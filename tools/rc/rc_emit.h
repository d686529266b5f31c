// Writing checked resources as C++ source: constant tables ending in one
// `const ResourceTable` with external linkage.
#ifndef TESMAR_RC_EMIT_H
#define TESMAR_RC_EMIT_H

#include <string>

#include "rc_model.h"

std::string RcEmit(const RcScript &script, const std::string &tableName);

#endif
