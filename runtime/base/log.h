// The report log and the error-check log of a program.
//
// Each line is the text followed by CR LF, with no time stamp; the files are never held
// open between writes. Each run starts a log as a new empty file in its name's place, as a
// save writes a file, and adds lines only to that file: one that has other names too (a
// hard link) is never cut or written, nor another file put at its name meanwhile. The error-check log can be switched
// off as a whole (both programs do), and then its writes do nothing.
#pragma once

#include "platform/core/wintypes.h"

#define QM_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Starts the report file afresh (a new empty file at the path) and remembers it; 0 when it
// cannot be made (errno and the last error then tell why).
int OpenReportFile(const char* path);
// For a program whose report file cannot be made (a project on a read-only medium): the
// report's lines go to standard error (as UTF-8) from now on, and everything that needs a
// report (the error boxes of WriteReportErr) goes on as with a file.
void ReportToStandardError();
// Appends the formatted text and a line end to the report; 0 when it cannot be opened.
int WriteReport(const char* format, ...) QM_PRINTF(1, 2);
// Appends a text as it stands (no formatting) to the report.
int WriteReportText(const char* text);
// Formats (at most 1023 bytes), appends to the report and passes the text to WriteEC.
int WriteReportEC(const char* format, ...) QM_PRINTF(1, 2);
// Like WriteReportEC, then shows the text in an error box, also where the report cannot
// take the line (then 0).
int WriteReportErr(const char* format, ...) QM_PRINTF(1, 2);

void SetECFile(BOOL enable, const char* path);
BOOL IsECEnabled();
// Writes the text as it stands to the error-check log (the first write of a run empties it).
int WriteEC(const char* text);
int WriteECText(const char* text);
int WriteECf(const char* format, ...) QM_PRINTF(1, 2);
// WriteECf, then posts WM_CLOSE to the window whether the log is enabled or not.
int WriteECfClose(HWND hwnd, const char* format, ...) QM_PRINTF(2, 3);

// Forgets the report path and the error-check state (for tests).
void ResetLogsForTest();
