// The picture, screen colour, background, sound, music and code pages (kinds 31-36) opened
// as the command list opens them: a new command's defaults, every binding's round trip,
// the picture page's enabling and parallel flag, the colour page's trackbars and swatch,
// the sound heard through the sound player, the music test stopped however the page ends,
// the code checked before OK stores it, the variables renamed, the database combo boxes,
// and the summary text of what OK stored. An item's effect command (kinds 16-21) runs on
// the same pages.
#include "editor/flows/cmd_media_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/services/mciplayer.h"
#include "editor/services/music_test.h"
#include "platform/audio/mci.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_services_ids.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "support/recorded_music.h"
#include "support/temp_folder.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_media_pages_test {
namespace {

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::ItemsOf;
using cmd_page_fixture::Join;
using cmd_page_fixture::RunDirectly;
using cmd_page_fixture::ValuesOf;

// The kinds' pages: what a new command holds after OK (its values and parallel flag), a
// stored command of the kind, and the page made directly, as an item's effect list makes it.
struct sKindPage {
  int kind;
  WORD dialog;
  std::vector<int32_t> defaults;
  int parallel;
  std::vector<int32_t> stored;
  int (*run)(WORD dialog, const CMDEDITCTX& context, cWndList* windows);
};
// A new picture shows until the advance key, which holds the flow; a new colour's flash
// count shows its least, 1.
const sKindPage kPages[] = {
    {cmdShowPicture,
     IDD_CMD_SHOW_PICTURE,
     {1, 0, 0, 0, 0, 0, 1, 100, 0, 10, 1, 0, 0, 0},
     0,
     {2, 3, 5, 6, -7, 8, 0, 150, 2, 30, 0, 1, 1, 12},
     &RunDirectly<cCmdShowPicturePage>},
    {cmdChangeScreenColor,
     IDD_CMD_CHANGE_SCREEN_COLOR,
     {0, 0, 0, 0, 0, 0, 0, 1},
     1,
     {10, 20, 30, 40, 0, 15, 1, 3},
     &RunDirectly<cCmdChangeScreenColorPage>},
    {cmdChangeBackground, IDD_CMD_CHANGE_BACKGROUND, {1, 0}, 1, {2, 1}, &RunDirectly<cCmdChangeBackgroundPage>},
    {cmdPlaySound, IDD_CMD_PLAY_SOUND, {1}, 1, {2}, &RunDirectly<cCmdPlaySoundPage>},
    {cmdPlayBgm, IDD_CMD_PLAY_BGM, {1, 0}, 1, {2, 1}, &RunDirectly<cCmdPlayBgmPage>},
    {cmdRunCode, IDD_CMD_RUN_CODE, {}, 1, {}, &RunDirectly<cCmdRunCodePage>},
};

const sKindPage& PageOf(int kind) { return cmd_page_fixture::PageOfKind(kPages, kind); }

template <class T>
V<T> NamedFiles(std::initializer_list<std::pair<const char*, const char*>> entries) {
  V<T> records;
  for (const auto& [name, file] : entries) {
    records.push_back(T());
    records.back().m_strName = name;
    records.back().m_strFile = file;
  }
  return records;
}

// A small database: three pictures, sounds and musics after entry 0, the last sound's file
// spelled "Wav", which no sound device takes.
void MakeDatabase() {
  g_Database.m_vPicture = Named<cDbPicture>({"", "sky", "moon"});
  g_Database.m_vSound =
      NamedFiles<cDbSound>({{"", ""}, {"hit", "wave\\hit.wav"}, {"jump", "wave\\jump.WAV"}, {"odd", "wave\\odd.Wav"}});
  g_Database.m_vBgm = NamedFiles<cDbBgm>({{"", ""}, {"field", "field.mid"}, {"cave", "cave.ogg"}});
}

const char* const kStoredCode = "C5 = rand(0,5)";

class CmdMediaPagesTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    MakeDatabase();
  }

  // A stored command of the kind with the values, running beside the flow; a code holds
  // a code the checker takes.
  void Stored(int kind, std::vector<int32_t> values, int category = 0) {
    CmdPageTest::Stored(kind, std::move(values), category);
    cmd.m_cParallel = 1;
    if (kind + (category ? kItemKindOffset : 0) == cmdRunCode) cmd.m_strText = kStoredCode;
  }
  void Stored(const sKindPage& page) { Stored(page.kind, page.stored); }
  int OpenNew(const sKindPage& page, const std::function<void(HWND)>& act) {
    return CmdPageTest::OpenNew(page.kind, page.dialog, act);
  }
};

void Ok(HWND d) { UiModalPress(d, 1000); }
void CancelPage(HWND d) { UiModalPress(d, 1001); }
int Thumb(HWND d, WORD id) { return static_cast<int>(SendDlgItemMessageA(d, id, TBM_GETPOS, 0, 0)); }

// A new command runs at once (time 0) with its kind's defaults, beside the flow unless it
// holds it; Cancel on a stored command changes nothing.
TEST_F(CmdMediaPagesTest, ANewCommandTakesItsKindsDefaults) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    EXPECT_EQ(OpenNew(page, Ok), IDOK);
    ExpectNewCommand(page.dialog, page.defaults, page.parallel);
    Stored(page);
    cmd.m_nTime = 7;
    ExpectCancelKeepsCommand(page.dialog);
  }
}

// An item's effect commands of kinds 16-21 have the same values, counted by the item
// table, and the same pages: a new one takes the same defaults, a stored one is stored
// again as it was.
TEST_F(CmdMediaPagesTest, AnItemsEffectCommandRunsOnTheSamePage) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    const int itemKind = page.kind - kItemKindOffset;
    for (bool isNew : {true, false}) {
      Stored(itemKind, isNew ? std::vector<int32_t>{} : page.stored, 1);
      ASSERT_TRUE(RanAsItemEffect(page, isNew, Ok));
      EXPECT_EQ(ValuesOf(cmd), isNew ? page.defaults : page.stored);
      if (page.kind == cmdRunCode) {
        EXPECT_STREQ(cmd.m_strText.c_str(), kStoredCode);
      }
    }
  }
}

using namespace page_bindings;

// Every control of each page shows and stores its own value, clamped to its range (the
// trackbars and the code have tests of their own).
TEST_F(CmdMediaPagesTest, EveryBindingRoundTrips) {
  struct sCase {
    int kind;
    std::vector<Row> rows;
  };
  const sCase cases[] = {
      // A picture placed in coordinates, shown for a time, then until the advance key,
      // which checks "一時停止".
      {cmdShowPicture, Join({{
                                 Combo(1234, "picture", Value(0), 0, 2).Values(1, 2),
                                 Check(1460, "ID used", Value(12)).Values(1, 0),
                                 Number(1461, "ID", Value(13), 0, 999).Spin(1462),
                             },
                             PlacementRows(7),
                             {
                                 Check(1456, "follows the screen", Value(11)),
                                 Check(1181, "in front", Value(6)),
                                 Combo(1233, "shows", Value(8), 0, 2).Values(2, 0),
                                 Number(1113, "time", Value(9), 1, 9999).Spin(1114),
                                 Check(1231, "pause", Value(10)).Values(0, 1),
                             }})},
      // The colour taken, flashing; then the screen's own colour back, which takes no
      // flash.
      {cmdChangeScreenColor,
       {
           Check(1241, "restore", Value(4)).Values(0, 1),
           Number(1113, "time", Value(5), 0, 999).Spin(1114),
           Check(1248, "flash", Value(6)).Values(1, 0),
           Number(1208, "flashes", Value(7), 1, 99).Spin(1209),
       }},
      {cmdChangeBackground,
       {
           Number(1259, "layer", Value(0), 1, 8).Spin(1260),
           Combo(1261, "action", Value(1), 0, 2),
       }},
      {cmdPlaySound,
       {
           Combo(1131, "sound", Value(0), 1, 3),
           Check(1435, "silent off the screen", [this]() -> BYTE& { return cmd.m_bSoundOnScreenOnly; }),
       }},
      {cmdPlayBgm,
       {
           Combo(11222, "music", Value(0), 0, 2),
           Check(1168, "loop", Value(1)),
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Stored(c.kind, std::vector<int32_t>(PageOf(c.kind).stored.size(), 0));
    CheckBindings(StoredSession(PageOf(c.kind).dialog), c.rows);
  }
}

// A stored command opened and OK'd unchanged stays as it was, to the last field.
TEST_F(CmdMediaPagesTest, AnUnchangedOkLeavesTheCommandAsItWas) {
  struct sCase {
    int kind;
    std::vector<int32_t> values;
    int parallel;
  };
  const sCase cases[] = {
      {cmdShowPicture, PageOf(cmdShowPicture).stored, 1},
      {cmdShowPicture, {0, 4, 511, 0, 999, -999, 1, 1000, 1, 9999, 1, 0, 1, 999}, 0},
      {cmdShowPicture, {1, 0, 0, 511, -999, 999, 0, 1, 0, 1, 1, 1, 0, 0}, 0},
      {cmdShowPicture, {2, 2, 0, 0, 0, 0, 1, 100, 1, 10, 0, 1, 0, 0}, 1},
      {cmdChangeScreenColor, PageOf(cmdChangeScreenColor).stored, 1},
      {cmdChangeScreenColor, {255, 0, 255, 100, 0, 999, 1, 99}, 0},
      {cmdChangeScreenColor, {0, 255, 0, 0, 1, 0, 0, 1}, 1},
      {cmdChangeBackground, {8, 2}, 0},
      {cmdChangeBackground, {1, 0}, 1},
      {cmdPlaySound, {3}, 0},
      {cmdPlayBgm, {0, 1}, 1},
      {cmdPlayBgm, {2, 0}, 0},
      {cmdRunCode, {}, 0},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " / " << (c.values.empty() ? -1 : c.values[0]));
    Stored(c.kind, c.values);
    cmd.m_nTime = 30;
    cmd.m_nTimePerClone = -4;
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    cmd.m_nSound = 3;
    cmd.m_bSoundOnScreenOnly = 0;
    cmd.m_nAnime = 2;
    const cEdCommand before = cmd;
    EXPECT_EQ(OpenStored(PageOf(c.kind).dialog, Ok), IDOK);
    EXPECT_TRUE(cmd == before);
    EXPECT_EQ(ValuesOf(cmd), c.values);
  }
}

// Clearing the pictures takes only the ID of the one to clear; the block coordinates take
// a place given on the screen or the stage; a picture shown until the advance key holds
// the flow ("一時停止" checked), one shown to the stage's end never does, one shown for a
// time may, and only a picture that stays can follow the screen.
TEST_F(CmdMediaPagesTest, ThePicturePageEnablesByPicturePositionTimeAndId) {
  const std::vector<WORD> governed{1461, 1232, 1206, 1210, 1040, 1048, 1208, 1456, 1181, 1233, 1113, 1231};
  struct sCase {
    int picture, position, shows;
    bool id;
    std::vector<WORD> enabled;
    int pause;
  };
  const sCase cases[] = {
      {1, 0, 0, false, {1232, 1040, 1048, 1208, 1181, 1233}, 1},
      {1, 3, 1, false, {1232, 1206, 1210, 1040, 1048, 1208, 1456, 1181, 1233}, 0},
      {2, 4, 2, true, {1461, 1232, 1206, 1210, 1040, 1048, 1208, 1456, 1181, 1233, 1113, 1231}, 0},
      {1, 2, 2, false, {1232, 1040, 1048, 1208, 1456, 1181, 1233, 1113, 1231}, 0},
      {0, 4, 2, true, {1461}, 0},
      {0, 3, 0, false, {}, 0},
      {2, 3, 0, false, {1232, 1206, 1210, 1040, 1048, 1208, 1181, 1233}, 1},
  };
  Stored(cmdShowPicture, {1, 0, 7, 8, 9, 10, 1, 150, 1, 20, 0, 0, 0, 5});
  const int result = OpenStored(IDD_CMD_SHOW_PICTURE, [&](HWND d) {
    EXPECT_EQ(EnabledOf(d, governed), (std::vector<WORD>{1232, 1040, 1048, 1208, 1456, 1181, 1233}));
    EXPECT_EQ(CheckOf(d, 1231), 0);
    for (const sCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.picture << " at " << c.position << " shown " << c.shows << " id " << c.id);
      Choose(d, 1232, c.position);
      Choose(d, 1233, c.shows);
      if ((CheckOf(d, 1460) != 0) != c.id) Click(d, 1460);
      Choose(d, 1234, c.picture);
      EXPECT_EQ(EnabledOf(d, governed), c.enabled);
      EXPECT_EQ(CheckOf(d, 1231), c.pause);
    }
    Ok(d);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{2, 3, 7, 8, 9, 10, 1, 150, 0, 20, 1, 0, 0, 5}));
}

// OK makes a pausing picture hold the flow and any other show beside it; Cancel leaves
// both as they were.
TEST_F(CmdMediaPagesTest, APausingPictureHoldsTheFlow) {
  struct sCase {
    int shows, pause, parallel;
    bool click, ok;
    int storedPause, storedParallel;
  };
  const sCase cases[] = {
      {2, 0, 1, true, true, 1, 0},  {2, 1, 0, true, true, 0, 1},  {0, 0, 1, false, true, 1, 0},
      {1, 1, 0, false, true, 0, 1}, {2, 0, 1, true, false, 0, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shows << c.pause << c.parallel << c.click << c.ok);
    Stored(cmdShowPicture, {1, 0, 0, 0, 0, 0, 1, 100, c.shows, 10, c.pause, 0, 0, 0});
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    OpenStored(IDD_CMD_SHOW_PICTURE, [&c](HWND d) {
      if (c.click) Click(d, 1231);
      UiModalPress(d, c.ok ? 1000 : 1001);
    });
    EXPECT_EQ(cmd.m_vValue[10], c.storedPause);
    EXPECT_EQ(cmd.m_cParallel, c.storedParallel);
  }
}

// The colour the swatch shows (its middle dot, as 0xRRGGBB).
std::uint32_t SwatchShown(HWND page) {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  UiRedrawNow(page);
  if (!UiGetWindowSurface(page, pixels, width, height)) return 0xFFFFFFFFu;
  const HWND swatch = GetDlgItem(page, IDC_MEDIA_SWATCH);
  RECT r{};
  GetClientRect(swatch, &r);
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(swatch, page, &middle, 1);
  return pixels[static_cast<size_t>(middle.y * width + middle.x)] & 0xFFFFFFu;
}

// Each trackbar shows its own value, beside it in its edit; every move of a thumb writes its
// edit at once, and the swatch shows the red, green and blue (not the strength) before OK
// stores them.
TEST_F(CmdMediaPagesTest, TheColourTrackbarsWriteTheirEditsAtOnceAndTheSwatchFollows) {
  struct sBar {
    WORD bar, edit;
    int32_t stored;
    int key;
    int moved;
  };
  const sBar bars[] = {
      {1245, 1242, 10, VK_NEXT, 40},    // red, a page of 30 on
      {1246, 1243, 20, VK_RIGHT, 21},   // green, a line on
      {1247, 1244, 250, VK_NEXT, 255},  // blue, to its end
      {1251, 1250, 40, VK_PRIOR, 30},   // the strength, a page of 10 back
  };
  Stored(cmdChangeScreenColor, {10, 20, 250, 40, 0, 15, 0, 1});
  const int result = OpenStored(IDD_CMD_CHANGE_SCREEN_COLOR, [&](HWND d) {
    EXPECT_EQ(SwatchShown(d), 0x0A14FAu);
    for (const sBar& b : bars) {
      SCOPED_TRACE(b.bar);
      EXPECT_EQ(Thumb(d, b.bar), b.stored);
      EXPECT_EQ(ItemText(d, b.edit), std::to_string(b.stored));
      SendDlgItemMessageA(d, b.bar, WM_KEYDOWN, static_cast<WPARAM>(b.key), 0);
      EXPECT_EQ(ItemText(d, b.edit), std::to_string(b.moved));
    }
    EXPECT_EQ(SwatchShown(d), 0x2815FFu) << "the red, green and blue moved";
    SendDlgItemMessageA(d, 1251, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(ItemText(d, 1250), "0");
    EXPECT_EQ(SwatchShown(d), 0x2815FFu) << "the strength takes no part";
    EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{10, 20, 250, 40, 0, 15, 0, 1})) << "nothing stored before OK";
    // A number typed beside a trackbar moves its thumb.
    SetEditText(d, 1243, "128");
    EXPECT_EQ(Thumb(d, 1246), 128);
    EXPECT_EQ(SwatchShown(d), 0x2880FFu);
    Ok(d);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{40, 128, 255, 0, 0, 15, 0, 1}));
}

// The screen's own colour back takes no colour and no flash ("瞬間表示" unchecked); taking
// a colour again makes the flash usable without checking it. The flash count shows at
// least 1, which only OK stores.
TEST_F(CmdMediaPagesTest, RestoringTheColourTakesNoColourAndNoFlash) {
  const std::vector<WORD> governed{1245, 1242, 1246, 1243, 1247, 1244, 1251, 1250, 1113, 1248, 1208};
  const std::vector<WORD> colour{1245, 1242, 1246, 1243, 1247, 1244, 1251, 1250, 1113, 1248};
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Stored(cmdChangeScreenColor, {10, 20, 30, 40, 0, 15, 1, 0});
    const int result = OpenStored(IDD_CMD_CHANGE_SCREEN_COLOR, [&](HWND d) {
      EXPECT_EQ(ItemText(d, 1208), "1");
      EXPECT_EQ(EnabledOf(d, governed), governed);
      if (ok) {
        Click(d, 1241);
        EXPECT_EQ(EnabledOf(d, governed), std::vector<WORD>{1113});
        EXPECT_EQ(CheckOf(d, 1248), 0);
        Click(d, 1241);
        EXPECT_EQ(EnabledOf(d, governed), colour);
        EXPECT_EQ(CheckOf(d, 1248), 0);
        Click(d, 1248);
        EXPECT_EQ(EnabledOf(d, governed), governed);
        Click(d, 1241);
      }
      UiModalPress(d, ok ? 1000 : 1001);
    });
    EXPECT_EQ(result, ok ? IDOK : 0);
    EXPECT_EQ(ValuesOf(cmd), ok ? (std::vector<int32_t>{10, 20, 30, 40, 1, 15, 0, 1})
                                : (std::vector<int32_t>{10, 20, 30, 40, 0, 15, 1, 0}));
  }
}

// What the sound devices were asked to do.
std::vector<std::string> g_mciEvents;
class cRecordedDevice : public cMciDevice {
 public:
  explicit cRecordedDevice(std::string name) : m_name(std::move(name)) {}
  bool Play() override { return g_mciEvents.push_back("play " + m_name), true; }
  void Stop() override {}
  void Pause() override {}
  void Rewind() override {}

 private:
  std::string m_name;
};
std::unique_ptr<cMciDevice> OpenRecorded(const char* element, MciEnded, void*) {
  return std::make_unique<cRecordedDevice>(element);
}

// Choosing a sound plays its file at once through the editor's sound player (entry 0, no
// sound, is not offered); a file spelled "Wav", which no device takes, is said so.
TEST_F(CmdMediaPagesTest, ChoosingASoundPlaysItThroughTheSoundPlayer) {
  MciRegisterDriver("waveaudio", &OpenRecorded);
  cMciPlayer player;
  cMciPlayer::Init(&player);
  const char* devices[] = {"wave\\free.wav", nullptr};
  ASSERT_TRUE(cMciPlayer::OpenAll(&player, "waveaudio", devices));
  SetComboSoundSource(&g_Database.m_vSound, &player);
  g_mciEvents.clear();
  Stored(cmdPlaySound, {1});
  std::vector<std::vector<std::string>> heard;
  std::vector<size_t> boxes;
  const int result = OpenStored(IDD_CMD_PLAY_SOUND, [&](HWND d) {
    EXPECT_EQ(ItemsOf(d, 1131), (std::vector<std::string>{"001 hit", "002 jump", "003 odd"}));
    EXPECT_TRUE(g_mciEvents.empty()) << "nothing plays as the page opens";
    for (int item : {1, 0, 2}) {
      Choose(d, 1131, item);
      heard.push_back(std::exchange(g_mciEvents, {}));
      boxes.push_back(GetRecordedMessageBoxes().size());
    }
    Choose(d, 1131, 1);
    Ok(d);
  });
  cMciPlayer::Release(&player);
  MciRegisterDriver("waveaudio", nullptr);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"play wave\\jump.WAV"}, {"play wave\\hit.wav"}, {}}));
  EXPECT_EQ(boxes, (std::vector<size_t>{0, 0, 1}));
  const std::vector<RecordedMessageBox> shown = GetRecordedMessageBoxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].text, "読み込み失敗！");
  EXPECT_EQ(ValuesOf(cmd), std::vector<int32_t>{2});
}

// "再生" plays the chosen music (not yet stored) through the one music test, "BGMの停止"
// plays nothing, a file that cannot be loaded is said so; the music stops when the page
// ends, however it ends, and not before.
TEST_F(CmdMediaPagesTest, TheMusicTestPlaysTheChosenMusicAndStopsHoweverThePageEnds) {
  struct sEnd {
    const char* name;
    std::function<void(HWND)> end;
    int result;
  };
  const sEnd ends[] = {
      {"OK", Ok, IDOK},
      {"Cancel", CancelPage, 0},
      {"Esc", [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); }, 0},
      {"close box", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, 0},
  };
  for (const sEnd& e : ends) {
    SCOPED_TRACE(e.name);
    cRecordedMusic music;
    SetMusicPlayer(&music);
    Stored(cmdPlayBgm, {1, 1});
    int stopsWhileOpen = -1;
    const int result = OpenStored(IDD_CMD_PLAY_BGM, [&](HWND d) {
      Choose(d, 11222, 2);
      Click(d, 1309);
      Choose(d, 11222, 0);
      Click(d, 1309);
      Choose(d, 11222, 1);
      music.loads = false;
      Click(d, 1309);
      stopsWhileOpen = music.stops;
      e.end(d);
    });
    SetMusicPlayer(nullptr);
    EXPECT_EQ(result, e.result);
    EXPECT_EQ(music.played, (std::vector<std::string>{"cave.ogg", "field.mid"}));
    EXPECT_EQ(stopsWhileOpen, 0);
    EXPECT_EQ(music.stops, 1);
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    ClearRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{1, 1}));
  }
}

// OK stores the code only once the game's own checker takes it; each of its refusals is
// shown, and the page stays open with the command as it was.
TEST_F(CmdMediaPagesTest, TheCodeIsCheckedBeforeOkStoresIt) {
  struct sCase {
    const char* code;
    const char* refusal;  // null: taken
  };
  const sCase cases[] = {
      {"C5 = rand(0,5)", nullptr},
      {"hp = hp + 10", nullptr},
      {"sys.time = tg.v3", nullptr},
      {"", nullptr},
      {"C1 = (2 + 3", "\")\"が見つかりません！"},
      {"C1 = rand(0,5", "関数 rand で\")\"が見つかりません！"},
      {"C1 = rand(5)", "関数 rand の引数が不正です！"},
      {"C1 = abc", "定数 \"abc\" が認識できません！"},
      {"C1 = xx.hp", "オブジェクト \"xx.\" が認識できません！"},
      {"5 = C1", "演算子 \"=\" の使い方が不正です！"},
      {"C1 = 5 / 0", "0除算が行われました！(C1 = 5 / 0)"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.code);
    Stored(cmdRunCode, {});
    cmd.m_strText = "C2 = 1";
    bool open = false;
    const int result = OpenStored(IDD_CMD_RUN_CODE, [&](HWND d) {
      SetEditText(d, IDC_MEDIA_CODE, c.code);
      Ok(d);
      open = IsWindowVisible(d) != FALSE;
      if (open) CancelPage(d);
    });
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    ClearRecordedMessageBoxes();
    EXPECT_EQ(open, c.refusal != nullptr);
    EXPECT_EQ(result, c.refusal ? 0 : IDOK);
    EXPECT_STREQ(cmd.m_strText.c_str(), c.refusal ? "C2 = 1" : c.code);
    if (c.refusal) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.refusal);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

// The code takes 100 bytes; more are cut off, never inside a double-byte character.
TEST_F(CmdMediaPagesTest, TheCodeKeepsTo100BytesWithoutSplittingACharacter) {
  const std::string head = "C1 = ";
  struct sCase {
    std::string typed, stored;
  };
  const sCase cases[] = {
      {head + std::string(95, '1'), head + std::string(95, '1')},
      {head + std::string(96, '1'), head + std::string(95, '1')},
      {head + std::string(94, '1') + "\x82\xa0", head + std::string(94, '1')},  // "あ" at bytes 100-101
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.typed.size());
    Stored(cmdRunCode, {});
    const int result = OpenStored(IDD_CMD_RUN_CODE, [&](HWND d) {
      SetEditText(d, IDC_MEDIA_CODE, c.typed.c_str());
      EXPECT_EQ(ItemText(d, IDC_MEDIA_CODE), c.stored);
      Ok(d);
      if (IsWindowVisible(d)) CancelPage(d);
    });
    ClearRecordedMessageBoxes();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(cmd.m_strText.c_str()), c.stored);
  }
}

// The variables are listed for reference from variable 1; "_" renames the one chosen (the
// list shows the new name at once): a common variable's name is written to the names file
// at once, and stays after Cancel (a write that fails is said, the name kept); a stage
// variable's stays in the stage. Nothing is stored in the command.
TEST_F(CmdMediaPagesTest, TheCodePageRenamesTheChosenVariable) {
  TempFolder folder;
  g_GValInfo = Named<cValInfo>({"", "gold", "keys", "door"});
  g_Stage.m_vStageVal = Named<cValInfo>({"", "tide", "wind"});
  Stored(cmdRunCode, {});
  const cEdCommand before = cmd;
  std::vector<std::string> names = {"coin", "bell", "moon"};
  // The names typed, in turn, in the name question of each session.
  auto typeNames = [&] {
    hands[IDD_INPUT_STRING] = [&names](HWND d) {
      UiModalSetText(d, 1003, names.front().c_str());
      names.erase(names.begin());
      UiModalPress(d, 1000);
    };
  };
  typeNames();
  // Without the project's data folder the names file cannot be written.
  OpenStored(IDD_CMD_RUN_CODE, [](HWND d) {
    Click(d, 1378);
    CancelPage(d);
  });
  EXPECT_STREQ(g_GValInfo[1].m_strName.c_str(), "coin");
  const std::vector<RecordedMessageBox> failed = GetRecordedMessageBoxes();
  ClearRecordedMessageBoxes();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].text.find("GValInfo.dat"), std::string::npos);
  std::filesystem::create_directories("data");
  typeNames();
  const int result = OpenStored(IDD_CMD_RUN_CODE, [](HWND d) {
    EXPECT_EQ(ItemsOf(d, 1045), (std::vector<std::string>{"001 coin", "002 keys", "003 door"}));
    EXPECT_EQ(ItemsOf(d, 1049), (std::vector<std::string>{"001 tide", "002 wind"}));
    EXPECT_EQ(SendDlgItemMessageA(d, 1045, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(d, 1049, CB_GETCURSEL, 0, 0), 0);
    Choose(d, 1045, 2);
    Click(d, 1378);
    EXPECT_EQ(ItemsOf(d, 1045), (std::vector<std::string>{"001 coin", "002 keys", "003 bell"}));
    EXPECT_EQ(SendDlgItemMessageA(d, 1045, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(std::filesystem::exists("data/GValInfo.dat"));
    std::filesystem::remove("data/GValInfo.dat");
    Choose(d, 1049, 1);
    Click(d, 1051);
    EXPECT_EQ(ItemsOf(d, 1049), (std::vector<std::string>{"001 tide", "002 moon"}));
    CancelPage(d);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), IDD_INPUT_STRING), 2);
  EXPECT_STREQ(g_GValInfo[3].m_strName.c_str(), "bell");
  EXPECT_STREQ(g_Stage.m_vStageVal[2].m_strName.c_str(), "moon");
  EXPECT_FALSE(std::filesystem::exists("data/GValInfo.dat")) << "a stage variable's name goes with the stage";
  EXPECT_TRUE(cmd == before);
  // The longest names (12 double-byte characters) fit their combo boxes.
  g_GValInfo = Named<cValInfo>({"", "あいうえおかきくけこさし"});
  g_Stage.m_vStageVal = Named<cValInfo>({"", "ＡＢＣＤＥＦＧＨＩＪＫＬ"});
  OpenStored(IDD_CMD_RUN_CODE, [](HWND d) {
    EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_RUN_CODE), std::vector<std::string>{});
    CancelPage(d);
  });
  // Without a variable to choose, "_" asks for no name.
  g_GValInfo = Named<cValInfo>({""});
  seen.clear();
  OpenStored(IDD_CMD_RUN_CODE, [](HWND d) {
    EXPECT_EQ(SendDlgItemMessageA(d, 1045, CB_GETCOUNT, 0, 0), 0);
    Click(d, 1378);
    CancelPage(d);
  });
  EXPECT_EQ(seen, std::vector<int>{IDD_CMD_RUN_CODE});
}

// Each database combo box lists its entries (the sounds from entry 1, the pictures and the
// musics with entry 0 named), wide enough; a stored entry the list no longer has shows no
// item and stays stored after OK.
TEST_F(CmdMediaPagesTest, TheDatabaseCombosListTheirEntriesAndKeepAnEntryPastTheirEnd) {
  struct sCase {
    int kind;
    WORD combo;
    std::vector<std::string> items;
    int32_t past;
  };
  const sCase cases[] = {
      {cmdShowPicture, 1234, {"ピクチャーの消去(ID非設定なら全消去)", "001 sky", "002 moon"}, 7},
      {cmdPlaySound, 1131, {"001 hit", "002 jump", "003 odd"}, 9},
      {cmdPlayBgm, 11222, {"BGMの停止", "001 field", "002 cave"}, 5},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const sKindPage& page = PageOf(c.kind);
    std::vector<int32_t> values = page.stored;
    values[0] = c.past;
    Stored(c.kind, values);
    const int result = OpenStored(page.dialog, [&](HWND d) {
      EXPECT_EQ(ItemsOf(d, c.combo), c.items);
      EXPECT_EQ(SendDlgItemMessageA(d, c.combo, CB_GETCURSEL, 0, 0), CB_ERR);
      EXPECT_EQ(ComboWidthFaults(d, page.dialog), std::vector<std::string>{});
      Ok(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ValuesOf(cmd), values);
  }
  Stored(PageOf(cmdChangeBackground));
  OpenStored(IDD_CMD_CHANGE_BACKGROUND, [](HWND d) {
    EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_CHANGE_BACKGROUND), std::vector<std::string>{});
    CancelPage(d);
  });
}

// What a person sets on each page is what the command list's row then says.
TEST_F(CmdMediaPagesTest, TheSummaryOfWhatOkStored) {
  ExpectRowsAfterOk(
      kPages,
      {
          {cmdShowPicture, [](HWND) {}, "? ◆ ピクチャーの表示 ◆ sky"},
          {cmdShowPicture,
           [](HWND d) {
             Choose(d, 1233, 2);
             Click(d, 1231);
           },
           "P-10 ◆ ピクチャーの表示 ◆ sky"},
          {cmdShowPicture, [](HWND d) { Choose(d, 1233, 1); }, "P-∞ ◆ ピクチャーの表示 ◆ sky"},
          {cmdShowPicture, [](HWND d) { Choose(d, 1234, 0); }, "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
          {cmdChangeScreenColor, [](HWND d) { SendDlgItemMessageA(d, 1245, WM_KEYDOWN, VK_END, 0); },
           "P-0 ◆ 画面の色を変更 ◆ R255 G0 B0 0%"},
          {cmdChangeScreenColor,
           [](HWND d) {
             SetEditText(d, 1113, "12");
             Click(d, 1248);
             SetEditText(d, 1208, "3");
           },
           "P-36 ◆ 画面の色を変更 ◆ R0 G0 B0 0% 瞬間表示 × 3"},
          {cmdChangeScreenColor, [](HWND d) { Click(d, 1241); }, "P-0 ◆ 画面の色を変更 ◆ 元に戻す"},
          {cmdChangeBackground, [](HWND d) { Choose(d, 1261, 2); }, "P-0 ◆ 背景の変更 ◆ 1番 を 反転(表示⇔非表示)"},
          {cmdPlaySound, [](HWND d) { Choose(d, 1131, 1); }, "P-0 ◆ 効果音の再生 ◆ jump"},
          {cmdPlayBgm, [](HWND) {}, "P-0 ◆ BGMの再生 ◆ field"},
          {cmdRunCode, [](HWND d) { SetEditText(d, IDC_MEDIA_CODE, kStoredCode); },
           "P-0 ◆ コードの実行 ◆ C5 = rand(0,5)"},
      });
}

}  // namespace
}  // namespace cmd_media_pages_test
