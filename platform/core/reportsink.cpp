/*
 * One atomic callback pointer serves the process; each write loads it once, so the tested sink is
 * the one called.
 */
#include "platform/core/reportsink.h"

#include <atomic>

namespace {

std::atomic<ReportSink> g_sink{nullptr};

}  // namespace

void SetReportSink(ReportSink sink) { g_sink = sink; }

ReportSink GetReportSink() { return g_sink.load(); }

bool WriteToReportSink(const char* line) {
  const ReportSink sink = g_sink.load();
  if (!sink) return false;
  sink(line ? line : "");
  return true;
}
