/*
 * Formats a failed index check into at most 127 characters and reports it before closing the main
 * window.
 */
#include "runtime/base/containers.h"

#include <cstdio>

#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"

void ReportIndexError(const char* kind, int index, int size, int elementSize) {
  char text[128];
  std::snprintf(text, sizeof(text), "err %s[%d] ( %d , %d )", kind, index, size, elementSize);
  WriteEC(text);
  WriteReportText(text);
  CloseMainWindowOnFault();
}
