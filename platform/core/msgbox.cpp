#include "platform/core/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <mutex>

#include "platform/core/text.h"

namespace {

struct Service {
  std::mutex lock;
  MessageBoxHandler handler;
  std::vector<RecordedMessageBox> recorded;
  std::deque<int> scripted;
  bool echo = true;
};

Service& Svc() {
  static Service* service = new Service;  // kept to the very end: boxes may come late
  return *service;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
  // The buttons of each type in order (MB_CANCELTRYCONTINUE: Cancel, Try Again, Continue).
  static const std::vector<int> buttons[] = {
      {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO}, {IDRETRY, IDCANCEL}, {IDCANCEL, 10, 11},
  };
  const UINT kind = type & MB_TYPEMASK;
  const std::vector<int>& row = kind < std::size(buttons) ? buttons[kind] : buttons[0];
  // The box's default button (MB_DEFBUTTON2 or 3) where the type has it, else the first.
  const size_t index = (type & MB_DEFBUTTON2) ? 1 : ((type & MB_DEFBUTTON3) ? 2 : 0);
  return row[std::min(index, row.size() - 1)];
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Service& s = Svc();
  std::string textCopy = text ? text : "";
  std::string captionCopy = caption ? caption : "";
  MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    handler = s.handler;
  }
  // The handler runs unlocked: a shown box waits for the user and may raise another.
  if (handler) return handler(owner, textCopy.c_str(), captionCopy.c_str(), type);
  return AnswerHeadlessMessageBox(owner, textCopy.c_str(), captionCopy.c_str(), type);
}

int AnswerHeadlessMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Service& s = Svc();
  std::string textCopy = text ? text : "";
  std::string captionCopy = caption ? caption : "";
  int answer;
  bool echo;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.scripted.empty()) {
      answer = s.scripted.front();
      s.scripted.pop_front();
    } else {
      answer = DefaultMessageBoxAnswer(type);
    }
    s.recorded.push_back(RecordedMessageBox{owner, textCopy, captionCopy, type, answer});
    echo = s.echo;
  }
  if (echo) {
    std::string line = "[";
    line += Cp932ToUtf8(captionCopy);
    line += "] ";
    line += Cp932ToUtf8(textCopy);
    line += '\n';
    std::fputs(line.c_str(), stderr);
  }
  return answer;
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
  s.recorded.clear();
  s.scripted.clear();
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  s.scripted.insert(s.scripted.end(), answers.begin(), answers.end());
}

void SetMessageBoxEcho(bool on) {
  Service& s = Svc();
  std::lock_guard<std::mutex> guard(s.lock);
  s.echo = on;
}
