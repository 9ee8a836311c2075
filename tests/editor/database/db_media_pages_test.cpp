// The special bitmap, sound and music pages: each page's chooser and the name taken from
// the chosen file, "再生" heard through the sound preview and the music test, a giant
// character's enlargement, and the special bitmaps loaded again whenever the window is
// applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_bgm_page.h"
#include "editor/database/db_chara_bmp_page.h"
#include "editor/database/db_sound_page.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/mciplayer.h"
#include "platform/core/files.h"
#include "support/combo_widths.h"
#include "support/inherit_table.h"
#include "support/recorded_music.h"
#include "support/recorded_sounds.h"
#include "testbed/bmp_file.h"

namespace db_media_pages_test {
namespace {

using db_sheet_fixture::DbSheetTest;

class DbMediaPages : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped()) return;
    // The preview as the editor starts it: its device on the free wave.
    cMciPlayer::Init(&g_MciPlayer);
    const char* const devices[] = {"wave\\free.wav", nullptr};
    ASSERT_TRUE(cMciPlayer::OpenAll(&g_MciPlayer, "waveaudio", devices));
    cRecordedSounds::played.clear();
    SetMusicPlayer(&music);
  }
  void TearDown() override {
    SetMusicPlayer(nullptr);
    cMciPlayer::Release(&g_MciPlayer);
    DatabasePictureBmp().clear();
    DbSheetTest::TearDown();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  template <class Page>
  Page& PageAt(int index) {
    return *static_cast<Page*>(sheet->m_lpPages[index]);
  }

  cRecordedSounds sounds;
  const std::vector<std::string>& played = cRecordedSounds::played;
  cRecordedMusic music;
};

// Each page's "参照" opens the chooser on its folder, with its title, filter and default
// extension; the chosen file is stored relative to the project, and with "ファイル名と同じ"
// its name without the extension is the record's name.
TEST_F(DbMediaPages, EachChooserStartsInItsFolderAndTheNameFollowsTheFile) {
  struct sRow {
    int tab;
    const char* folder;  // where the file is, below the project
    const char* file;
    const char *initialDir, *title, *filter, *patterns, *defExt;
    const char* stored;
  };
  const sRow rows[] = {
      {DBPAGE_CHARA_BMP, "bmp/chara_sp", "boss.bmp", "bmp\\chara_sp\\", "専用bmpの選択", "BitmapFile ( *.bmp )",
       "*.bmp", "bmp", ".\\bmp\\chara_sp\\boss.bmp"},
      {DBPAGE_SOUND, "wave", "jump.wav", "wave", "効果音の選択", "WaveFile ( *.wav )", "*.wav", "wav",
       ".\\wave\\jump.wav"},
      {DBPAGE_BGM, "bgm", "boss.ogg", "bgm\\", "BGMの選択", "BgmFile ( *.mid;*.ogg )", "*.mid;*.ogg", "mid;ogg",
       ".\\bgm\\boss.ogg"},
  };
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  Open();
  for (const sRow& row : rows) {
    SCOPED_TRACE(row.title);
    std::filesystem::create_directories(row.folder);
    TempFolder::WriteBytes(std::string(row.folder) + "/" + row.file, {'B', 'M'});
    std::string folder = std::string(here) + "\\" + row.folder;
    for (char& c : folder) {
      if (c == '/') c = '\\';
    }
    OPENFILENAMEA asked{};
    std::vector<FileFilter> filters;
    UiSetFileDialogScript([&, folder](const OPENFILENAMEA& ofn, bool) {
      asked = ofn;
      filters = ParseFileFilter(ofn.lpstrFilter);
      FileDialogAnswer answer;
      answer.chosen = true;
      answer.folder = folder;
      answer.names = {row.file};
      return answer;
    });
    Tab(row.tab);
    Click(IDC_DB_SAME_AS_FILE);
    Click(IDC_DB_BROWSE);
    UiSetFileDialogScript(nullptr);
    ASSERT_NE(nullptr, asked.lpstrInitialDir);
    EXPECT_STREQ(row.initialDir, asked.lpstrInitialDir);
    EXPECT_STREQ(row.title, asked.lpstrTitle);
    EXPECT_STREQ(row.defExt, asked.lpstrDefExt);
    ASSERT_EQ(1u, filters.size());
    EXPECT_EQ(row.filter, filters[0].description);
    std::string patterns;
    for (const std::string& p : filters[0].patterns) patterns += (patterns.empty() ? "" : ";") + p;
    EXPECT_EQ(row.patterns, patterns);
    std::string name = row.file;
    name.resize(name.find('.'));
    EXPECT_EQ(row.stored, Text(IDC_DB_PATH));
    EXPECT_EQ(name, Text(IDC_DB_NAME));
    EXPECT_FALSE(Enabled(IDC_DB_NAME));
  }
  // What the working copies took, and what Apply wrote.
  Press(PSBTN_APPLYNOW);
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  EXPECT_EQ(".\\bmp\\chara_sp\\boss.bmp", reread.m_vBmpCharaExc[1].m_strFile.Std());
  EXPECT_EQ("boss", reread.m_vBmpCharaExc[1].m_strName.Std());
  EXPECT_EQ(".\\wave\\jump.wav", reread.m_vSound[1].m_strFile.Std());
  EXPECT_EQ("jump", reread.m_vSound[1].m_strName.Std());
  EXPECT_EQ(1, reread.m_vSound[1].m_bNameIsFile);
  EXPECT_EQ(".\\bgm\\boss.ogg", reread.m_vBgm[1].m_strFile.Std());
  // The new special bitmap is no bitmap: the loader names it, then the page.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{".\\bmp\\chara_sp\\boss.bmp が読み込めません！",
                                               ".\\bmp\\chara_sp\\boss.bmp の読み込みに失敗！",
                                               "キャラの専用bmpの生成に失敗しました！"}));
}

// "再生" plays the path of the record shown, as typed and not yet applied, through the
// sound preview: a wave file is heard; an empty path does nothing; a path without an
// extension, with another one (also "Wav") or of a file that does not open is said so.
// Playing changes nothing of the record: the sheet's Apply stays disabled.
TEST_F(DbMediaPages, SoundPlayIsHeardThroughThePreview) {
  Open();
  Tab(DBPAGE_SOUND);
  const std::string first = PageAt<cDbSoundPage>(DBPAGE_SOUND).m_vWork[1].m_strFile.Std();
  ASSERT_FALSE(first.empty());
  Click(IDC_DB_PLAY);
  EXPECT_EQ(played, std::vector<std::string>{first});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(ApplyEnabled());
  struct sRow {
    const char* path;
    bool heard;
  };
  const sRow rows[] = {{"", false},
                       {"wave\\jump.wav", true},
                       {"wave\\JUMP.WAV", true},
                       {"wave\\jump", false},
                       {"wave\\jump.mp3", false},
                       {"wave\\jump.Wav", false},
                       {"wave\\missing.wav", false}};
  for (const sRow& row : rows) {
    SCOPED_TRACE(row.path);
    cRecordedSounds::played.clear();
    ClearRecordedMessageBoxes();
    Type(IDC_DB_PATH, row.path);
    Click(IDC_DB_PLAY);
    EXPECT_EQ(played, row.heard ? std::vector<std::string>{row.path} : std::vector<std::string>{});
    const bool told = !row.heard && row.path[0] != '\0';
    EXPECT_EQ(Boxes(), told ? std::vector<std::string>{"読み込み失敗！"} : std::vector<std::string>{});
    EXPECT_EQ(row.path, PageAt<cDbSoundPage>(DBPAGE_SOUND).m_vWork[1].m_strFile.Std());
  }
}

// "再生" plays the record's music through the one music test, again from the start at each
// press; an empty path plays nothing; music the player cannot load is said so and nothing
// else happens. Playing changes nothing of the record; the music stops with the window.
TEST_F(DbMediaPages, MusicPlayGoesThroughTheMusicTest) {
  Open();
  Tab(DBPAGE_BGM);
  const std::string first = PageAt<cDbBgmPage>(DBPAGE_BGM).m_vWork[1].m_strFile.Std();
  ASSERT_FALSE(first.empty());
  Click(IDC_DB_PLAY);
  Click(IDC_DB_PLAY);
  EXPECT_EQ(music.played, (std::vector<std::string>{first, first}));
  EXPECT_FALSE(ApplyEnabled());
  Type(IDC_DB_PATH, "");
  Click(IDC_DB_PLAY);
  EXPECT_EQ(2u, music.played.size());
  EXPECT_TRUE(Boxes().empty());
  music.loads = false;
  Type(IDC_DB_PATH, "bgm\\gone.ogg");
  Click(IDC_DB_PLAY);
  EXPECT_EQ(music.played, (std::vector<std::string>{first, first, "bgm\\gone.ogg"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"読み込み失敗！"});
  EXPECT_EQ(0, music.stops);
  EXPECT_EQ("bgm\\gone.ogg", PageAt<cDbBgmPage>(DBPAGE_BGM).m_vWork[1].m_strFile.Std());
  // The music plays on until the window closes.
  Press(PSBTN_CANCEL);
  EXPECT_EQ(1, music.stops);
}

// "巨大キャラ" enables the enlargement, stored as its item + 2; unchecked, the enlargement
// is disabled and keeps its value. A new record is no giant, at "×4".
TEST_F(DbMediaPages, AGiantCharactersEnlargement) {
  Open();
  Tab(DBPAGE_CHARA_BMP);
  auto& page = PageAt<cDbBmpCharaExcPage>(DBPAGE_CHARA_BMP);
  Click(IDC_DB_NEW);
  EXPECT_FALSE(Checked(IDC_DB_GIANT));
  EXPECT_FALSE(Enabled(IDC_DB_GIANT_SIZE));
  EXPECT_EQ("×4", Text(IDC_DB_GIANT_SIZE));
  std::vector<std::string> items;
  for (int i = 0; i < SendMessageA(Item(IDC_DB_GIANT_SIZE), CB_GETCOUNT, 0, 0); ++i) {
    char text[32] = {};
    SendMessageA(Item(IDC_DB_GIANT_SIZE), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}));
  EXPECT_TRUE(ComboWidthFaults(Page(), IDD_DB_CHARA_BMP).empty());
  Click(IDC_DB_GIANT);
  EXPECT_TRUE(Enabled(IDC_DB_GIANT_SIZE));
  SendMessageA(Item(IDC_DB_GIANT_SIZE), CB_SETCURSEL, 1, 0);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_GIANT_SIZE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(IDC_DB_GIANT_SIZE)));
  EXPECT_EQ(1, page.m_vWork.back().m_bGiant);
  EXPECT_EQ(3, page.m_vWork.back().m_nGiantSize);
  Click(IDC_DB_GIANT);
  EXPECT_FALSE(Enabled(IDC_DB_GIANT_SIZE));
  EXPECT_EQ("×9", Text(IDC_DB_GIANT_SIZE));
  EXPECT_EQ(0, page.m_vWork.back().m_bGiant);
  EXPECT_EQ(3, page.m_vWork.back().m_nGiantSize);
}

// OK and Apply load the editor's special bitmaps again from the database's list, also
// when the page was never opened. A bitmap that cannot be loaded is named by the loader,
// then by the page; the bitmaps before it stay loaded, those after it are empty, and the
// database is written all the same.
TEST_F(DbMediaPages, SpecialBitmapsAreLoadedAgainOnApply) {
  BmpSpec spec;
  spec.width = 64;
  spec.height = 32;
  spec.bitCount = 8;
  spec.palette.assign(256, 0);
  spec.pixel = [](int x, int) { return static_cast<std::uint32_t>(x + 1); };
  std::filesystem::create_directories("bmp/chara_sp");
  ASSERT_TRUE(WriteBmpFile("bmp/chara_sp/boss.bmp", spec));
  g_Database.m_vBmpCharaExc.resize(2);
  g_Database.m_vBmpCharaExc[1].m_strFile = "bmp\\chara_sp\\boss.bmp";
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened" : "never opened");
    DatabasePictureBmp().clear();
    Open();
    if (opened) Tab(DBPAGE_CHARA_BMP);
    Tab(DBPAGE_SOUND);
    Press(PSBTN_APPLYNOW);
    ASSERT_EQ(4u, DatabasePictureBmp().size());
    EXPECT_NE(nullptr, DatabasePictureBmp()[2].lpBits);
    EXPECT_NE(nullptr, DatabasePictureBmp()[3].lpBits);
    EXPECT_TRUE(Boxes().empty());
    Press(PSBTN_CANCEL);
  }
  // A record added on the page whose file is gone, and one after it.
  Open();
  Tab(DBPAGE_CHARA_BMP);
  Click(IDC_DB_NEW);
  Type(IDC_DB_NAME, "gone");
  Type(IDC_DB_PATH, "bmp\\chara_sp\\gone.bmp");
  Click(IDC_DB_NEW);
  Type(IDC_DB_PATH, "bmp\\chara_sp\\boss.bmp");
  Press(PSBTN_OK);
  EXPECT_EQ(nullptr, sheet) << "the window closes: the database was written";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"bmp\\chara_sp\\gone.bmp が読み込めません！",
                                               "bmp\\chara_sp\\gone.bmp の読み込みに失敗！",
                                               "キャラの専用bmpの生成に失敗しました！"}));
  std::vector<bool> loaded;
  for (const cBitmapDC& b : DatabasePictureBmp()) loaded.push_back(b.lpBits != nullptr);
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, true, true, false, false, false, false}));
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  ASSERT_EQ(4, reread.m_vBmpCharaExc.Size());
  EXPECT_EQ("gone", reread.m_vBmpCharaExc[2].m_strName.Std());
  EXPECT_EQ("bmp\\chara_sp\\boss.bmp", reread.m_vBmpCharaExc[3].m_strFile.Std());
}

// Every box of the pages with a file against every field of its page (see inherit_table),
// on a new record: "ファイル名と同じ" locks the name alone (the path, its chooser and the
// page's other fields stay free), "巨大キャラ" frees the enlargement alone.
TEST_F(DbMediaPages, EveryBoxOfThePagesWithAFileGovernsExactlyItsFields) {
  using inherit_table::sGroup;
  struct sPage {
    int tab;
    std::vector<sGroup> groups;
    std::vector<WORD> bystanders;
  };
  const sGroup nameIsFile = {IDC_DB_SAME_AS_FILE, {IDC_DB_NAME}, {}};
  const std::vector<WORD> path = {IDC_DB_PATH, IDC_DB_BROWSE};
  const sPage pages[] = {
      {DBPAGE_CHARA_BMP, {nameIsFile, {IDC_DB_GIANT, {IDC_DB_GIANT_SIZE}, {}, true}}, path},
      {DBPAGE_SWORD_TYPE,
       {nameIsFile},
       {IDC_DB_SWORD_BMP_LEFT, IDC_DB_SWORD_BROWSE_LEFT, IDC_DB_SWORD_BMP_RIGHT, IDC_DB_SWORD_BROWSE_RIGHT,
        IDC_DB_SWORD_FRAMES}},
      {DBPAGE_EFFECT, {nameIsFile}, {IDC_DB_PATH, IDC_DB_BROWSE, IDC_DB_EFFECT_GIANT}},
      {DBPAGE_PICTURE, {nameIsFile}, path},
      {DBPAGE_SOUND, {nameIsFile}, {IDC_DB_PATH, IDC_DB_BROWSE, IDC_DB_PLAY}},
      {DBPAGE_BGM, {nameIsFile}, {IDC_DB_PATH, IDC_DB_BROWSE, IDC_DB_PLAY}},
  };
  Open();
  for (const sPage& page : pages) {
    SCOPED_TRACE(testing::Message() << "page " << page.tab);
    Tab(page.tab);
    Click(IDC_DB_NEW);
    inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, page.groups, page.bystanders);
  }
}

}  // namespace
}  // namespace db_media_pages_test
