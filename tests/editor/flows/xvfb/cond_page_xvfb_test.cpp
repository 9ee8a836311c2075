// The condition dialog and a condition page on a real X display (a private Xvfb), driven
// with real X input events (XTest) as a person's mouse sends them, at 100 % and 200 %: a
// click on a kind button opens its page, clicks on the value's up-down control and on OK
// store the value into the new condition; an existing condition's page opens at once. The
// key condition dialog's up-down, "1～∞" and OK, and the command dialog's kind buttons with
// the pages they open, the same way: a charge movement's speed, a sword's type picked from
// its combo box with the mouse (the time edit shows the type's time), a block summon's
// check box and count, a status operation's constant and check box, an item picked from
// the palette's entries, on the graphic page a combo box's item chosen with the keyboard,
// a number typed and the preview showing the chosen picture, a message's two lines typed
// with Enter between them, a music picked and tried with "再生", the page closed by its
// window's close box, which stops the music, and a code typed and stored. Skipped when
// Xvfb cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/list.h"
#include "data/global/globals.h"
#include "editor/flows/cmd_edit.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/flows/keycond_dlg.h"
#include "editor/pages/cond_list.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/list_text.h"
#include "editor/services/music_test.h"
#include "editor/services/stage_editor.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/dialog_hands.h"
#include "support/recorded_music.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"
#include "tests/editor/flows/cond_host.h"
#include "tests/editor/flows/open_from_list.h"
#include "tests/platform/ui/sdl/x11_input.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "support/xtest_input.h"

// SDL's X client libraries keep allocations for the life of the process (see the
// dialog test on Xvfb).
extern "C" int __lsan_is_turned_off() { return 1; }

extern const UiResourceModule g_resFlowsTest;
extern const UiResourceModule g_resEditor;

namespace {

// What the modal loops show the person: each dialog's window and the screen rectangles of
// the controls the person aims at, by template id.
struct Shown {
  HWND window = nullptr;
  std::map<WORD, RECT> targets;
};
std::mutex g_mutex;
std::map<WORD, Shown> g_shown;
std::vector<WORD> g_order;

const std::map<WORD, std::vector<WORD>> kTargets = {
    {IDD_COND_EDIT, {IDC_COND_KIND_CHARA_VAR}},
    {IDD_COND_CHARA_VAR, {IDC_COND_VALUE_SPIN, 1000}},
    {IDD_KEY_COND, {IDC_KEY_PRESS_MIN_SPIN, IDC_KEY_PRESS_OPEN, 1000}},
    {IDD_CMD_EDIT,
     {IDC_CMD_KIND_5, IDC_CMD_KIND_12, IDC_CMD_KIND_13, IDC_CMD_KIND_19, IDC_CMD_KIND_22, IDC_CMD_KIND_24,
      IDC_CMD_KIND_25, IDC_CMD_KIND_35, IDC_CMD_KIND_36}},
    {IDD_CMD_CHANGE_STATUS, {IDC_SENT_CONST_SPIN, IDC_STAT_INVINCIBLE, 1000}},
    {IDD_CMD_GET_ITEM, {IDC_STAT_ITEM, 1000}},
    {IDD_CMD_CHARGE_MOVE, {1119, 1000}},
    {IDD_CMD_SWORD, {IDC_ACT_SWORD_TYPE, 1000}},
    {IDD_CMD_SUMMON_BLOCK, {IDC_SUMMON_FAIL_ON_HERO, IDC_SPAWN_COUNT_SPIN, 1000}},
    {IDD_CMD_CHANGE_GRAPHIC, {IDC_FX_GRAPHIC_SRC, IDC_FX_GRAPHIC, IDC_FX_PREVIEW, 1000}},
    {IDD_CMD_MESSAGE, {IDC_FLOW_MSG_TEXT, 1000}},
    {IDD_CMD_PLAY_BGM, {IDC_MEDIA_BGM, IDC_MEDIA_BGM_PLAY}},
    {IDD_CMD_RUN_CODE, {IDC_MEDIA_CODE, 1000}},
};

bool Publish(UiModalLoop& loop) {
  if (loop.kind != UiModalKind::Dialog) return false;
  Shown shown;
  shown.window = loop.window;
  auto wanted = kTargets.find(loop.templateId);
  if (wanted != kTargets.end()) {
    for (WORD id : wanted->second) {
      RECT r{};
      GetWindowRect(GetDlgItem(loop.window, id), &r);
      shown.targets[id] = r;
    }
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shown[loop.templateId] = shown;
  g_order.push_back(loop.templateId);
  return true;  // the dialog stays: the person's real clicks end it
}

// The person: waits for the dialog, until its window is the one on top at the target, and
// clicks there. The window of a dialog that closed can still stand there for a moment
// after the next one opened (the display has not taken it down yet): the person waits
// for a window that showed no other dialog.
class Person {
 public:
  explicit Person(std::string display) : display_(std::move(display)) {}
  bool ClickWhenShown(WORD dialog, WORD control, bool upperHalf = false) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      RECT r{};
      HWND window = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto shown = g_shown.find(dialog);
        if (shown != g_shown.end()) {
          r = shown->second.targets[control];
          window = shown->second.window;
        }
      }
      const int x = (r.left + r.right) / 2;
      const int y = upperHalf ? r.top + (r.bottom - r.top) / 4 : (r.top + r.bottom) / 2;
      const unsigned long top = window ? XTopWindowAt(display_, x, y) : 0;
      const auto seen = showed_.find(top);
      if (top != 0 && top != host_ && (seen == showed_.end() || seen->second == window)) {
        showed_[top] = window;
        XTestClickHeld(display_, x, y, 80);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Clicks until the dialog's state holds, as a person clicks again on what did not answer
  // (a click on a window just mapped can be lost, and two quick clicks are a double click):
  // a pause longer than a double click between clicks. After each click the person does
  // what then follows (types, say).
  bool ClickUntil(WORD dialog, WORD control, bool upperHalf, const std::function<bool(HWND)>& state,
                  const std::function<void()>& then = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (!ClickWhenShown(dialog, control, upperHalf)) return false;
      if (then) then();
      if (WaitFor(dialog, state, 1000)) return true;
    }
    return false;
  }
  // Clicks until the edit of the dialog shows the text.
  bool ClickUntilShown(WORD dialog, WORD control, bool upperHalf, WORD edit, const char* text) {
    return ClickUntil(dialog, control, upperHalf, [edit, text](HWND window) { return ItemText(window, edit) == text; });
  }
  // Waits until the dialog's state holds.
  bool WaitFor(WORD dialog, const std::function<bool(HWND)>& state, int ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      HWND window = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        window = g_shown[dialog].window;
      }
      if (window && state(window)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Picks the last row of a combo box whose list shows all its rows, as a person does: a
  // click drops the list, a click on its last row picks it; until the edit shows the text.
  // A click that dropped nothing is made again.
  bool PickLastRowUntilShown(WORD dialog, WORD combo, WORD edit, const char* text) {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    bool picked = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!picked && std::chrono::steady_clock::now() < until) {
      HWND window = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        window = g_shown[dialog].window;
      }
      const std::vector<xwin::TopWindow> before = xwin::ShownTopWindows(d);
      if (!ClickWhenShown(dialog, combo)) break;
      // The list: the window that was not shown before the click.
      xwin::TopWindow list;
      const bool dropped = WaitUntil(2000, [&] {
        for (const xwin::TopWindow& w : xwin::ShownTopWindows(d)) {
          bool seen = false;
          for (const xwin::TopWindow& b : before) seen = seen || b.window == w.window;
          if (!seen) list = w;
          if (!seen) return true;
        }
        return false;
      });
      if (!dropped) continue;
      // Its rows fill it inside a border of one dot.
      const int rows = static_cast<int>(SendDlgItemMessageA(window, combo, CB_GETCOUNT, 0, 0));
      if (rows <= 0) break;
      const int row = (list.height - 2) / rows;
      XTestClickHeld(display_, list.x + list.width / 2, list.y + 1 + (rows - 1) * row + row / 2, 80);
      picked = WaitUntil(2000, [&] {
        char now[32] = {};
        GetDlgItemTextA(window, edit, now, sizeof now);
        return std::string(now) == text;
      });
    }
    XCloseDisplay(d);
    return picked;
  }
  // Keys pressed and let go one after another, as a person types them.
  bool Keys(std::initializer_list<KeySym> keys) {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    for (KeySym key : keys) xtest::Tap(d, key, 30);
    XCloseDisplay(d);
    return true;
  }
  // Waits until the screen shows the colour inside the control of the dialog and nowhere
  // else.
  bool ShowsOnlyIn(WORD dialog, WORD control, std::uint32_t colour) {
    RECT r{};
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      r = g_shown[dialog].targets[control];
    }
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    xtest::Shot shot;
    const bool shown = xtest::WaitForShot(d, shot, 10000, [&r, colour](const xtest::Shot& s) {
      int inside = 0, outside = 0;
      for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
          if (s.At(x, y) != colour) continue;
          ++(x >= r.left && x < r.right && y >= r.top && y < r.bottom ? inside : outside);
        }
      }
      return inside > 0 && outside == 0;
    });
    XCloseDisplay(d);
    return shown;
  }
  // Closes the dialog with its window's close box, as a window manager asks: the window
  // the person clicked in that shows the dialog at its control, asked again until the dialog
  // is gone (a list dropped a moment ago may still stand there).
  bool CloseBoxOf(WORD dialog, WORD control) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      RECT r{};
      HWND window = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        r = g_shown[dialog].targets[control];
        window = g_shown[dialog].window;
      }
      if (window && !IsWindow(window)) return true;
      const unsigned long top = XTopWindowAt(display_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      const auto seen = showed_.find(top);
      if (window && seen != showed_.end() && seen->second == window) {
        if (Display* d = XOpenDisplay(display_.c_str())) {
          xwin::CloseBox(d, top);
          XCloseDisplay(d);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  unsigned long host_ = 0;

 private:
  std::string display_;
  // The display's windows the person clicked in, and the dialog each showed.
  std::map<unsigned long, HWND> showed_;
};

class CondPageOnXvfb : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // A window the person looks at may be gone by the time the request reaches the server
    // (a dialog closing): such errors are made harmless for the whole process.
    if (Display* d = XOpenDisplay(server_.display().c_str())) {
      xtest::Available(d);
      XCloseDisplay(d);
    }
    UiResetInput();
    UiSetScale(GetParam());
    UiRegisterResources(nullptr, &g_resFlowsTest);
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_StageEditor.Reset();
    cCondHostPage::OpenDataWindow(true);
    SetListDialogRunner(&DialogRegistry());
    RegisterFlowDialogs();
    CurrentListTextSource() = GlobalListTextSource();
    HWND top = host_.Open();
    ASSERT_TRUE(top);
    RECT client{};
    GetClientRect(top, &client);
    if (!HostCreateWindow("conditions", client.right, client.bottom, false, false)) {
      DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
    }
    window_ = true;
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top)));
    UiSetHostPump([] { HostPumpEvents(); });
    ShowWindow(top, SW_SHOW);
    for (int i = 0; i < 30; ++i) {
      HostPumpEvents();
      UiRedrawNow(top);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RECT r{};
    GetWindowRect(top, &r);
    person_.host_ = XTopWindowAt(server_.display(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    UiSetModalScript(&Publish);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    UiTakeModalScriptFailures();
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_shown.clear();
      g_order.clear();
    }
    SetListDialogRunner(nullptr);
    cCondHostPage::OpenDataWindow(false);
    if (window_) {
      UiSetHostPump(nullptr);
      HostSdlBindWindow(0);
    }
    host_.Destroy();
    if (window_) HostDestroyWindow();
    UiResetInput();
    UiSetScale(100);
    UiRegisterResources(nullptr, &g_resEditor);
  }
  // Runs the list's operation while the person acts; a person who cannot reach the
  // dialogs in time closes what is open, so that the test ends with a failure.
  int WithPerson(const std::function<bool(Person&)>& hands, const std::function<int()>& operation) {
    std::atomic<bool> done{false};
    bool acted = false;
    std::thread person([&] {
      acted = hands(person_);
      // A person who gave up closes every dialog until the operation ends, also one that
      // a late click opened after the first close.
      while (!acted && !done) {
        {
          std::lock_guard<std::mutex> lock(g_mutex);
          for (auto& [id, shown] : g_shown) PostMessageA(shown.window, WM_CLOSE, 0, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
    const int result = operation();
    done = true;
    person.join();
    EXPECT_TRUE(acted) << "the person could not reach every control in time";
    std::lock_guard<std::mutex> lock(g_mutex);
    g_shown.clear();
    return result;
  }

  // At 200 % a screen twice as large, as a person who doubles the interface has.
  xvfb::Server server_{GetParam() == 200 ? "2048x1536x24" : "1024x768x24"};
  bool window_ = false;
  cCondHostPage host_;
  Person person_{server_.display()};
};

TEST_P(CondPageOnXvfb, AKindButtonOpensItsPageAndClicksStoreTheValue) {
  host_.list.Select(0, 0);
  const int made = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_COND_EDIT, IDC_COND_KIND_CHARA_VAR) &&
               p.ClickUntilShown(IDD_COND_CHARA_VAR, IDC_COND_VALUE_SPIN, true, IDC_COND_VALUE, "1") &&
               p.ClickUntilShown(IDD_COND_CHARA_VAR, IDC_COND_VALUE_SPIN, true, IDC_COND_VALUE, "2") &&
               p.ClickWhenShown(IDD_COND_CHARA_VAR, 1000);
      },
      [&] { return InsertCondition(host_.list, 0, &host_.windows); });
  EXPECT_EQ(made, 1);
  ASSERT_EQ(host_.work.Size(), 1);
  EXPECT_EQ(host_.work[0].m_cKind, condCharaVar);
  EXPECT_EQ(host_.work[0].m_nValue, 2);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(g_order, (std::vector<WORD>{IDD_COND_EDIT, IDD_COND_CHARA_VAR}));
    g_order.clear();
  }

  // The existing condition: its page at once, the kind buttons never shown.
  host_.list.Select(0, 0);
  const int edited = WithPerson(
      [](Person& p) {
        return p.ClickUntilShown(IDD_COND_CHARA_VAR, IDC_COND_VALUE_SPIN, true, IDC_COND_VALUE, "3") &&
               p.ClickWhenShown(IDD_COND_CHARA_VAR, 1000);
      },
      [&] { return EditCondition(host_.list, 0, &host_.windows); });
  EXPECT_EQ(edited, IDOK);
  EXPECT_EQ(host_.work[0].m_nValue, 3);
  std::lock_guard<std::mutex> lock(g_mutex);
  EXPECT_EQ(g_order, std::vector<WORD>{IDD_COND_CHARA_VAR});
}

// The key condition and command dialogs as the flow page's lists open them.
TEST_P(CondPageOnXvfb, TheKeyConditionAndCommandDialogsTakeAPersonsClicks) {
  cEdKeyCond key;
  key.m_nPressMin = key.m_nPressMax = 1;
  const int keyResult = WithPerson(
      [](Person& p) {
        return p.ClickUntilShown(IDD_KEY_COND, IDC_KEY_PRESS_MIN_SPIN, true, IDC_KEY_PRESS_MIN, "2") &&
               p.ClickWhenShown(IDD_KEY_COND, IDC_KEY_PRESS_OPEN) && p.ClickWhenShown(IDD_KEY_COND, 1000);
      },
      [&] { return OpenFromList(IDD_KEY_COND, &host_, &host_.windows, &key, false); });
  EXPECT_EQ(keyResult, IDOK);
  EXPECT_EQ(key.m_nPressMin, 2);
  EXPECT_EQ(key.m_nPressMax, 2);  // raised to the minimum
  EXPECT_EQ(key.m_bPressOpen, 1);

  // A new block summon: its page opens with the kind's presets, and a person's clicks on a
  // check box and an up-down control are stored by OK.
  cEdCommand summon;
  const int summonResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_13) &&
               p.ClickWhenShown(IDD_CMD_SUMMON_BLOCK, IDC_SUMMON_FAIL_ON_HERO) &&
               p.ClickUntilShown(IDD_CMD_SUMMON_BLOCK, IDC_SPAWN_COUNT_SPIN, true, IDC_SPAWN_COUNT, "2") &&
               p.ClickWhenShown(IDD_CMD_SUMMON_BLOCK, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &summon, true); });
  EXPECT_EQ(summonResult, IDOK);
  EXPECT_EQ(summon.m_cKind, cmdSummonBlock);
  ASSERT_TRUE(summon.m_spShot);
  EXPECT_EQ(summon.m_spShot->m_bFailOnHero, 1);
  EXPECT_EQ(summon.m_spShot->m_bFailOnEnemy, 1);
  EXPECT_EQ(summon.m_spShot->m_cCount, 2);

  // A new status operation: the constant's up-down control and the invincible's exemption
  // clicked on the sentence, stored by OK beside the kind's defaults.
  cEdCommand status;
  const int statusResult = WithPerson(
      [](Person& p) {
        const WORD page = IDD_CMD_CHANGE_STATUS;
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_22) &&
               p.ClickUntilShown(page, IDC_SENT_CONST_SPIN, true, IDC_SENT_CONST, "1") &&
               p.ClickUntil(
                   page, IDC_STAT_INVINCIBLE, false,
                   [](HWND d) { return SendDlgItemMessageA(d, IDC_STAT_INVINCIBLE, BM_GETCHECK, 0, 0) != 0; }) &&
               p.ClickWhenShown(page, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &status, true); });
  EXPECT_EQ(statusResult, IDOK);
  EXPECT_EQ(status.m_cKind, cmdChangeStatus);
  EXPECT_EQ(std::vector<int32_t>(status.m_vValue.begin(), status.m_vValue.end()),
            (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1}));

  // A new get-item command: the last entry of the common palette picked from its combo box.
  const V<cEdItem> items = g_CommonPalette.m_vItem;
  g_CommonPalette.m_vItem.Reset(4);
  g_CommonPalette.m_vItem[3].m_strName = "key";
  cEdCommand item;
  const int itemResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_24) &&
               p.PickLastRowUntilShown(IDD_CMD_GET_ITEM, IDC_STAT_ITEM, IDC_STAT_ITEM, "003 key") &&
               p.ClickWhenShown(IDD_CMD_GET_ITEM, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &item, true); });
  g_CommonPalette.m_vItem = items;
  EXPECT_EQ(itemResult, IDOK);
  EXPECT_EQ(item.m_cKind, cmdGetItem);
  EXPECT_EQ(std::vector<int32_t>(item.m_vValue.begin(), item.m_vValue.end()), (std::vector<int32_t>{0, 3}));

  // A new command: a click on a kind's button opens its page with the kind's defaults; the
  // speed's up-down control and OK store the speed.
  cEdCommand cmd;
  const int cmdResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_5) &&
               p.ClickUntilShown(IDD_CMD_CHARGE_MOVE, 1119, true, 1118, "11") &&
               p.ClickWhenShown(IDD_CMD_CHARGE_MOVE, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &cmd, true); });
  EXPECT_EQ(cmdResult, IDOK);
  EXPECT_EQ(cmd.m_cKind, cmdChargeMove);
  ASSERT_TRUE(cmd.m_spMove);
  EXPECT_EQ(cmd.m_spMove->m_nSpeed, 11);
  EXPECT_EQ(cmd.m_spMove->m_nMaxSpeed, 200);
  EXPECT_EQ(cmd.m_nTime, 1);

  // A new sword: its kind's button, then its second sword type (frames of 20 and 25) picked
  // from the combo box; the disabled time edit shows 45 at once, and OK stores both.
  const V<cDbSwordType> swords = g_Database.m_vSwordType;
  g_Database.m_vSwordType.Reset(2);
  g_Database.m_vSwordType[1].m_vFrame.Reset(2);
  g_Database.m_vSwordType[1].m_vFrame[0].m_nTime = 20;
  g_Database.m_vSwordType[1].m_vFrame[1].m_nTime = 25;
  cEdCommand sword;
  const int swordResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_12) &&
               p.PickLastRowUntilShown(IDD_CMD_SWORD, IDC_ACT_SWORD_TYPE, 1113, "45") &&
               p.ClickWhenShown(IDD_CMD_SWORD, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &sword, true); });
  g_Database.m_vSwordType = swords;
  EXPECT_EQ(swordResult, IDOK);
  EXPECT_EQ(sword.m_cKind, cmdSword);
  ASSERT_TRUE(sword.m_spShot);
  EXPECT_EQ(sword.m_spShot->m_cMoveType, 1);
  EXPECT_EQ(sword.m_nTime, 45);

  // The graphic page: "ショット" chosen on the source's combo box (the list dropped by a
  // click, Down, Down, and Enter to take the item: the page stays open), the number typed
  // over, the preview showing a shot of the shot sheet (all of one colour here) before OK
  // stores them.
  constexpr std::uint32_t kShot = 0x30C050;
  for (int sheet : {int{EDBMP_SHOT}, EDBMP_SHOT + 1}) {
    ASSERT_TRUE(EditorBmp()[sheet].Create(256, 480, 32, 0));
    EditorBmp()[sheet].Clear(RGB(0x30, 0xC0, 0x50));
  }
  cEdCommand graphic;
  const int graphicResult = WithPerson(
      [](Person& p) {
        const WORD page = IDD_CMD_CHANGE_GRAPHIC;
        const auto source = [](HWND d) { return SendDlgItemMessageA(d, IDC_FX_GRAPHIC_SRC, CB_GETCURSEL, 0, 0); };
        const auto dropped = [](HWND d) {
          return SendDlgItemMessageA(d, IDC_FX_GRAPHIC_SRC, CB_GETDROPPEDSTATE, 0, 0);
        };
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_25) &&
               p.ClickUntil(page, IDC_FX_GRAPHIC_SRC, false, [&](HWND d) { return dropped(d) != 0; }) &&
               p.Keys({XK_Down, XK_Down, XK_Return}) &&
               p.WaitFor(page, [&](HWND d) { return source(d) == CHIP_GRAPHIC_SHOT && !dropped(d); }) &&
               p.ClickUntil(
                   page, IDC_FX_GRAPHIC, false, [](HWND d) { return ItemText(d, IDC_FX_GRAPHIC) == "42"; },
                   [&p] {
                     p.Keys({XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_4, XK_2});
                   }) &&
               p.ShowsOnlyIn(page, IDC_FX_PREVIEW, kShot) && p.ClickWhenShown(page, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &graphic, true); });
  for (int sheet : {int{EDBMP_SHOT}, EDBMP_SHOT + 1}) EditorBmp()[sheet].Release();
  EXPECT_EQ(graphicResult, IDOK);
  EXPECT_EQ(graphic.m_cKind, cmdChangeGraphic);
  EXPECT_EQ(std::vector<int32_t>(graphic.m_vValue.begin(), graphic.m_vValue.end()),
            (std::vector<int32_t>{CHIP_GRAPHIC_SHOT, 42, 0}));

  // A new message: Enter in its text breaks the line there (OK is no default button on
  // this page) and OK stores both lines. A person whose typing did not arrive rubs out
  // what did and types again.
  cEdCommand message;
  const int messageResult = WithPerson(
      [](Person& p) {
        const WORD page = IDD_CMD_MESSAGE;
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_19) &&
               p.ClickUntil(
                   page, IDC_FLOW_MSG_TEXT, false, [](HWND d) { return ItemText(d, IDC_FLOW_MSG_TEXT) == "a\r\nb"; },
                   [&p] {
                     p.Keys({XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_a, XK_Return, XK_b});
                   }) &&
               p.ClickWhenShown(page, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &message, true); });
  EXPECT_EQ(messageResult, IDOK);
  EXPECT_EQ(message.m_cKind, cmdMessage);
  EXPECT_STREQ(message.m_strText.c_str(), "a\r\nb");

  // A new music command: the last music picked from the combo box with the mouse and tried
  // with "再生"; the page's close box ends the page, so the list drops the command, and the
  // music with it.
  const V<cDbBgm> bgms = g_Database.m_vBgm;
  g_Database.m_vBgm.Reset(3);
  g_Database.m_vBgm[1].m_strName = "field";
  g_Database.m_vBgm[1].m_strFile = "field.mid";
  g_Database.m_vBgm[2].m_strName = "cave";
  g_Database.m_vBgm[2].m_strFile = "cave.ogg";
  cRecordedMusic music;
  SetMusicPlayer(&music);
  cEdCommand bgm;
  const int bgmResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_35) &&
               p.PickLastRowUntilShown(IDD_CMD_PLAY_BGM, IDC_MEDIA_BGM, IDC_MEDIA_BGM, "002 cave") &&
               p.ClickWhenShown(IDD_CMD_PLAY_BGM, IDC_MEDIA_BGM_PLAY) && p.CloseBoxOf(IDD_CMD_PLAY_BGM, IDC_MEDIA_BGM);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &bgm, true); });
  SetMusicPlayer(nullptr);
  g_Database.m_vBgm = bgms;
  EXPECT_EQ(bgmResult, 0);
  EXPECT_EQ(music.played, std::vector<std::string>{"cave.ogg"});
  EXPECT_EQ(music.stops, 1);

  // A new code command: the code typed into its edit, which the checker takes, and OK.
  cEdCommand code;
  const int codeResult = WithPerson(
      [](Person& p) {
        return p.ClickWhenShown(IDD_CMD_EDIT, IDC_CMD_KIND_36) &&
               p.ClickUntil(
                   IDD_CMD_RUN_CODE, IDC_MEDIA_CODE, false,
                   [](HWND d) { return ItemText(d, IDC_MEDIA_CODE) == "hp = 1"; },
                   [&p] {
                     p.Keys({XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace,
                             XK_h, XK_p, XK_space, XK_equal, XK_space, XK_1});
                   }) &&
               p.ClickWhenShown(IDD_CMD_RUN_CODE, 1000);
      },
      [&] { return OpenFromList(IDD_CMD_EDIT, &host_, &host_.windows, &code, true); });
  EXPECT_EQ(codeResult, IDOK);
  EXPECT_EQ(code.m_cKind, cmdRunCode);
  EXPECT_STREQ(code.m_strText.c_str(), "hp = 1");
}

INSTANTIATE_TEST_SUITE_P(Scales, CondPageOnXvfb, ::testing::Values(100, 200));

}  // namespace
