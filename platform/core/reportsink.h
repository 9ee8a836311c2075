// Where the platform layer's notes for the program's report go: the report (the runtime's
// log) installs itself here once the program has opened it. Without one the notes go
// nowhere (stderr still has what the layer prints).
#pragma once

using ReportSink = void (*)(const char* line);
void SetReportSink(ReportSink sink);
ReportSink GetReportSink();
// One line (CP932) into the report; false when there is none.
bool WriteToReportSink(const char* line);
