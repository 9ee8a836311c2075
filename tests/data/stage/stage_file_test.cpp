// Stage palette files, stage loading on the worker and the recovery of a stage
// file that lost its end mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "data/stage/stage_load.h"
#include "platform/core/msgbox.h"
#include "platform/core/threads.h"
#include "stage_fixture.h"
#include "support/project_folder.h"
#include "support/scoped_echo.h"
#include "support/small_file_system.h"

namespace {

// The copy of a stage file that the work folder holds while the stage is overwritten.
std::string WorkCopy(const std::string& name) {
  return (std::filesystem::path("data") / "work" / (name + ".stg4_691")).string();
}

cEdBlock NamedBlock(int16_t graphic, const char* name) {
  cEdBlock b;
  b.m_sGraphic = graphic;
  b.m_strName = name;
  return b;
}

TEST(StagePaletteFile, SavedPalettesLoadBackAndRefreshTheCells) {
  cTempProject dir;
  cStage s;
  s.m_vBlockPalette.push_back(NamedBlock(3, "岩"));
  s.m_vBlockPalette.push_back(NamedBlock(4, "草"));
  cEdChara c;
  c.m_sGraphic = 2;
  s.m_vCharaPalette.push_back(c);
  ASSERT_EQ(s.SavePaletteFile("data\\plt4\\a.plt4"), 1);

  cFixtureBytes expect;
  expect.I32(691);
  AddEntries(expect, s.m_vBlockPalette);
  AddEntries(expect, s.m_vCharaPalette);
  AddEntries(expect, s.m_vItemPalette);
  EXPECT_EQ(cFixtureBytes::ReadFile(dir.Host("data/plt4/a.plt4")), expect.Data());

  cStage t;
  cEdBlock cell = NamedBlock(9, "古い");
  cell.m_cInheritKind = INHERIT_STAGE;
  cell.m_sInheritNum = 2;
  cell.m_bbInherit.At(0) = 1;
  t.m_vBlockPalette.resize(3);
  t.m_vBlock.At(7) = cell;
  ASSERT_EQ(t.LoadPaletteFile("data\\plt4\\a.plt4", 0), 1);
  EXPECT_EQ(t.m_vBlockPalette, s.m_vBlockPalette);
  EXPECT_EQ(t.m_vCharaPalette, s.m_vCharaPalette);
  EXPECT_EQ(t.m_vBlock.At(7).m_strName, cStr("草"));
}

// A file of an older version is read with that version's entry layout and each
// entry upgrades itself (here: blocks below 219 with a shot graphic move up by one).
TEST(StagePaletteFile, OlderFilesUpgradeEntryByEntry) {
  cTempProject dir;
  cEdBlock shot;
  shot.m_sGraphic = 5;
  shot.m_cGraphicSrc = 3;
  V<cEdBlock> blocks(1);
  blocks.push_back(shot);
  for (int version : {218, 219}) {
    cFixtureBytes f;
    f.I32(version);
    AddEntries(f, blocks);  // the block layout is the same in both versions
    f.I32(0).I32(0);
    f.WriteTo(dir.Host("data/plt4/old.plt4"));
    cStage s;
    ASSERT_EQ(s.LoadPaletteFile("data\\plt4\\old.plt4", 0), 1);
    ASSERT_EQ(s.m_vBlockPalette.Size(), 2);
    EXPECT_EQ(s.m_vBlockPalette.At(1).m_sGraphic, version == 218 ? 6 : 5);
  }
}

TEST(StagePaletteFile, MissingOrDamagedFilesLeaveTheStageAsItWas) {
  cTempProject dir;
  cStage s;
  s.m_vBlockPalette.push_back(NamedBlock(3, "岩"));
  EXPECT_EQ(s.LoadPaletteFile("data\\plt4\\none.plt4", 0), 0);
  ASSERT_EQ(s.SavePaletteFile("data\\plt4\\a.plt4"), 1);
  const std::vector<uint8_t> bytes = cFixtureBytes::ReadFile(dir.Host("data/plt4/a.plt4"));
  cFixtureBytes::WriteFile(dir.Host("data/plt4/cut.plt4"), std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
  cStage t;
  EXPECT_EQ(t.LoadPaletteFile("data\\plt4\\cut.plt4", 0), 0);
  EXPECT_EQ(t.m_vBlockPalette.Size(), 1);

  // An empty character list is taken as it is; the next Validate gives it entries 0 and 1.
  cFixtureBytes f;
  f.I32(691).I32(0).I32(0).I32(0);
  f.WriteTo(dir.Host("data/plt4/empty.plt4"));
  ASSERT_EQ(t.LoadPaletteFile("data\\plt4\\empty.plt4", 0), 1);
  EXPECT_TRUE(t.m_vCharaPalette.empty());
  t.Validate();
  EXPECT_EQ(t.m_vCharaPalette.Size(), 2);
}

// A stage file of a version, written by our writer (691) or as an older file.
void WriteStage(cStage& s, const char* path) { ASSERT_EQ(s.Save(path), 1); }

std::vector<uint8_t> WithoutEndMark(const std::vector<uint8_t>& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end() - 4);
}

class StageRecovery : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override { ClearRecordedMessageBoxes(); }
  void TearDown() override { ClearRecordedMessageBoxes(); }
  cTempProject m_Dir;
};

TEST_F(StageRecovery, BrokenFileIsRestoredFromTheWorkFolder) {
  cStage before;
  before.m_strName = "前回";
  WriteStage(before, "data\\work\\a.stg4_691");
  cStage after;
  after.m_strName = "途中";
  WriteStage(after, "data\\stg4\\a.stg4_691");
  const std::string broken = m_Dir.Host("data/stg4/a.stg4_691");
  cFixtureBytes::WriteFile(broken, WithoutEndMark(cFixtureBytes::ReadFile(broken)));

  EXPECT_EQ(RepairStageFile(".\\data\\stg4\\a.stg4_691"), 1);
  EXPECT_FALSE(std::filesystem::exists(m_Dir.Host(WorkCopy("a"))));
  cStage r;
  ASSERT_EQ(r.Load("data\\stg4\\a.stg4_691"), 1);
  EXPECT_EQ(r.m_strName, cStr("前回"));
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(".\\data\\stg4\\a.stg4_691"), std::string::npos);
  EXPECT_EQ(boxes[0].caption, "ファイルの復旧");

  // The same path without the leading ".\" works the same way.
  WriteStage(before, "data\\work\\b.stg4_691");
  WriteStage(after, "data\\stg4\\b.stg4_691");
  const std::string b = m_Dir.Host("data/stg4/b.stg4_691");
  cFixtureBytes::WriteFile(b, WithoutEndMark(cFixtureBytes::ReadFile(b)));
  RepairStageFile("data\\stg4\\b.stg4_691");
  ASSERT_EQ(r.Load("data\\stg4\\b.stg4_691"), 1);
  EXPECT_EQ(r.m_strName, cStr("前回"));
}

// A broken stage whose name is a link in the project to its file on another file system
// (a disk mounted in the project): the repair replaces that file by the work folder's
// copy, as a move across file systems copies, and the link stays.
TEST_F(StageRecovery, ABrokenFileBehindALinkToAnotherFileSystemIsRestored) {
  SmallFileSystem disk(m_Dir.Dir() / "disk", 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  const ScopedProjectFolder project(".");
  cStage before;
  before.m_strName = "前回";
  WriteStage(before, "data\\work\\a.stg4_691");
  cStage after;
  after.m_strName = "途中";
  WriteStage(after, "disk\\a.stg4_691");
  const std::string broken = m_Dir.Host("disk/a.stg4_691");
  cFixtureBytes::WriteFile(broken, WithoutEndMark(cFixtureBytes::ReadFile(broken)));
  std::filesystem::create_symlink("../../disk/a.stg4_691", m_Dir.Host("data/stg4/a.stg4_691"));

  EXPECT_EQ(RepairStageFile("data\\stg4\\a.stg4_691"), 1);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("破損ファイル data\\stg4\\a.stg4_691 を復旧しました！", 0), 0u) << boxes[0].text;
  cStage r;
  ASSERT_EQ(r.Load("disk\\a.stg4_691"), 1);
  EXPECT_EQ(r.m_strName, cStr("前回"));
  EXPECT_EQ(std::filesystem::read_symlink(m_Dir.Host("data/stg4/a.stg4_691")), "../../disk/a.stg4_691");
  EXPECT_FALSE(std::filesystem::exists(m_Dir.Host(WorkCopy("a"))));
}

TEST_F(StageRecovery, BrokenFileWithoutACopyIsReportedAndKept) {
  cStage s;
  WriteStage(s, "data\\stg4\\a.stg4_691");
  const std::string path = m_Dir.Host("data/stg4/a.stg4_691");
  const std::vector<uint8_t> broken = WithoutEndMark(cFixtureBytes::ReadFile(path));
  cFixtureBytes::WriteFile(path, broken);
  EXPECT_EQ(RepairStageFile("data\\stg4\\a.stg4_691"), 1);
  EXPECT_EQ(cFixtureBytes::ReadFile(path), broken);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("data\\stg4\\a.stg4_691"), std::string::npos);
}

TEST_F(StageRecovery, IntactOldOrOutsideFilesAreNotTouched) {
  cStage s;
  WriteStage(s, "data\\stg4\\ok.stg4_691");
  WriteStage(s, "data\\work\\ok.stg4_691");
  EXPECT_EQ(RepairStageFile("data\\stg4\\ok.stg4_691"), 1);
  EXPECT_TRUE(std::filesystem::exists(m_Dir.Host(WorkCopy("ok"))));

  // Version 173 has no end mark check.
  cFixtureBytes old;
  old.I32(173).I32(1).I32(2).I32(3);
  old.WriteTo(m_Dir.Host("data/stg4/old.stg4_173"));
  WriteStage(s, "data\\work\\old.stg4_173");
  EXPECT_EQ(RepairStageFile("data\\stg4\\old.stg4_173"), 1);
  EXPECT_EQ(cFixtureBytes::ReadFile(m_Dir.Host("data/stg4/old.stg4_173")), old.Data());

  // A broken file outside the project folder is never replaced.
  const std::filesystem::path outside = m_Dir.Dir().parent_path() / (m_Dir.Dir().filename().string() + "_out");
  std::filesystem::create_directories(outside);
  cFixtureBytes bad;
  bad.I32(691).I32(5);
  bad.WriteTo((outside / "x.stg4_691").string());
  WriteStage(s, "data\\work\\x.stg4_691");
  const std::string rel = "..\\" + outside.filename().string() + "\\x.stg4_691";
  EXPECT_EQ(RepairStageFile(rel.c_str()), 1);
  EXPECT_EQ(cFixtureBytes::ReadFile((outside / "x.stg4_691").string()), bad.Data());
  EXPECT_TRUE(std::filesystem::exists(m_Dir.Host(WorkCopy("x"))));
  std::filesystem::remove_all(outside);

  EXPECT_EQ(RepairStageFile("data\\stg4\\missing.stg4_691"), 1);
}

TEST_F(StageRecovery, ThreadedLoadReplacesTheStageOnlyOnSuccess) {
  cStage file;
  file.m_strName = "読み込み";
  file.m_vBlock.At(3) = NamedBlock(5, "b");
  WriteStage(file, "data\\stg4\\a.stg4_691");

  cStage open;
  open.m_strName = "開いている";
  EXPECT_EQ(LoadStageThreaded(open, "data\\stg4\\a.stg4_691", FALSE, nullptr), 1);
  EXPECT_EQ(open.m_strName, cStr("読み込み"));
  EXPECT_EQ(open.m_vBlock.At(3).m_sGraphic, 5);
  EXPECT_EQ(open.m_bLoaded, 1);
  EXPECT_EQ(open.m_strPath, cStr("data\\stg4\\a.stg4_691"));

  // A damaged file keeps the open stage and reports the path.
  const std::vector<uint8_t> bytes = cFixtureBytes::ReadFile(m_Dir.Host("data/stg4/a.stg4_691"));
  // Version 173: old enough not to count as broken, so only the load reports.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 40);
  cut[0] = 173;
  cut[1] = 0;
  cFixtureBytes::WriteFile(m_Dir.Host("data/stg4/bad.stg4_173"), cut);
  ClearRecordedMessageBoxes();
  open.m_strName = "編集中";
  EXPECT_EQ(LoadStageThreaded(open, "data\\stg4\\bad.stg4_173", FALSE, nullptr), 0);
  EXPECT_EQ(open.m_strName, cStr("編集中"));
  EXPECT_EQ(open.m_vBlock.At(3).m_sGraphic, 5);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "ステージファイル data\\stg4\\bad.stg4_173 の読み込みに失敗しました！");
  EXPECT_EQ(LoadStageThreaded(open, "data\\stg4\\none.stg4_691", FALSE, nullptr), 0);
  EXPECT_EQ(open.m_strName, cStr("編集中"));

  // The newest numbered file of a name.
  file.m_strName = "三番";
  WriteStage(file, "data\\stg4\\n.stg4_003");
  file.m_strName = "十番";
  WriteStage(file, "data\\stg4\\n.stg4_010");
  ASSERT_EQ(LoadStageThreaded(open, "data\\stg4\\n.stg4", TRUE, nullptr), 1);
  EXPECT_EQ(open.m_strName, cStr("十番"));
  EXPECT_EQ(open.m_strPath, cStr("data\\stg4\\n.stg4_010"));
  EXPECT_EQ(open.m_bLatest, 1);
  EXPECT_EQ(LoadStageThreaded(open, "data\\stg4\\none.stg4", TRUE, nullptr), 0);
  EXPECT_EQ(open.m_strName, cStr("十番"));

  // With a destination: the settings go there, its palettes and cells are cleared.
  cStage dest;
  ASSERT_EQ(LoadStageThreaded(open, "data\\stg4\\a.stg4_691", FALSE, &dest), 1);
  EXPECT_EQ(dest.m_strName, cStr("読み込み"));
  EXPECT_TRUE(dest.m_vBlock.empty());
  EXPECT_TRUE(dest.m_vBlockPalette.empty());
}

// The messages that reach the caller's loop after a load, in order.
std::vector<MSG> TakeAll() {
  std::vector<MSG> got;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) got.push_back(msg);
  return got;
}

TEST_F(StageRecovery, AQuitCancelsTheLoadAndStillReachesTheCallersLoop) {
  // The quit request is already waiting when the load starts, so the cancel
  // does not depend on how fast the worker reads.
  cStage file;
  file.m_vBlock.At(2) = NamedBlock(1, "x");
  WriteStage(file, "data\\stg4\\big.stg4_691");

  TakeAll();  // this thread's queue, empty
  const DWORD me = GetCurrentThreadId();
  HWND window = reinterpret_cast<HWND>(0x5150);
  RegisterWindowThread(window, me);
  PostThreadMessageA(me, WM_APP + 1, 1, 0);
  PostMessageA(window, WM_KEYDOWN, 'A', 0);  // input typed during the load is dropped
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
  PostQuitMessage(7);
  cStage open;
  open.m_strName = "編集中";
  open.m_vBlock.At(1) = NamedBlock(7, "mine");
  EXPECT_EQ(LoadStageThreaded(open, "data\\stg4\\big.stg4_691", FALSE, nullptr), 0);
  EXPECT_EQ(open.m_strName, cStr("編集中"));
  EXPECT_EQ(open.m_nWidth, 20);
  EXPECT_EQ(open.m_vBlock.At(1).m_sGraphic, 7);
  EXPECT_EQ(open.m_bLoaded, 0);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());

  // The posted messages wait for the caller's loop in their order, the quit with
  // its code last.
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_APP + 1u);
  EXPECT_EQ(got[1].message, WM_CLOSE);
  EXPECT_EQ(got[1].hwnd, window);
  EXPECT_EQ(got[2].message, WM_QUIT);
  EXPECT_EQ(got[2].wParam, 7u);

  // A load that ends normally keeps them too.
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(LoadStageThreaded(open, "data\\stg4\\big.stg4_691", FALSE, nullptr), 1);
  const std::vector<MSG> after = TakeAll();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].message, WM_CLOSE);
  UnregisterWindow(window);

  // A quit from another thread while the load runs (or just after it) reaches the
  // loop either way.
  std::thread poster([me] { PostThreadMessageA(me, WM_QUIT, 9, 0); });
  LoadStageThreaded(open, "data\\stg4\\big.stg4_691", FALSE, nullptr);
  poster.join();
  const std::vector<MSG> last = TakeAll();
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].message, WM_QUIT);
  EXPECT_EQ(last[0].wParam, 9u);
}

// The editor's request to rebuild its windows (WM_USER to its frame), posted by another
// thread while a load runs, is no input: it waits for the editor's loop after the load.
TEST_F(StageRecovery, ARebuildRequestPostedDuringALoadIsServedAfterIt) {
  cStage file;
  file.m_vBlock.At(2) = NamedBlock(1, "x");
  WriteStage(file, "data\\stg4\\big.stg4_691");
  TakeAll();
  const DWORD me = GetCurrentThreadId();
  HWND frame = reinterpret_cast<HWND>(0x5151);
  RegisterWindowThread(frame, me);
  std::thread requester([frame] { PostMessageA(frame, WM_USER, 3, 0); });
  cStage open;
  ASSERT_EQ(LoadStageThreaded(open, "data\\stg4\\big.stg4_691", FALSE, nullptr), 1);
  requester.join();
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, frame);
  EXPECT_EQ(got[0].message, WM_USER);
  EXPECT_EQ(got[0].wParam, 3u);
  UnregisterWindow(frame);
}

TEST_F(StageRecovery, TheWorkerReadsInTheCallersPaletteContext) {
  // A stage palette entry that takes its name from common entry 1, written where no
  // common palette is known, so the file holds the entry's own name.
  cStage file;
  cEdBlock entry = NamedBlock(2, "ファイルの名前");
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 1;
  entry.m_bbInherit.At(0) = 1;
  file.m_vBlockPalette.push_back(entry);
  WriteStage(file, "data\\stg4\\ctx.stg4_691");

  // The caller's own scope, as a program whose common palette is read by a loader.
  V<cEdBlock> common(2);
  common.At(1) = NamedBlock(2, "共通の名前");
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  const cPaletteContextScope scope(ctx);
  cStage open;
  ASSERT_EQ(LoadStageThreaded(open, "data\\stg4\\ctx.stg4_691", FALSE, nullptr), 1);
  ASSERT_GE(open.m_vBlockPalette.Size(), 2);
  const int last = open.m_vBlockPalette.Size() - 1;
  EXPECT_EQ(open.m_vBlockPalette.At(last).m_strName, cStr("共通の名前"));
}

}  // namespace
