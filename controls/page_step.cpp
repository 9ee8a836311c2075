/*
 * Steps an index within a range and writes its label. An overshoot lands on the opposite end, not
 * a remainder: 4 plus 3 within 1 to 5 gives 1.
 */
#include "controls/page_step.h"

int StepWrap(int* index, int step, int first, int last) {
  if (last < first) return *index;  // nothing to step through
  int n = *index + step;
  if (n < first) {
    n = last;
  } else if (n > last) {
    n = first;
  }
  *index = n;
  return n;
}

void SetNoText(HWND label, int index) {
  if (!label) return;
  cStr text;
  text.Format("No.%d", index);
  SetWindowTextA(label, text.c_str());
}
