/*
 * Holds the one condition clipboard, created empty on first use.
 */
#include "editor/data_windows/data_sheet.h"

V<cEdCondition>& CondClipboard() {
  static V<cEdCondition> clipboard;
  return clipboard;
}
