#include "runtime/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/reportsink.h"
#include "platform/core/text.h"
#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"

namespace {

struct LogState {
  std::mutex lock;  // one line at a time when several threads log at once
  std::string reportPath;
  sFileIdentity report;         // the report file this run started; lines go into it only
  bool reportToStderr = false;  // ReportToStandardError: the lines go there, not to reportPath
  bool ecEnabled = false;
  bool ecStarted = false;
  std::string ecPath;
  sFileIdentity ec;
};

// Never destroyed, like the thread registry and the handle table: a worker may still
// log while the program ends.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

// Appends text and CR LF to the log this run started at the path (at its end); a file
// that is gone is not made again, and another file at its name is never written.
int AppendLine(const std::string& path, const sFileIdentity& started, const char* text) {
  if (path.empty()) return 0;
  FILE* f = OpenLogFile(path.c_str(), started);
  if (!f) return 0;
  std::fputs(text, f);
  std::fputs("\r\n", f);
  std::fclose(f);
  return 1;
}

// A report line, to the report file or to standard error; called with the lock held.
int AppendReportLine(const char* text) {
  LogState& s = State();
  if (!s.reportToStderr) return AppendLine(s.reportPath, s.report, text);
  const std::string line = Cp932ToUtf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
  return 1;
}

__attribute__((format(printf, 1, 0))) std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

// The original formatted these lines into a 1024-byte buffer.
__attribute__((format(printf, 1, 0))) std::string Format1024(const char* format, va_list args) {
  char buffer[1024];
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  return buffer;
}

int WriteECLocked(const char* text) {
  LogState& s = State();
  if (!s.ecEnabled) return 0;
  // The first write of a run starts it afresh, a new file in the name's place.
  if (!s.ecStarted) {
    s.ecStarted = true;
    if (!StartLogFile(s.ecPath.c_str(), &s.ec)) return 0;
  }
  return AppendLine(s.ecPath, s.ec, text);
}

}  // namespace

int OpenReportFile(const char* path) {
  if (!path || !*path) return 0;
  sFileIdentity started;
  if (!StartLogFile(path, &started)) return 0;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    State().reportPath = path;
    State().report = started;
    State().reportToStderr = false;
  }
  // The platform layer's notes (the boxes that tell of a fault, display errors) go into it.
  SetReportSink([](const char* line) { WriteReportText(line); });
  return 1;
}

void ReportToStandardError() {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    State().reportPath.clear();
    State().reportToStderr = true;
  }
  // The platform layer's notes reach standard error already (each box is echoed there,
  // display errors are printed): a sink would say each twice.
  SetReportSink(nullptr);
}

int WriteReportText(const char* text) {
  std::lock_guard<std::mutex> guard(State().lock);
  return AppendReportLine(text ? text : "");
}

int WriteReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return WriteReportText(text.c_str());
}

namespace {
// The report line, then the same text to the error-check log; 0 when the report cannot be
// opened (then nothing else happens either). boxEchoed: a box that is echoed to standard
// error follows with the text, which a report there leaves to the box.
int ReportAndEC(const std::string& text, bool boxEchoed = false) {
  std::lock_guard<std::mutex> guard(State().lock);
  if (!(boxEchoed && State().reportToStderr) && !AppendReportLine(text.c_str())) return 0;
  WriteECLocked(text.c_str());
  return 1;
}
}  // namespace

int WriteReportEC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format1024(format, args);
  va_end(args);
  return ReportAndEC(text);
}

int WriteReportErr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format1024(format, args);
  va_end(args);
  const int reported = ReportAndEC(text, MessageBoxEcho());
  // The person is told even where the report cannot take the line (made read-only or
  // removed while the program ran): the box says it. The report has the text already, or
  // cannot take it.
  cMessageBoxReportOff off;
  ErrorBox(text.c_str());
  return reported;
}

void SetECFile(BOOL enable, const char* path) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().ecEnabled = enable != 0;
  State().ecPath = path ? path : "";
}

BOOL IsECEnabled() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().ecEnabled ? TRUE : FALSE;
}

int WriteEC(const char* text) {
  std::lock_guard<std::mutex> guard(State().lock);
  return WriteECLocked(text ? text : "");
}

int WriteECText(const char* text) { return WriteEC(text); }

int WriteECf(const char* format, ...) {
  std::lock_guard<std::mutex> guard(State().lock);
  if (!State().ecEnabled) return 0;
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return WriteECLocked(text.c_str());
}

int WriteECfClose(HWND hwnd, const char* format, ...) {
  int result = 0;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().ecEnabled) {
      va_list args;
      va_start(args, format);
      std::string text = FormatV(format, args);
      va_end(args);
      result = WriteECLocked(text.c_str());
    }
  }
  PostCloseTo(hwnd);
  return result;
}

void ResetLogsForTest() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.reportPath.clear();
  s.reportToStderr = false;
  SetReportSink(nullptr);
  s.ecEnabled = false;
  s.ecStarted = false;
  s.ecPath.clear();
}
