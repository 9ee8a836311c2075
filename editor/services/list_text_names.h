// Helpers that the row-text builders share: appending formatted text and checked name
// lookups in string tables and record lists.
#pragma once

#include "editor/services/list_text.h"

// printf onto the end of the text.
void AppendF(cStr* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Entry i of a string table of count entries; kMissingName outside it.
const char* TableName(const cStr* table, int count, int i);
// Names of the character and system status tables; kMissingName outside them.
const char* CharaStatusName(int status);
const char* SystemStatusName(int status);
// Name of the object choice of the source's object list.
const char* ObjectName(const cListTextSource& src, int object);
// Name of variable number of the common (scope 0) or stage (scope 1) variables.
const char* VarName(const cListTextSource& src, int scope, int number);
// Appends " 「<number in three digits> <variable's name>」" and the tail.
void AppendVar(cStr* text, const cListTextSource& src, int scope, int number, const char* tail);

// The name of record i of the list; the given text when the list or the record is
// missing.
template <class T>
const char* RecordName(const V<T>* list, int i, const char* missing) {
  if (!list || i < 0 || i >= list->Size()) return missing;
  return (*list)[static_cast<size_t>(i)].m_strName.c_str();
}
