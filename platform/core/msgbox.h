// The one message-box service of the programs.
//
// A host (the window layer) installs a handler that shows the box and returns the
// button pressed. Without a handler (headless runs and tests) each box is recorded,
// written to stderr as UTF-8 so that a person running headless sees it, and answered
// with the next answer a test scripted or, by default, its default button: the first
// of its type (IDOK, IDABORT, IDYES, IDRETRY ...) unless MB_DEFBUTTON2 or 3 names
// another. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;

using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// An empty handler goes back to the headless service.
void SetMessageBoxHandler(MessageBoxHandler handler);

// A box that tells of a fault (an OK button alone, not marked as information) also goes
// into the program's report (reportsink.h) as "caption : text", before it is shown. A
// caller that has put the text into the report itself turns that off for its boxes.
class cMessageBoxReportOff {
 public:
  cMessageBoxReportOff();
  ~cMessageBoxReportOff();
  cMessageBoxReportOff(const cMessageBoxReportOff&) = delete;
  cMessageBoxReportOff& operator=(const cMessageBoxReportOff&) = delete;

 private:
  bool m_bWasOff;
};
bool IsFaultMessageBox(UINT type);

// Once the program's end was asked for (ending.h) no box waits: each is recorded and
// answered at once with the answer that writes nothing (No, else Cancel, else its first
// button): a question whether to save goes on without saving.
int EndingMessageBoxAnswer(UINT type);

// A box a person answers before the program's windows are on the display (the host's own
// simple box); empty: none. The program installs it at start-up; without a display it
// answers as the headless service does.
void SetPersonMessageBox(MessageBoxHandler handler);
MessageBoxHandler GetPersonMessageBox();
// Whether the window layer's windows are on a display a person sees: its boxes then wait
// for the person's answer instead of answering themselves. Off by default (tests, and
// programs before their first window shows).
void SetMessageBoxesOnScreen(bool on);
bool MessageBoxesOnScreen();
// A test scripted an answer that the next box takes.
bool HasScriptedMessageBoxAnswer();
// Records a box a person answered, and echoes it as the headless service does.
void RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int answer);

// The buttons of a box type, in order, with their texts (CP932).
struct MessageBoxButton {
  int id;
  const char* text;
};
std::vector<MessageBoxButton> MessageBoxButtonsOf(UINT type);
// Which of those buttons is the default one (MB_DEFBUTTON2 or 3 where the type has that
// many, else the last; the first without either flag).
size_t DefaultMessageBoxButton(UINT type);

// The headless service itself: records the box, echoes it and returns the scripted or
// default answer. A shown box of the window layer asks it when no one can answer.
int AnswerHeadlessMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The default button of a box type: what a headless box answers unless scripted.
int DefaultMessageBoxAnswer(UINT type);

// Headless: one shown box, texts as given (CP932).
struct RecordedMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};
std::vector<RecordedMessageBox> GetRecordedMessageBoxes();
// Forgets the recorded boxes and any answers still scripted.
void ClearRecordedMessageBoxes();
// Queues answers for the next headless boxes, first in first out.
void ScriptMessageBoxAnswers(const std::vector<int>& answers);
// Whether headless boxes are echoed to stderr (on by default).
void SetMessageBoxEcho(bool on);
bool MessageBoxEcho();
