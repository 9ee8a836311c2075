/*
 * Checks what MessageBoxA does with no one to press a button. Without a handler each call is
 * recorded and answered from the scripted answers, or with the box's default button once these run
 * out. An installed handler takes over both the showing and the answer, and nothing is recorded.
 * Handler, records and echo are shared by the whole process, so each test holds a Headless to
 * start from a known state.
 */
#include "platform/core/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Clears the handler, the records and the echo on entry, but on exit leaves the handler as it is:
// a test that installs one has to remove it before the locals it captures go away.
struct Headless {
  Headless() {
    SetMessageBoxHandler(nullptr);
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(false);
  }
  ~Headless() {
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(true);
  }
};

TEST(MessageBox, HeadlessAnswersTheDefaultButtonOfEachType) {
  Headless h;
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // a button the box does not have: the first
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  // The type goes into the failure message because the rows have no names. MB_YESNO |
  // MB_DEFBUTTON2, for one, picks the second of Yes and No, hence IDNO.
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
  EXPECT_EQ(GetRecordedMessageBoxes().size(), std::size(cases));
}

TEST(MessageBox, RecordsEachBoxAndAnswersWhatWasScripted) {
  Headless h;
  // Never used as a window, only compared with the recorded owner.
  HWND owner = reinterpret_cast<HWND>(0x10);
  ScriptMessageBoxAnswers({IDNO, IDCANCEL});
  EXPECT_EQ(MessageBoxA(owner, "保存しますか？", "確認", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "100%s", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, "x", MB_YESNO), IDYES);  // script used up
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "保存しますか？");  // CP932 bytes, kept as given
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].type, MB_YESNO);
  EXPECT_EQ(boxes[0].answer, IDNO);
  EXPECT_EQ(boxes[1].text, "100%s");
  EXPECT_EQ(boxes[1].caption, "");
  EXPECT_EQ(boxes[2].text, "");
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST(MessageBox, AnInstalledHandlerShowsTheBoxInstead) {
  Headless h;
  std::string seen;
  SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    seen = text;
    return IDRETRY;
  });
  // IDRETRY is no button of an MB_OK box, so this answer can only have come from the handler.
  EXPECT_EQ(MessageBoxA(nullptr, "hello", "c", MB_OK), IDRETRY);
  EXPECT_EQ(seen, "hello");
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(MessageBoxA(nullptr, "again", "c", MB_OK), IDOK);
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
}

}  // namespace
