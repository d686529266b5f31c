// The shared keyword table: every word of the program's text files, found
// whatever its case, hashed into a fixed number of buckets.
#ifndef TESMAR_SCENE_KEYWORD_TABLE_H
#define TESMAR_SCENE_KEYWORD_TABLE_H

#include "keyword.h"

#define KEYWORD_COUNT 127
#define KEYWORD_BUCKETS 101

// Clears TokenAtEnd for a new read; the first call also builds the buckets.
// Every reader calls it before its first token.
void KeywordTableInit();

// The bucket 0..KEYWORD_BUCKETS-1 of a word, taken as it stands (callers
// upper-case it first).
int KeywordHash(const char *word);

// Upper-cases word in place and returns its table entry, or null when the
// word is not a keyword. Builds the table if no read has done so yet.
KeywordEntry *KeywordLookup(char *word);

#endif
