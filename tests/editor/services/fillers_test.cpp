/*
 * Checks how record arrays become numbered name lists for combo boxes, and how a combo's selection
 * leads to a sound being played. The name builders fill a list that the caller owns and the combos
 * show. The combo tests open a page first, then move values with DataToCtrl and CtrlToData or
 * select entries by message. SetComboSoundSource has to come before PlayComboSound, which takes no
 * sounds or player of its own.
 */
#include "editor/services/fillers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/anime_records.h"
#include "data/palette/edblock.h"
#include "data/variables/valinfo.h"
#include "support/named_records.h"
#include "support/scoped_echo.h"
#include "tests/controls/page_fixture.h"

namespace {

std::vector<std::string> Texts(const V<cStr>& items) {
  std::vector<std::string> out;
  for (const cStr& s : items) out.emplace_back(s.c_str());
  return out;
}

TEST(NameLists, DatabaseNumberingTable) {
  V<cDbAnime> anime = Named<cDbAnime>({"none", "walk", "jump"});
  struct Case {
    const char* first;
    int firstIndex, width, base;
    std::vector<std::string> items;
  };
  // A given first text stands in for record 0 and carries no number. Otherwise the list starts at
  // firstIndex. The number is the record's index plus base, zero-filled to width: index 1 with
  // width 3 and base 0 gives "001", index 0 with width 2 and base 1 gives "01".
  const Case cases[] = {
      {"なし", 0, 2, 0, {"なし", "01 walk", "02 jump"}},
      {"BGMの停止", 0, 3, 0, {"BGMの停止", "001 walk", "002 jump"}},
      {nullptr, 1, 3, 0, {"001 walk", "002 jump"}},
      {nullptr, 0, 2, 1, {"01 none", "02 walk", "03 jump"}},
      {nullptr, 5, 3, 0, {}},  // more left out than there are records
  };
  for (const Case& c : cases) {
    V<cStr> items;
    // This entry must be gone afterwards, because a fill replaces the list instead of adding to
    // it.
    items.push_back("stale");
    MakeNameList(items, anime, c.first, c.firstIndex, c.width, c.base);
    EXPECT_EQ(Texts(items), c.items) << c.firstIndex << " " << c.width;
  }
  // Only entry 0: "なし" alone, or nothing.
  V<cDbSound> sounds = Named<cDbSound>({"none"});
  V<cStr> items;
  MakeNameList(items, sounds, "なし", 0, 2, 0);
  EXPECT_EQ(Texts(items), std::vector<std::string>{"なし"});
  MakeNameList(items, sounds, nullptr, 1, 3, 0);
  EXPECT_TRUE(items.empty());
  // Zero-filling lengthens numbers, never cuts them.
  V<cDbAnime> many(120);
  MakeNameList(items, many, "なし", 0, 2, 0);
  // These records have empty names, so only the number and the space after it remain.
  EXPECT_STREQ(items[99].c_str(), "99 ");
  EXPECT_STREQ(items[100].c_str(), "100 ");
}

TEST(NameLists, PaletteEntriesAndTheirCombo) {
  V<cValInfo> vars = Named<cValInfo>({"", "hp", "mp"});
  V<cStr> items;
  MakePaletteNameList(items, vars);
  EXPECT_EQ(Texts(items), (std::vector<std::string>{"001 hp", "002 mp"}));
  MakePaletteNameList(items, Named<cValInfo>({""}));
  EXPECT_TRUE(items.empty());

  V<cEdBlock> blocks = Named<cEdBlock>({"", "wall", "floor", "spike"});
  short block = 3;
  V<cStr> blockNames;
  V<cCtrlComboItem<short>> combos(1);
  combos[0].bind.SetVec(20, &block, nullptr, 1);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, combos); };
  ASSERT_TRUE(page.Open());
  page.DataToCtrl();
  // The field already holds 3 but the combo had no names to select from, so the fill must also
  // restore the selection. Record 0 is left out: values 1 to 3 sit at positions 0 to 2.
  SetComboPaletteNames(combos, 20, blockNames, blocks);
  EXPECT_EQ(SendMessageA(page.Item(20), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(combos[0].GetCurData(), 3);  // the field's entry, once the names exist
  // The field still holds 3 here, so a refill that selected from the field again would lose the 2
  // chosen in the combo.
  combos[0].SelectData(2);
  SetComboPaletteNames(combos, 20, blockNames, blocks);  // a refill keeps the entry
  page.CtrlToData();
  EXPECT_EQ(block, 2);
}

class cFakePreview : public iSoundPreview {
 public:
  std::vector<std::string> played;
  int answer = 1;
  int PlayFile(HWND, int device, const char* path) override {
    EXPECT_EQ(device, 0);
    played.emplace_back(path);
    return answer;
  }
};

TEST(SoundPreview, ExtensionRulesAndWhatIsPlayed) {
  EXPECT_STREQ(SoundDeviceType("a.wav"), "waveaudio");
  EXPECT_STREQ(SoundDeviceType("a.WAV"), "waveaudio");
  EXPECT_STREQ(SoundDeviceType("a.mid"), "sequencer");
  EXPECT_STREQ(SoundDeviceType("x\\a.MID"), "sequencer");
  // The extension must end the path and be wholly lower or wholly upper case.
  for (const char* bad : {"a.Wav", "a.ogg", "a", "a.wav\\b", "", "a.midi"}) {
    EXPECT_EQ(SoundDeviceType(bad), nullptr) << bad;
  }

  V<cDbSound> sounds = Named<cDbSound>({"none", "hit", "tune", "bad"});
  // As the database page stores a browsed file and the game plays it: from the project folder.
  sounds[1].m_strFile = ".\\wave\\hit.wav";
  sounds[2].m_strFile = "wave\\tune.MID";
  sounds[3].m_strFile = "bad.ogg";
  cFakePreview player;
  SetComboSoundSource(&sounds, &player);
  ScopedMessageBoxEcho quietBoxes(false);
  ClearRecordedMessageBoxes();
  V<cStr> names;
  MakeNameList(names, sounds, "なし", 0, 3, 0);
  int chosen = 0;
  V<cCtrlComboItem<int>> combos(1);
  combos[0].bind.SetVec(20, &chosen, &names, 0);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, combos); };
  ASSERT_TRUE(page.Open());
  HWND box = page.Item(20);

  struct Case {
    int pos;
    int answer;
    int result;
    size_t boxes;
  };
  // Position equals record index here, as "なし" fills place 0. An unsupported extension and a
  // device that fails end in the same message box and result 0, but only the second reaches the
  // player.
  const Case cases[] = {
      {0, 1, 0, 0},   // "なし"
      {-1, 1, 0, 0},  // nothing selected
      {1, 1, 1, 0},   // a wave file
      {2, 1, 1, 0},   // a MIDI file
      {3, 1, 0, 1},   // another extension: the load failed
      {1, 0, 0, 1},   // the device does not open
  };
  for (const Case& c : cases) {
    ClearRecordedMessageBoxes();
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(c.pos), 0);
    player.answer = c.answer;
    EXPECT_EQ(PlayComboSound(page.m_hWnd, combos, 20), c.result) << c.pos;
    auto shown = GetRecordedMessageBoxes();
    ASSERT_EQ(shown.size(), c.boxes) << c.pos;
    if (c.boxes) {
      EXPECT_EQ(shown[0].text, "読み込み失敗！");
    }
  }
  // Three of the six rows get as far as the player; the last is recorded although it answers 0.
  EXPECT_EQ(player.played, (std::vector<std::string>{".\\wave\\hit.wav", "wave\\tune.MID", ".\\wave\\hit.wav"}));
  // The source was given pointers to this test's locals, so it is cleared before they go.
  SetComboSoundSource(nullptr, nullptr);
  ClearRecordedMessageBoxes();
}

}  // namespace
