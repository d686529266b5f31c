// Heap copies of texts. Every text a record owns is made here, so that an
// empty text is always stored as none.
#ifndef TESMAR_CORE_STR_DUP_H
#define TESMAR_CORE_STR_DUP_H

// A malloc'd copy of s (free it with free()); null for a null or empty s and
// when memory runs out, which callers treat like an empty text.
char *StrDup(const char *s);

#endif
