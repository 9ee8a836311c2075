// The list editor over strings that the bitmap conversion tool keeps its file paths in:
// besides the list editor's own commands, paths are added one by one or by the vector,
// optionally only when no equal path is listed yet, and the whole list is cleared. Two
// paths are equal when their bytes are (letter case counts).
#pragma once

#include "controls/list.h"
#include "runtime/base/cstr.h"

// Whether an element of the vector equals the text.
bool Contains(const V<cStr>& vector, const cStr& text);
// Appends the text unless the vector contains it; whether it appended.
bool AddUnique(V<cStr>& vector, const cStr& text);
// AddUnique of every element of from, in order; whether at least one was appended.
bool AddAllUnique(V<cStr>& vector, const V<cStr>& from);
// Appends every element of from, in order.
void AddAll(V<cStr>& vector, const V<cStr>& from);

class cCtrlStrList : public cCtrlList<cStr> {
 public:
  // Adds to the working vector (unique: only a path not listed yet), then brings the
  // list up to date. Nothing happens before the list is attached.
  void AddItem(const cStr& path, int unique);
  void AddItem(const V<cStr>& paths, int unique);
  // The working vector keeps only the records hidden before the first shown row.
  void ClearAll();

 private:
  // The list box's selection, then the rows and the selection shown again.
  void Refresh();
};

struct cCtrlStrListItem : cCtrlStrList {
  LISTBIND<cStr> bind;
};
