#include "controls/edit.h"

#include <gtest/gtest.h>

#include "controls/editval.h"
#include "page_fixture.h"

namespace {

// Value edits of five types: int with an up-down (10, 11), unsigned char (12), double
// with step 0.05 (13), char with minimum 1 (15), a signed 8-bit count of 1..127 (16).
class ValueEdits : public ::testing::Test {
 protected:
  int nInt = 0;
  unsigned char nByte = 0;
  double dValue = 0;
  char nChar = 1;
  int8_t nCount = 1;
  V<cCtrlEditValItem<int>> ints{1};
  V<cCtrlEditValItem<unsigned char>> bytes{1};
  V<cCtrlEditValItem<double>> doubles{1};
  V<cCtrlEditValItem<char>> chars{1};
  V<cCtrlEditValItem<int8_t>> counts{1};
  cTestPage page;

  void SetUp() override {
    ints[0].bind.Set(10, &nInt, -100, 2147483647, 11, 5);
    bytes[0].bind.Set(12, &nByte, 0, 255, 0, 1);
    doubles[0].bind.Set(13, &dValue, -10.0, 10.0, 0, 0.05);
    chars[0].bind.Set(15, &nChar, 1, 50, 0, 1);
    counts[0].bind.Set(16, &nCount, 1, 127, 0, 1);
    page.attach = [this](cTestPage& p) {
      AttachItems(&p, ints);
      AttachItems(&p, bytes);
      AttachItems(&p, doubles);
      AttachItems(&p, chars);
      AttachItems(&p, counts);
    };
    ASSERT_TRUE(page.Open());
  }
  void Clear(int id) { SetDlgItemTextA(page.m_hWnd, id, ""); }
};

TEST_F(ValueEdits, TypingIsFilteredCleanedAndClamped) {
  struct Case {
    int id;
    const char* typed;
    const char* shown;
    double read;
  };
  const Case cases[] = {
      {10, "-", "-", 0},                                                 // a lone minus sign stays and reads 0
      {10, "-0", "-0", 0},                                               // minus zero
      {10, "-05", "-5", -5},                                             //
      {10, "12a3", "123", 123},                                          // a letter never arrives
      {10, "1.5", "15", 15},                                             // the point passes, then cleaning drops it
      {10, "999999999999999999999999999999", "2147483647", 2147483647},  // 30 digits saturate
      {10, "-999", "-100", -100},                                        // below the minimum: the minimum shows
      {12, "300", "255", 255},                                           // the byte's largest value
      {12, "-3", "0", 0},                                                // an unsigned type has no negatives
      {13, "1.25", "1.25", 1.25},                                        // kept as typed while it fits
      {13, "12", "10.00", 10},                                           // past the maximum: the maximum, formatted
      {13, "-.5x", "-.5", -0.5},                                         // cleaned, and kept as typed
      {15, "0", "1", 1},                                                 // below the minimum
      {16, "128", "127", 127},                                           // past the type: its largest, not wrapped
      {16, "300", "127", 127},                                           //
  };
  for (const Case& c : cases) {
    Clear(c.id);
    page.Type(c.id, c.typed);
    EXPECT_EQ(page.Text(c.id), c.shown) << c.typed;
    page.CtrlToData();
    double read = c.id == 10 ? nInt : c.id == 12 ? nByte : c.id == 13 ? dValue : c.id == 15 ? nChar : nCount;
    EXPECT_DOUBLE_EQ(read, c.read) << c.typed;
  }
}

TEST_F(ValueEdits, DecimalsFollowTheStep) {
  SetDlgItemTextA(page.m_hWnd, 13, "1.234");
  EXPECT_DOUBLE_EQ(doubles[0].ReadText(), 1.23);
  doubles[0].SetValue(1.234);
  EXPECT_EQ(page.Text(13), "1.23");
  doubles[0].SetValue(99);  // clamped to the maximum
  EXPECT_EQ(page.Text(13), "10.00");
}

TEST_F(ValueEdits, LeavingTheEditSettlesItsText) {
  // Emptied with minimum 1: reads 1, and shows 1 once the focus leaves.
  Clear(15);
  page.CtrlToData();
  EXPECT_EQ(nChar, 1);
  EXPECT_EQ(page.Text(15), "");
  page.Command(15, EN_KILLFOCUS);
  EXPECT_EQ(page.Text(15), "1");
  // An emptied edit with minimum below 1 settles on 0.
  Clear(10);
  page.Command(10, EN_KILLFOCUS);
  EXPECT_EQ(page.Text(10), "0");
  // A lone minus sign stays.
  Clear(10);
  page.Type(10, "-");
  page.Command(10, EN_KILLFOCUS);
  EXPECT_EQ(page.Text(10), "-");
  EXPECT_EQ(ints[0].ReadText(), 0);
}

// Typed by a person into the focused edit, a number below the minimum stays as typed (its
// first digits on the way to one in range), stands for the minimum when stored and shows
// the minimum once the focus leaves; past the maximum it is cut at once.
TEST_F(ValueEdits, ANumberBelowTheMinimumStaysAsTypedUntilTheFocusLeaves) {
  ints[0].SetRange(15, 150);
  doubles[0].SetRange(5.5, 10.0);
  struct Case {
    int id;
    const char* typed;
    const char* shown;  // while the edit has the focus
    double stored;
    const char* left;  // once the focus left
  };
  const Case cases[] = {
      {10, "15", "15", 15, "15"},          // the minimum's own digits
      {10, "20", "20", 20, "20"},          //
      {10, "1", "1", 15, "15"},            // stopped short of the minimum
      {10, "0", "0", 15, "15"},            //
      {10, "155", "150", 150, "150"},      // past the maximum: cut at once
      {13, "5.75", "5.75", 5.75, "5.75"},  // the decimal's first digit is below its minimum
      {13, "5", "5", 5.5, "5.50"},         //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetFocus(page.Item(c.id));
    Clear(c.id);
    page.Type(c.id, c.typed);
    EXPECT_EQ(page.Text(c.id), c.shown);
    page.CtrlToData();
    EXPECT_DOUBLE_EQ(c.id == 10 ? nInt : dValue, c.stored);
    SetFocus(page.Item(12));
    EXPECT_EQ(page.Text(c.id), c.left);
    page.CtrlToData();
    EXPECT_DOUBLE_EQ(c.id == 10 ? nInt : dValue, c.stored);
  }
}

TEST_F(ValueEdits, FullWidthDigitsBecomeAscii) {
  Clear(10);
  page.Type(10, "１２");
  EXPECT_EQ(page.Text(10), "12");
  page.Type(10, "Ａ３");  // a full-width letter is dropped
  EXPECT_EQ(page.Text(10), "123");
  EXPECT_EQ(FullWidthToAscii("－１ａ．９x", 100), "-1.9");
  // A composition message with a result is swallowed (this input method commits its
  // text as characters, so the result string is empty here).
  Clear(10);
  EXPECT_EQ(SendMessageA(page.Item(10), WM_IME_COMPOSITION, 0, GCS_RESULTSTR), 0);
  EXPECT_EQ(page.Text(10), "");
}

TEST_F(ValueEdits, UpDownStepsAndClamps) {
  HWND spin = page.Item(11);
  EXPECT_EQ(GetWindowLongPtrA(spin, GWL_STYLE) & UDS_SETBUDDYINT, 0);
  EXPECT_EQ(GetWindowLongPtrA(page.Item(10), GWL_STYLE) & ES_NUMBER, 0);
  EXPECT_EQ(ints[0].m_Spin.m_bNegative, 1);  // minimum -100
  SetDlgItemTextA(page.m_hWnd, 10, "7");
  NMUPDOWN up{{spin, 11, UDN_DELTAPOS}, 7, 1};
  SendMessageA(page.m_hWnd, WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&up));
  EXPECT_EQ(page.Text(10), "12");
  EXPECT_EQ(nInt, 0);  // the field changes only with CtrlToData
  NMUPDOWN down{{spin, 11, UDN_DELTAPOS}, 7, -1000};
  SendMessageA(page.m_hWnd, WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&down));
  EXPECT_EQ(page.Text(10), "-100");
  // Far past the type's end the step saturates instead of wrapping.
  SetDlgItemTextA(page.m_hWnd, 10, "2147483640");
  NMUPDOWN far{{spin, 11, UDN_DELTAPOS}, 0, 1000};
  SendMessageA(page.m_hWnd, WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&far));
  EXPECT_EQ(page.Text(10), "2147483647");
  // Disabling the edit disables its up-down control.
  ints[0].Enable(0);
  EXPECT_FALSE(IsWindowEnabled(spin));
}

TEST(TextEdit, BindingLimits) {
  EDITBIND bind;
  cStr s;
  bind.Set(14, &s, 20, 1);
  EXPECT_EQ(bind.nMaxLength, 21);
  EXPECT_EQ(bind.nLineWidth, 20);
  EXPECT_EQ(bind.nMaxLines, 1);
  EXPECT_EQ(bind.bDoubleWidth, 1);
  bind.Set(14, &s, 20, 0);
  EXPECT_EQ(bind.nLineWidth, 0);
}

// The name entry's edit: one line of three characters, full-width ones allowed.
TEST(TextEdit, OneLineOfThreeCharacters) {
  cStr name = "ab";
  V<cCtrlEditItem> edits(1);
  edits[0].bind.Set(16, &name, 3, 1);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, edits); };
  ASSERT_TRUE(page.Open());
  EXPECT_EQ(edits[0].ReadLimit(), 7);
  EXPECT_EQ(page.Text(16), "ab");
  page.Type(16, "c");
  EXPECT_EQ(page.Text(16), "abc");
  page.Type(16, "d");  // a fourth character would need a second line: refused
  EXPECT_EQ(page.Text(16), "abc");
  SetDlgItemTextA(page.m_hWnd, 16, "");
  page.Type(16, "あいう");
  EXPECT_EQ(page.Text(16), "あいう");
  page.CtrlToData();
  EXPECT_STREQ(name.c_str(), "あいう");
  // A longer text given to the window is read back within the byte limit, never
  // splitting a double-byte character.
  SendMessageA(page.Item(16), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("aあいう"));
  edits[0].CtrlToData();
  EXPECT_STREQ(name.c_str(), "aあい");
  name = "xyz";
  page.DataToCtrl();
  EXPECT_EQ(page.Text(16), "xyz");
}

TEST(TextEdit, WrapsLongLinesAndRefusesExtraLines) {
  cStr text = "0123456789\r\nab";
  V<cCtrlEditItem> edits(1);
  edits[0].bind.nId = 14;
  edits[0].bind.lpStr = &text;
  edits[0].bind.nLineWidth = 10;
  edits[0].bind.nMaxLines = 3;
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, edits); };
  ASSERT_TRUE(page.Open());
  // An eleventh character on the first line starts the next line, joined with it.
  SendMessageA(page.Item(14), EM_SETSEL, 10, 10);
  SendMessageA(page.Item(14), WM_CHAR, 'X', 1);
  EXPECT_EQ(page.Text(14), "0123456789\r\nXab");
  // A third line is allowed, a fourth is refused.
  int end = GetWindowTextLengthA(page.Item(14));
  SendMessageA(page.Item(14), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageA(page.Item(14), WM_CHAR, '\r', 1);
  page.Type(14, "z");
  EXPECT_EQ(page.Text(14), "0123456789\r\nXab\r\nz");
  end = GetWindowTextLengthA(page.Item(14));
  SendMessageA(page.Item(14), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageA(page.Item(14), WM_CHAR, '\r', 1);
  EXPECT_EQ(page.Text(14), "0123456789\r\nXab\r\nz");
}

TEST(TextEdit, BackspaceMayNotJoinIntoATooLongLine) {
  cStr text = "0123456789\r\nab\r\n01234\r\ncd";
  V<cCtrlEditItem> edits(1);
  edits[0].bind.nId = 14;
  edits[0].bind.lpStr = &text;
  edits[0].bind.nLineWidth = 10;
  edits[0].bind.nMaxLines = 5;
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, edits); };
  ASSERT_TRUE(page.Open());
  HWND edit = page.Item(14);
  UiResetInput();
  UiInjectKey(edit, VK_BACK, true);
  // The first line is full: removing the break after it is refused.
  SendMessageA(edit, EM_SETSEL, 12, 12);
  SendMessageA(edit, WM_CHAR, 8, 1);
  EXPECT_EQ(page.Text(14), "0123456789\r\nab\r\n01234\r\ncd");
  // A short line takes the next one in.
  SendMessageA(edit, EM_SETSEL, 23, 23);
  SendMessageA(edit, WM_CHAR, 8, 1);
  EXPECT_EQ(page.Text(14), "0123456789\r\nab\r\n01234cd");
  UiResetInput();
}

// The limits as a table: one key at a caret in a bound text, and the text that stays.
TEST(TextEdit, LimitsTableOfCases) {
  struct Case {
    const char* what;
    int width, lines, maxLength, counting;
    const char* text;
    int caret;  // in bytes
    char key;   // a character, '\r' for Enter, '\b' for Backspace
    const char* expected;
  } const cases[] = {
      {"an eleventh character starts the next line", 10, 3, 0, 0, "0123456789\r\nab", 10, 'X', "0123456789\r\nXab"},
      {"a third line is allowed", 10, 3, 0, 0, "a\r\nb", 4, '\r', "a\r\nb\r\n"},
      {"a fourth line is refused", 10, 3, 0, 0, "a\r\nb\r\nc", 7, '\r', "a\r\nb\r\nc"},
      {"wrapping past the last line is refused", 10, 1, 0, 0, "0123456789", 10, 'X', "0123456789"},
      {"Backspace may not join onto a full line", 10, 5, 0, 0, "0123456789\r\nab", 12, '\b', "0123456789\r\nab"},
      {"Backspace joins onto a short line", 10, 5, 0, 0, "01234\r\ncd", 7, '\b', "01234cd"},
      {"counting characters, five full-width ones take a sixth", 10, 1, 0, 1, "あああああ", 10, 'x', "あああああx"},
      {"counting bytes, five full-width ones fill the line", 10, 2, 0, 0, "あああああ", 10, 'x', "あああああ\r\nx"},
      {"counting characters, ten full-width ones fill the line", 10, 1, 0, 1, "ああああああああああ", 20, 'x',
       "ああああああああああ"},
      {"the length limit keeps the text within its bytes", 0, 0, 5, 0, "abcd", 4, 'e', "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStr text = c.text;
    V<cCtrlEditItem> edits(1);
    edits[0].bind.nId = 14;
    edits[0].bind.lpStr = &text;
    edits[0].bind.nLineWidth = c.width;
    edits[0].bind.nMaxLines = c.lines;
    edits[0].bind.nMaxLength = c.maxLength;
    edits[0].bind.bDoubleWidth = c.counting;
    cTestPage page;
    page.attach = [&](cTestPage& p) { AttachItems(&p, edits); };
    ASSERT_TRUE(page.Open());
    HWND edit = page.Item(14);
    ASSERT_EQ(page.Text(14), c.text);
    UiResetInput();
    if (c.key == '\b') UiInjectKey(edit, VK_BACK, true);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
    SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c.key == '\b' ? 8 : c.key), 1);
    UiResetInput();
    EXPECT_EQ(page.Text(14), c.expected);
    page.CtrlToData();
    EXPECT_STREQ(text.c_str(), c.expected);
  }
}

}  // namespace
