/*
 * Decides who answers a message box and keeps the record of the answers. MessageBoxA first reports
 * a fault box, then takes the first route that applies: the ending answer, the installed handler,
 * the person's box when no answer is scripted, or the headless answer. The ending and headless
 * routes record the box here, while a handler's answer is returned without that. All threads share
 * one Service behind its lock; only the switch that turns reporting off is kept per thread.
 */
#include "platform/core/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/core/ending.h"
#include "platform/core/reportsink.h"
#include "platform/core/text.h"

namespace {

// Per thread, so that a caller silencing its own boxes does not hide faults raised on other
// threads.
thread_local bool t_reportOff = false;

// The report's line of a box: its caption and its text on one line.
void ReportFaultBox(const std::string& text, const std::string& caption) {
  std::string line = caption.empty() ? "エラー" : caption;
  line += " : ";
  // Each line-break byte becomes a space, so "\r\n" leaves two. Going byte by byte is sound for
  // CP932, whose second bytes are never CR or LF.
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  WriteToReportSink(line.c_str());
}

// The lock guards all the other fields. It is not recursive, so it must be released before calling
// a handler or RecordMessageBox, which takes it again.
struct Service {
  std::mutex lock;
  MessageBoxHandler handler;
  MessageBoxHandler person;
  bool onScreen = false;
  std::vector<RecordedMessageBox> recorded;
  std::deque<int> scripted;
  bool echo = true;
};

Service& Svc() {
  static Service* service = new Service;  // kept to the very end: boxes may come late
  return *service;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) { return MessageBoxButtonsOf(type)[DefaultMessageBoxButton(type)].id; }

size_t DefaultMessageBoxButton(UINT type) {
  // The index is cut to the last button: MB_YESNO with MB_DEFBUTTON3 asks for index 2, but has two
  // buttons, so it gets index 1, IDNO.
  const size_t index = (type & MB_DEFBUTTON2) ? 1 : ((type & MB_DEFBUTTON3) ? 2 : 0);
  return std::min(index, MessageBoxButtonsOf(type).size() - 1);
}

// Remembers the earlier state instead of assuming it was on, so an inner object that ends leaves
// reporting off for the outer one.
cMessageBoxReportOff::cMessageBoxReportOff() : m_bWasOff(t_reportOff) { t_reportOff = true; }

cMessageBoxReportOff::~cMessageBoxReportOff() { t_reportOff = m_bWasOff; }

// A plain OK box without any icon counts as a fault too; only the information icon exempts it.
bool IsFaultMessageBox(UINT type) { return (type & MB_TYPEMASK) == MB_OK && (type & 0xF0) != MB_ICONINFORMATION; }

int EndingMessageBoxAnswer(UINT type) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtonsOf(type);
  // The wanted answers form the outer loop, so No wins over Cancel whatever the button order:
  // MB_YESNOCANCEL gives IDNO, MB_OKCANCEL gives IDCANCEL, and MB_ABORTRETRYIGNORE, having
  // neither, falls through to IDABORT.
  for (int wanted : {IDNO, IDCANCEL}) {
    for (const MessageBoxButton& b : buttons) {
      if (b.id == wanted) return wanted;
    }
  }
  return buttons.front().id;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Service& s = Svc();
  // A null text or caption becomes an empty string, so handlers never receive null.
  std::string textCopy = text ? text : "";
  std::string captionCopy = caption ? caption : "";
  if (IsFaultMessageBox(type) && !t_reportOff) ReportFaultBox(textCopy, captionCopy);
  if (ProgramEndRequested()) {
    // The program is ending: nobody is asked any more.
    const int answer = EndingMessageBoxAnswer(type);
    RecordMessageBox(owner, textCopy.c_str(), captionCopy.c_str(), type, answer);
    return answer;
  }
  MessageBoxHandler handler;
  MessageBoxHandler person;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    handler = s.handler;
    // Left empty while an answer is scripted, so the call falls through to the headless route that
    // consumes it. An installed handler still comes before any script.
    if (s.scripted.empty()) person = s.person;
  }
  // The handler runs unlocked: a shown box waits for the user and may raise another.
  if (handler) return handler(owner, textCopy.c_str(), captionCopy.c_str(), type);
  if (person) return person(owner, textCopy.c_str(), captionCopy.c_str(), type);
  return AnswerHeadlessMessageBox(owner, textCopy.c_str(), captionCopy.c_str(), type);
}

void SetPersonMessageBox(MessageBoxHandler handler) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  s.person = std::move(handler);
}

MessageBoxHandler GetPersonMessageBox() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  // Returns a copy, which the caller can run without the lock even after another thread has
  // replaced the handler.
  return s.person;
}

void SetMessageBoxesOnScreen(bool on) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  // Only stored here: the choice of route in MessageBoxA does not depend on it.
  s.onScreen = on;
}

bool MessageBoxesOnScreen() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.onScreen;
}

bool HasScriptedMessageBoxAnswer() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  return !s.scripted.empty();
}

// The order matters, since default buttons are chosen by index and the ending answer falls back to
// the first. The list is never empty, which both rely on: an unknown type gets a single OK.
std::vector<MessageBoxButton> MessageBoxButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "中止(&A)"}, {IDRETRY, "再試行(&R)"}, {IDIGNORE, "無視(&I)"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}, {IDCANCEL, "キャンセル"}};
    case MB_YESNO:
      return {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "再試行(&R)"}, {IDCANCEL, "キャンセル"}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "キャンセル"}, {10, "再実行(&T)"}, {11, "続行(&C)"}};
    default:
      return {{IDOK, "OK"}};
  }
}

int AnswerHeadlessMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Service& s = Svc();
  std::string textCopy = text ? text : "";
  std::string captionCopy = caption ? caption : "";
  int answer;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.scripted.empty()) {
      // Taken as it is, without checking that the box has a button with this id.
      answer = s.scripted.front();
      s.scripted.pop_front();
    } else {
      answer = DefaultMessageBoxAnswer(type);
    }
  }
  // Called after the guard's scope has closed, because recording locks the same mutex.
  RecordMessageBox(owner, textCopy.c_str(), captionCopy.c_str(), type, answer);
  return answer;
}

void RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int answer) {
  Service& s = Svc();
  std::string textCopy = text ? text : "";
  std::string captionCopy = caption ? caption : "";
  bool echo;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.recorded.push_back(RecordedMessageBox{owner, textCopy, captionCopy, type, answer});
    // Copied under the lock so that the conversion and the write to stderr hold up no other
    // thread.
    echo = s.echo;
  }
  if (echo) {
    std::string line = "[";
    line += Cp932ToUtf8(captionCopy);
    line += "] ";
    line += Cp932ToUtf8(textCopy);
    line += '\n';
    // The whole line goes out in one call, so boxes echoed from several threads do not mix within
    // a line.
    std::fputs(line.c_str(), stderr);
  }
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  s.handler = std::move(handler);
}

std::vector<RecordedMessageBox> GetRecordedMessageBoxes() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.recorded;
}

void ClearRecordedMessageBoxes() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  // The handlers, the echo setting and the on-screen flag stay as they were.
  s.recorded.clear();
  s.scripted.clear();
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  // Added behind what is still queued, so answers left from an earlier call are used first.
  s.scripted.insert(s.scripted.end(), answers.begin(), answers.end());
}

void SetMessageBoxEcho(bool on) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  s.echo = on;
}

bool MessageBoxEcho() {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.echo;
}
