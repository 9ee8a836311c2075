// Every binding of the data windows' pages round-trips: each page's table of controls and
// the entry fields they show, checked by the shared round trip (support/page_bindings.h).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "controls/list_dialogs.h"
#include "data/global/globals.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/chara_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "support/page_bindings.h"
#include "support/temp_folder.h"
#include "tests/editor/data_windows/entry_sheet_fixture.h"
#include "tests/editor/data_windows/prj_option_fixture.h"
#include "tests/editor/data_windows/stage_settings_fixture.h"

namespace data_window_bindings_test {

using namespace page_bindings;

// The entry under edit: stage palette entry 2 of its kind.
cEdBlock& Block() { return g_Stage.m_vBlockPalette[2]; }
// Looked up in the global palette on each call, so a caller gets the element as it stands at that
// moment. The palette needs at least three entries before the first call, since the index is not
// checked.
cEdItem& ItemEntry() { return g_Stage.m_vItemPalette[2]; }
cEdChara& Chara() { return g_Stage.m_vCharaPalette[2]; }

// The field of the entry under edit, as the table's rows take it.
template <class R, class M>
auto Of(R& (*entry)(), M R::*member) {
  // Captures the accessor and the member pointer, not the entry itself. The palette element is
  // therefore found again on every read or write, and a row built before the sheet opens still
  // reaches the right entry if the palette's storage has moved since. The reference return type
  // lets one function serve for both reading and writing.
  return [entry, member]() -> M& { return entry().*member; };
}
// The same deferred lookup as Of, for one element of the inheritance flags, which no member
// pointer can name. The flag is an index into m_bbInherit, so that vector must already be long
// enough; SetUp sizes it for all three kinds.
template <class R>
auto FlagOf(R& (*entry)(), size_t flag) {
  return [entry, flag]() -> int8_t& { return entry().m_bbInherit[flag]; };
}

// Special bitmaps in the database: a special graphic takes the numbers 1 .. 199.
constexpr int kSpecialBitmaps = 200;

// The block and item sheets' host, with the characters' palettes filled as well.
class DataWindowBindings : public entry_sheet_fixture::EntrySheetTest {
 public:
  // Prepares the global database and palettes that the sheets and the rows share. It must be done
  // before a session opens a window, because the ranges in the rows count on the sizes given here:
  // a row that goes up to a value needs a list that holds it.
  void SetUp() override {
    EntrySheetTest::SetUp();
    // With 200 elements the highest valid index is 199, which is the upper limit the graphic rows
    // use (kSpecialBitmaps - 1). Change the constant and both move together.
    g_Database.m_vBmpCharaExc.resize(kSpecialBitmaps);
    // The source entry rows run from 1 to 3 and the entry under edit is 2, so both the common and
    // the stage palette have to reach index 3.
    entry_sheet_fixture::Fill(g_CommonPalette.m_vChara, 4, "cc");
    entry_sheet_fixture::Fill(g_Stage.m_vCharaPalette, 4, "sc");
    // Five animation sets, character effects and effects for the look and status pages' lists.
    g_Database.m_vAnimeSet.resize(5);
    // Five elements give the indexes 0 to 4. The animation set row uses that whole range, while
    // the effect rows stop at 3.
    g_Database.m_vCharaEffect.resize(5);
    g_Database.m_vEffect.resize(5);
    // FlagOf indexes these vectors directly, so they get their full length here. Using assign
    // instead of resize also clears whatever flags were there, so the boxes start from zero.
    Chara().m_bbInherit.assign(cEdChara::kGroups, 0);
    Block().m_bbInherit.assign(cEdBlock::kGroups, 0);
    ItemEntry().m_bbInherit.assign(cEdItem::kGroups, 0);
  }

  // Stage palette entry 2 of a block (kind 0), a character (1) or an item (2) in its data
  // window, on the sheet's page tab.
  Session EntrySession(int kind, int tab = 0) {
    // Returns the session as a function that CheckBindings can call when it needs the page. A call
    // makes a new data window, opens its sheet, hands the page to the work, then accepts with OK
    // and destroys the window. The kind and the tab are captured by value, since the session is
    // used after this method has returned; the fixture is captured by pointer and must outlive it.
    return [this, kind, tab](const std::function<void(HWND)>& work) {
      // The editor's state has to name the entry before the window is made: the target palette,
      // the index in it, and below a pointer to the element itself. The index 2 must stay the same
      // as the one in Block, ItemEntry and Chara, or the rows would look at another entry than the
      // one the sheet edits.
      g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
      g_StageEditor.m_nEditIndex = 2;
      if (kind == 0) {
        // A raw pointer into the palette vector. Growing or replacing the palette while the window
        // is open would leave it dangling, so the palettes are filled in SetUp, before any session
        // runs.
        g_StageEditor.m_lpEditBlock = &Block();
        window = MakeBlockDataWindow(0, &parent, &list);
      } else if (kind == 1) {
        g_StageEditor.m_lpEditChara = &Chara();
        window = MakeCharaDataWindow(1, &parent, &list);
      } else {
        g_StageEditor.m_lpEditItem = &ItemEntry();
        window = MakeItemDataWindow(2, &parent, &list);
      }
      // A failed ASSERT leaves this lambda and not the test around it, so in that case the work is
      // not called and OK is not pressed.
      ASSERT_NE(window, nullptr);
      ASSERT_NE(window->OpenSheet(), nullptr);
      // The tab is chosen before Page() is asked, so that the work receives the page of this tab
      // and not the one the sheet opened on.
      Tab(tab);
      work(Page());
      // The work runs while the sheet is still open; OK comes after it, so values typed into the
      // controls are accepted before the session ends.
      Press(PSBTN_OK);
      EXPECT_EQ(window->OpenSheet(), nullptr) << "OK closes the sheet";
      // Destroys the window after the check that its sheet is gone, so the next call of the
      // session starts with nothing left over from this one.
      window.reset();
    };
  }
};

// The rows every entry page shares, by the entry's kind: the source (common, then none,
// which the boxes after it do not undo), the name, the conditions' judgement, the graphic
// (a character's 40 frames, then a special bitmap's 240) and the mark.
template <class R>
std::vector<Row> EntryRows(R& (*entry)(), WORD source, WORD sourceEntry, WORD name, WORD judge, WORD once,
                           WORD graphicKind, WORD graphic, WORD frame, WORD transparent, WORD markKind, WORD mark) {
  // Works for any entry type that has these member names; blocks and items do, and the character
  // pages list their own rows. The spin ids 1037, 1039 and 1047 are fixed here, so both kinds'
  // pages must use them. Where a row names two values, the first goes with the first values of its
  // neighbours: graphic kind 1 with one graphic, then kind 4 with the other. Callers append their
  // flag rows after these, which keeps the source combo ahead of the inheritance boxes.
  return {
      Combo(source, "m_cInheritKind", Of(entry, &R::m_cInheritKind), 0, 1).Values(1, 0),
      Combo(sourceEntry, "m_sInheritNum", Of(entry, &R::m_sInheritNum), 1, 3),
      Text(name, "m_strName", Of(entry, &R::m_strName), 20, true),
      Combo(judge, "m_cJudgeType", Of(entry, &R::m_cJudgeType), 0, 1),
      Check(once, "m_bOnceTrue", Of(entry, &R::m_bOnceTrue)),
      Combo(graphicKind, "m_cGraphicSrc", Of(entry, &R::m_cGraphicSrc), 0, 4).Values(1, 4),
      Number(graphic, "m_sGraphic", Of(entry, &R::m_sGraphic), 1, kSpecialBitmaps - 1).Spin(1037),
      Number(frame, "m_sFrame", Of(entry, &R::m_sFrame), 0, 239).Spin(1039),
      Combo(transparent, "m_bTransparent", Of(entry, &R::m_bTransparent), 0, 1),
      Combo(markKind, "m_cMarkDisp", Of(entry, &R::m_cMarkDisp), 0, 2),
      Number(mark, "m_sMarkNum", Of(entry, &R::m_sMarkNum), 0, 119).Spin(1047),
  };
}

// Eleven shared rows come first, then eleven inheritance boxes, then the fields a block alone has.
// The action and its parameter depend on each other, so their values are given by hand instead of
// being taken from the range.
TEST_F(DataWindowBindings, TheBlockPage) {
  std::vector<Row> rows = EntryRows(&Block, IDC_BLOCK_SOURCE, IDC_BLOCK_SOURCE_ENTRY, IDC_BLOCK_NAME, IDC_BLOCK_JUDGE,
                                    IDC_BLOCK_ONCE, IDC_BLOCK_GRAPHIC_KIND, IDC_BLOCK_GRAPHIC, IDC_BLOCK_FRAME,
                                    IDC_BLOCK_TRANSPARENT, IDC_BLOCK_MARK_KIND, IDC_BLOCK_MARK);
  // The eleven "継承→" boxes 1024 .. 1034, flags 0 .. 10.
  for (size_t flag = 0; flag < 11; ++flag) {
    // The control id and the flag index advance together: flag 0 is box 1024 and flag 10 is box
    // 1034. This holds because the ids are consecutive on this page; the options sheet needs a
    // table for the same flags.
    rows.push_back(Check(static_cast<WORD>(1024 + flag), "flag " + std::to_string(flag), FlagOf(&Block, flag)));
  }
  // The action takes 4 and then 3, and its parameter 150 and then 420, so the pairs are (4, 150)
  // and (3, 420). 150 fits the narrower range 1 .. 200 of the first action, while 420 is valid
  // with the second alone. Swapping one list without the other would ask for a value outside the
  // action's range.
  const std::vector<Row> own = {
      Check(IDC_BLOCK_FRONT, "m_bFront", Of(&Block, &cEdBlock::m_bFront)),
      Combo(IDC_BLOCK_TYPE, "m_cBlockType", Of(&Block, &cEdBlock::m_cBlockType), 0, 2),
      Combo(IDC_BLOCK_SIDE, "m_cIneffSide", Of(&Block, &cEdBlock::m_cIneffSide), -1, 7),
      // The action's parameter: "左移動" 1 .. 200, then "移動速度変更" 0 .. 500.
      Combo(IDC_BLOCK_ACTION, "m_cAction", Of(&Block, &cEdBlock::m_cAction), 0, 5).Values(4, 3),
      Number(IDC_BLOCK_ACTION_X, "m_nActionX", Of(&Block, &cEdBlock::m_nActionX), 0, 500).Values(150, 420).Spin(1087),
      // The taken item: the common palette's entries, then the stage palette's.
      Combo(IDC_BLOCK_ITEM_SOURCE, "m_cItemSrc", Of(&Block, &cEdBlock::m_cItemSrc), 0, 2).Values(1, 2),
      Combo(IDC_BLOCK_ITEM, "m_sItemNum", Of(&Block, &cEdBlock::m_sItemNum), 1, 3),
      Check(IDC_BLOCK_NO_SUMMON, "m_bNoSummon", Of(&Block, &cEdBlock::m_bNoSummon)),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  // Kind 0 is the block, on the default tab 0.
  CheckBindings(EntrySession(0), rows);
}

// The first of the item's two pages. An item has thirteen inheritance flags: the first eight are
// checked here and the remaining five on the effect page.
TEST_F(DataWindowBindings, TheItemBasicPage) {
  std::vector<Row> rows = EntryRows(&ItemEntry, IDC_ITEM_SOURCE, IDC_ITEM_SOURCE_ENTRY, IDC_ITEM_NAME, IDC_ITEM_JUDGE,
                                    IDC_ITEM_ONCE, IDC_ITEM_GRAPHIC_KIND, IDC_ITEM_GRAPHIC, IDC_ITEM_FRAME,
                                    IDC_ITEM_TRANSPARENT, IDC_ITEM_MARK_KIND, IDC_ITEM_MARK);
  // The eight "継承→" boxes of the page, 1024 .. 1031, flags 0 .. 7.
  for (size_t flag = 0; flag < 8; ++flag) {
    // Flag 0 is box 1024 and flag 7 is box 1031. The effect page uses ids from 1024 again for
    // other flags, so these ids mean something only together with the tab.
    rows.push_back(Check(static_cast<WORD>(1024 + flag), "flag " + std::to_string(flag), FlagOf(&ItemEntry, flag)));
  }
  const std::vector<Row> own = {
      Number(IDC_ITEM_OFFSET_X, "m_sOffsetX", Of(&ItemEntry, &cEdItem::m_sOffsetX), -640, 640).Spin(1045),
      Number(IDC_ITEM_OFFSET_Y, "m_sOffsetY", Of(&ItemEntry, &cEdItem::m_sOffsetY), -640, 640).Spin(1049),
      Number(IDC_ITEM_Z, "m_cZ", Of(&ItemEntry, &cEdItem::m_cZ), 0, 7).Spin(1257),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  CheckBindings(EntrySession(2), rows);
}

// The effect page "2": its four fields and its five boxes 1024 .. 1028, flags 8 .. 12.
TEST_F(DataWindowBindings, TheItemEffectPage) {
  // The sound row chooses 0 to 4, so the list needs five sounds. It is filled before the session
  // runs, since the page is built when the sheet opens.
  g_Database.m_vSound.resize(5);
  std::vector<Row> rows = {
      Combo(IDC_ITEM_EFFECT_GIANT, "m_cGiant", Of(&ItemEntry, &cEdItem::m_cGiant), 1, 10),
      Combo(IDC_ITEM_EFFECT_TAKE, "m_cTakeKind", Of(&ItemEntry, &cEdItem::m_cTakeKind), 0, 2),
      Check(IDC_ITEM_EFFECT_SHOW, "m_bShowOnHead", Of(&ItemEntry, &cEdItem::m_bShowOnHead)),
      Combo(IDC_ITEM_EFFECT_SOUND, "m_sSound", Of(&ItemEntry, &cEdItem::m_sSound), 0, 4),
  };
  for (size_t flag = 8; flag < 13; ++flag) {
    // The base 1016 is 1024 less the first flag of this page: flag 8 gives 1016 + 8 = 1024 and
    // flag 12 gives 1028.
    rows.push_back(Check(static_cast<WORD>(1016 + flag), "flag " + std::to_string(flag), FlagOf(&ItemEntry, flag)));
  }
  CheckBindings(EntrySession(2, 1), rows);
}

// The "継承→" boxes of a page: ids first .. first + n - 1 from flag, then the extra ones.
std::vector<Row> Boxes(cEdChara& (*entry)(), size_t flag, size_t n, std::vector<WORD> extra = {}) {
  // Builds one list of ids, the consecutive ones first and the extra ones at its end, then numbers
  // the flags along that list. The order of the extra ids therefore decides which flag they stand
  // for. Boxes(&Chara, 9, 12, {11036, 1041}) gives ids 1024 .. 1035 the flags 9 .. 20, then 11036
  // flag 21 and 1041 flag 22.
  std::vector<Row> rows;
  std::vector<WORD> ids;
  for (size_t i = 0; i < n; ++i) ids.push_back(static_cast<WORD>(1024 + i));
  ids.insert(ids.end(), extra.begin(), extra.end());
  for (WORD id : ids) {
    rows.push_back(Check(id, "flag " + std::to_string(flag), FlagOf(entry, flag)));
    // The parameter itself is the running flag; it is a copy, so the caller's value is not
    // touched. The accessor made above has already taken the flag by value.
    ++flag;
  }
  return rows;
}

std::vector<Row> Joined(std::vector<Row> rows, const std::vector<Row>& more) {
  // The first list is taken by value, so the caller's rows stay as they are and the copy is
  // extended. The order is kept: the field rows come before the boxes.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

TEST_F(DataWindowBindings, TheCharacterBasicPage) {
  // Binds the accessor once, so that a row needs to name its member alone. The parameter is
  // generic because the fields differ in type, and Of deduces the type from the member pointer.
  const auto f = [](auto member) { return Of(&Chara, member); };
  // The source combo stands first and ends on 0, no inheritance, as on the block and item pages.
  // The clone count, the offsets and the distances between clones are plain ranges, with a spin
  // control beside their numbers.
  const std::vector<Row> rows = {
      Combo(IDC_CHARA_SOURCE, "m_cInheritKind", f(&cEdChara::m_cInheritKind), 0, 1).Values(1, 0),
      Combo(IDC_CHARA_SOURCE_ENTRY, "m_sInheritNum", f(&cEdChara::m_sInheritNum), 1, 3),
      page_bindings::Text(IDC_CHARA_NAME, "m_strName", f(&cEdChara::m_strName), 20, true),
      Combo(IDC_CHARA_CONTROL, "m_cControl", f(&cEdChara::m_cControl), 0, 1),
      Number(IDC_CHARA_SIDE, "m_cSide", f(&cEdChara::m_cSide), 0, 7).Spin(1262),
      Number(IDC_CHARA_ID, "m_cCharaId", f(&cEdChara::m_cCharaId), 0, 99).Spin(1264),
      Combo(IDC_CHARA_JUDGE, "m_cJudgeType", f(&cEdChara::m_cJudgeType), 0, 1),
      Check(IDC_CHARA_ONCE, "m_bOnceTrue", f(&cEdChara::m_bOnceTrue)),
      Check(IDC_CHARA_RIGHT, "m_cRight", f(&cEdChara::m_cRight)),
      Number(IDC_CHARA_CLONES, "m_cCloneNum", f(&cEdChara::m_cCloneNum), 0, 32).Spin(1260),
      Number(IDC_CHARA_OFFSET_X, "m_sOffsetX", f(&cEdChara::m_sOffsetX), -640, 640).Spin(1045),
      Number(IDC_CHARA_CLONE_X, "m_sCloneX", f(&cEdChara::m_sCloneX), -640, 640).Spin(1047),
      Check(IDC_CHARA_MIRROR_X, "m_bMirrorX", f(&cEdChara::m_bMirrorX)),
      Number(IDC_CHARA_OFFSET_Y, "m_sOffsetY", f(&cEdChara::m_sOffsetY), -640, 640).Spin(1049),
      Number(IDC_CHARA_CLONE_Y, "m_sCloneY", f(&cEdChara::m_sCloneY), -640, 640).Spin(1054),
      Check(IDC_CHARA_MIRROR_Y, "m_bMirrorY", f(&cEdChara::m_bMirrorY)),
  };
  // Flags 0 .. 8 on the boxes 1024 .. 1032. The character's flags run on over its pages: 0 to 8
  // here, 9 to 22 on the look page, 23 to 35 on the status page and 36 on the flow page. Adding a
  // box to one page moves the first flag of the pages after it.
  CheckBindings(EntrySession(1, 0), Joined(rows, Boxes(&Chara, 0, 9)));
}

TEST_F(DataWindowBindings, TheCharacterLookPage) {
  const auto f = [](auto member) { return Of(&Chara, member); };
  // The shift depends on the graphic kind two rows above it. With kind 1 the value is -17, inside
  // -19 .. 19; with kind 4 it is -230, which only the wider range of a special bitmap allows. The
  // row's own limits are the wider ones, so values picked freely from them could be refused while
  // kind 1 is chosen.
  const std::vector<Row> rows = {
      // A character's graphic (shift -19 .. 19), then a special bitmap's (-239 .. 239).
      Combo(IDC_LOOK_GRAPHIC_KIND, "m_cGraphicSrc", f(&cEdChara::m_cGraphicSrc), 0, 4).Values(1, 4),
      Number(IDC_LOOK_GRAPHIC, "m_sGraphic", f(&cEdChara::m_sGraphic), 1, kSpecialBitmaps - 1).Spin(1037),
      Number(IDC_LOOK_SHIFT, "m_sGraphicShift", f(&cEdChara::m_sGraphicShift), -239, 239).Values(-17, -230).Spin(1039),
      Combo(IDC_LOOK_ANIME, "m_sAnimeSet", f(&cEdChara::m_sAnimeSet), 0, 4),
      Number(IDC_LOOK_Z, "m_cZ", f(&cEdChara::m_cZ), 0, 7).Spin(1257),
      Combo(IDC_LOOK_TRANSPARENT, "m_bTransparent", f(&cEdChara::m_bTransparent), 0, 1),
      Combo(IDC_LOOK_INIT_EFFECT, "m_sInitEffect", f(&cEdChara::m_sInitEffect), 0, 3),
      Combo(IDC_LOOK_INIT_RUN, "m_cInitEffectRun", f(&cEdChara::m_cInitEffectRun), 0, 2),
      Check(IDC_LOOK_INIT_LOOP, "m_bInitEffectLoop", f(&cEdChara::m_bInitEffectLoop)),
      Combo(IDC_LOOK_DEATH_EFFECT, "m_sDeathEffect", f(&cEdChara::m_sDeathEffect), 0, 3),
      Combo(IDC_LOOK_DEATH_RUN, "m_cDeathEffectRun", f(&cEdChara::m_cDeathEffectRun), 0, 2),
      Combo(IDC_LOOK_MARK_KIND, "m_cMarkDisp", f(&cEdChara::m_cMarkDisp), 0, 2),
      Number(IDC_LOOK_MARK, "m_sMarkNum", f(&cEdChara::m_sMarkNum), 0, 119).Spin(1047),
      Check(IDC_LOOK_FIXED, "m_cFixedDir", f(&cEdChara::m_cFixedDir)),
      Combo(IDC_LOOK_FLIGHT, "m_cFlight", f(&cEdChara::m_cFlight), 0, 3),
      Combo(IDC_LOOK_INVINCIBLE, "m_cInvincible", f(&cEdChara::m_cInvincible), 0, 2),
      Combo(IDC_LOOK_INVINCIBLE_EFFECT, "m_cInvincibleEffect", f(&cEdChara::m_cInvincibleEffect), 0, 9),
      Combo(IDC_LOOK_BLOCK, "m_cBlock", f(&cEdChara::m_cBlock), 0, 1),
      Combo(IDC_LOOK_GIANT, "m_cGiant", f(&cEdChara::m_cGiant), 1, 10),
      Check(IDC_LOOK_SCROLL, "m_bScrollSync", f(&cEdChara::m_bScrollSync)),
      Combo(IDC_LOOK_VIEW, "m_cView", f(&cEdChara::m_cView), 0, 4).Values(1, 2),
      Number(IDC_LOOK_VIEW_RANGE, "m_cViewRange", f(&cEdChara::m_cViewRange), 0, 40).Spin(1269),
  };
  // Twelve consecutive boxes take flags 9 .. 20, then 11036 takes 21 and 1041 takes 22.
  CheckBindings(EntrySession(1, 1), Joined(rows, Boxes(&Chara, 9, 12, {11036, 1041})));
}

TEST_F(DataWindowBindings, TheCharacterStatusPage) {
  const auto f = [](auto member) { return Of(&Chara, member); };
  // The attack power, the impact and the score may be negative, so their ranges are even on both
  // sides of zero; hit points start at 1 and the other amounts at 0. The group's check box comes
  // before the group's number.
  const std::vector<Row> rows = {
      Number(IDC_STATUS_HP, "m_nHP", f(&cEdChara::m_nHP), 1, 999999).Spin(1062),
      Number(IDC_STATUS_SP, "m_nSP", f(&cEdChara::m_nSP), 0, 999999).Spin(1064),
      Combo(IDC_STATUS_BODY_AREA, "m_cBodyArea", f(&cEdChara::m_cBodyArea), 0, 3),
      Number(IDC_STATUS_BODY_POWER, "m_nBodyPower", f(&cEdChara::m_nBodyPower), -999999, 999999).Spin(1066),
      Number(IDC_STATUS_BODY_IMPACT, "m_cBodyImpact", f(&cEdChara::m_cBodyImpact), -20, 20).Spin(1068),
      Combo(IDC_STATUS_BODY_EFFECT, "m_sBodyEffect", f(&cEdChara::m_sBodyEffect), 0, 3),
      Number(IDC_STATUS_DEFENCE, "m_nDefence", f(&cEdChara::m_nDefence), 0, 999999).Spin(1082),
      Number(IDC_STATUS_RESIST, "m_cImpactResist", f(&cEdChara::m_cImpactResist), 0, 20).Spin(1070),
      Number(IDC_STATUS_STOP, "m_sStopEase", f(&cEdChara::m_sStopEase), 0, 200).Spin(1260),
      Combo(IDC_STATUS_ACT_AREA, "m_cActArea", f(&cEdChara::m_cActArea), 0, 3),
      Combo(IDC_STATUS_ACT_JUDGE, "m_cActJudge", f(&cEdChara::m_cActJudge), 0, 2),
      Check(IDC_STATUS_GROUP, "m_bGroup", f(&cEdChara::m_bGroup)),
      Number(IDC_STATUS_GROUP_NUM, "m_sGroupNum", f(&cEdChara::m_sGroupNum), 0, 59).Spin(1080),
      Number(IDC_STATUS_SCORE, "m_nScore", f(&cEdChara::m_nScore), -999999, 999999).Spin(1072),
      Check(IDC_STATUS_HOLD, "m_bHoldItem", f(&cEdChara::m_bHoldItem)),
  };
  // Boxes 1024 .. 1035 are flags 23 .. 34 and 11036 is flag 35. The id 11036 is also on the look
  // page, where it stands for flag 21.
  CheckBindings(EntrySession(1, 2), Joined(rows, Boxes(&Chara, 23, 12, {11036})));
}

// "フロー": the flows' inheritance box, then the fields of the first flow. A timing other
// than "常時" takes the flow out of its group: the group shows while the timing is "常時",
// then a timing that clears it is stored. The inheritance box is put first, as checking it
// takes the flows from the source again.
TEST_F(DataWindowBindings, TheCharacterFlowPage) {
  // The rows read m_vFlow[0] without a check, and the page shows the first flow, so one must exist
  // before the session opens the sheet.
  Chara().m_vFlow.resize(1);
  auto flow = [](auto member) {
    // The trailing auto& is needed: a plain auto would return a copy of the field, and a write
    // through the row would be lost. The flow is looked up on each call and not held by reference,
    // because taking the flows from the source again may replace the vector's contents.
    return [member]() -> auto& { return Chara().m_vFlow[0].*member; };
  };
  // Group and timing are chosen as pairs. First group 3 with timing 0, where the group is kept;
  // then group 0 with timing 5, which clears the group, so 0 is what the flow must hold. A group
  // other than 0 beside timing 5 could not come back from the sheet.
  const std::vector<Row> rows = {
      Check(1024, "flag 36", FlagOf(&Chara, 36)),
      Combo(1096, "m_cId", flow(&cEdFlow::m_cId), 0, 26),
      page_bindings::Text(1468, "m_strMemo", flow(&cEdFlow::m_strMemo), 200, true),
      Check(1416, "m_bTestOnly", flow(&cEdFlow::m_bTestOnly)),
      Combo(1097, "m_cGroup", flow(&cEdFlow::m_cGroup), 0, 26).Values(3, 0),
      Combo(1089, "m_cTrigger", flow(&cEdFlow::m_cTrigger), 0, 19).Values(0, 5),
      Combo(1087, "m_cCondJudge", flow(&cEdFlow::m_cCondJudge), 0, 1),
      Check(1088, "m_bCondLatch", flow(&cEdFlow::m_bCondLatch)),
      Number(1081, "m_cKeyEase", flow(&cEdFlow::m_cKeyEase), 0, 15).Spin(1090),
      Check(1433, "m_bKeyRepeat", flow(&cEdFlow::m_bKeyRepeat)),
  };
  CheckBindings(EntrySession(1, 3), rows);
}

// The project options sheet over the project options, in a folder of its own (OK writes
// "data\PrjOption.dat").
class PrjOptionBindings : public prj_option_fixture::PrjOptionTest {
 public:
  // The sheet on the page of the tab, closed with OK.
  Session PageSession(int tab) {
    // The same shape as the entry pages' session: open, choose the tab, do the work on its page,
    // accept. The fixture's sheet handle has to be null after OK, which shows that the sheet
    // closed and can be opened again by the next call.
    return [this, tab](const std::function<void(HWND)>& work) {
      Open();
      Tab(tab);
      work(Page());
      Press(PSBTN_OK);
      EXPECT_EQ(sheet, nullptr) << "OK closes the sheet";
    };
  }
};

// The options are one global object and not an entry of a palette, so the accessors are written
// out. Their explicit reference return types matter, as without them the lambdas would return
// copies.
TEST_F(PrjOptionBindings, TheGeneralPage) {
  const std::vector<Row> rows = {
      Check(1373, "m_bAutoExe", []() -> int32_t& { return g_PrjOption.m_bAutoExe; }),
      page_bindings::Text(
          1372, "m_strExePath", []() -> cStr& { return g_PrjOption.m_strExePath; }, 260),
      Combo(
          1436, "m_nOldStage", []() -> int32_t& { return g_PrjOption.m_nOldStage; }, 0, 2),
  };
  CheckBindings(PageSession(0), rows);
}

// The inheritance defaults: each situation's source combo of block, chara and item, and the
// flags' boxes, by kind and flag the ids of the situations "ステージ", "コモン→配置" and
// "ステージ→配置".
TEST_F(PrjOptionBindings, TheInheritanceDefaultsPage) {
  using Ids = std::vector<std::array<WORD, 3>>;
  // The position in the list is the flag, and the three columns are the situations. Most ids run
  // on by one, but flag 9 is {11301, 1328, 11300} and flag 10 is {1366, 1367, 1365}, so they
  // cannot be computed from the flag. There are eleven rows, as many as the boxes of the block
  // page.
  const Ids block = {{1257, 1307, 1188}, {1258, 1308, 1189},   {1259, 1309, 1190}, {1260, 1310, 1191},
                     {1261, 1311, 1192}, {1262, 1312, 1193},   {1263, 1313, 1194}, {1264, 1314, 1195},
                     {1265, 1315, 1196}, {11301, 1328, 11300}, {1366, 1367, 1365}};
  // Thirty-seven rows for flags 0 .. 36, the same number as on the character's four pages. Ids are
  // unique within a page and not over the sheet: 1373 is flag 34 in the second situation here,
  // while on the general page it is the box of m_bAutoExe.
  const Ids chara = {{1268, 1330, 1197}, {1269, 1331, 1198}, {1270, 1332, 1199}, {1271, 1333, 1200}, {1272, 1334, 1201},
                     {1273, 1335, 1202}, {1274, 1336, 1203}, {1275, 1337, 1204}, {1276, 1338, 1205}, {1277, 1339, 1206},
                     {1278, 1340, 1207}, {1279, 1341, 1208}, {1280, 1342, 1209}, {1281, 1343, 1210}, {1282, 1344, 1211},
                     {1283, 1345, 1212}, {1284, 1346, 1213}, {1285, 1347, 1214}, {1286, 1348, 1215}, {1287, 1349, 1216},
                     {1288, 1316, 1217}, {1289, 1317, 1218}, {1290, 1318, 1219}, {1291, 1319, 1220}, {1292, 1320, 1221},
                     {1293, 1321, 1222}, {1294, 1322, 1223}, {1295, 1323, 1224}, {1296, 1324, 1225}, {1297, 1325, 1226},
                     {1298, 1326, 1227}, {1299, 1327, 1228}, {1301, 1329, 1300}, {1303, 1370, 1302}, {1369, 1373, 1368},
                     {1371, 1374, 1372}, {1375, 1376, 1377}};
  // Thirteen rows, the eight flags of the item's basic page and then the five of its effect page.
  // Flag 0 stands apart from the run of ids that begins with flag 1, so the order of the rows must
  // not be tidied by number.
  const Ids item = {{1229, 1350, 1242}, {1243, 1351, 1231}, {1244, 1352, 1232}, {1245, 1353, 1233}, {1246, 1354, 1234},
                    {1247, 1355, 1235}, {1248, 1356, 1236}, {1249, 1357, 1237}, {1250, 1358, 1238}, {1251, 1359, 1239},
                    {1252, 1360, 1240}, {1253, 1361, 1241}, {1363, 1364, 1362}};
  // The source combos by situation, then kind (block, chara, item).
  const WORD combos[3][3] = {{1255, 1266, 1230}, {1304, 1305, 1306}, {1256, 1267, 1254}};
  std::vector<Row> rows;
  const Ids* kinds[3] = {&block, &chara, &item};
  for (size_t kind = 0; kind < 3; ++kind) {
    for (size_t situation = 0; situation < 3; ++situation) {
      // The options keep the nine combinations in one array, the situations outermost. Situation 2
      // with kind 1, a character placed from the stage palette, is 2 * 3 + 1 = 7. The combos table
      // is indexed the other way round from the loops, situation first.
      const size_t index = situation * 3 + kind;
      const std::string name = "kind " + std::to_string(kind) + " situation " + std::to_string(situation);
      // Most of these combos store 0 or 1. In situation 2 the second choice stores 2, so that row
      // is given its stored values explicitly; with the plain range it would expect a 1 that the
      // combo does not offer.
      Row source = Combo(
          combos[situation][kind], name + " source", [index]() -> int32_t& { return g_PrjOption.m_nDefKind[index]; }, 0,
          1);
      // A stage entry placed inherits nothing or from the stage palette (2).
      rows.push_back(situation == 2 ? std::move(source).Items({0, 2}) : std::move(source));
      // The number of flags depends on the kind: 11, 37 and 13, which makes 61 boxes for one
      // situation and 183 for the three. With the nine source combos the page has 192 rows.
      for (size_t flag = 0; flag < kinds[kind]->size(); ++flag) {
        // The lambda copies index and flag, since the rows are used after the loops have ended.
        rows.push_back(Check((*kinds[kind])[flag][situation], name + " flag " + std::to_string(flag),
                             [index, flag]() -> uint8_t& { return g_PrjOption.DefInheritCheck[index][flag]; }));
      }
    }
  }
  CheckBindings(PageSession(1), rows);
}

// The stage settings sheet over a stage of the greatest size, so that no scroll limit is
// lowered to the stage's; the background layer dialog opens on the stage's first layer.
class StageSettingsBindings : public stage_settings_fixture::StageSettingsTest {
 public:
  // The base fixture's stage is enlarged before any sheet opens. The limits written in the rows
  // are worked out from this size, so another size here means other numbers there.
  void SetUp() override {
    StageSettingsTest::SetUp();
    g_Stage.SetSize(512, 512, 0, 0);
    g_Stage.Validate();
    g_StageEditor.SetHistoryDepth(g_Stage);
    // The music row chooses 0 to 3, so four entries are needed.
    g_Database.m_vBgm.resize(4);
  }

  // The sheet on the page of the tab, closed with OK; with back, the work is done in the
  // background layer dialog of the first layer, closed with its OK.
  Session PageSession(int tab, bool back = false) {
    // Runs the work either on the page itself or in the layer dialog opened from it. In both cases
    // the sheet is closed with OK at the end, so a change made in the dialog passes through two
    // acceptances: the dialog's and then the sheet's.
    return [this, tab, back](const std::function<void(HWND)>& work) {
      Open();
      Tab(tab);
      if (back) {
        bool shown = false;
        // Set before the click, because the dialog is modal: the click does not return until the
        // dialog has closed, so the work has to be done from inside this callback. It must also
        // press a button itself, or the dialog would stay open and the test would wait in
        // SendMessageA.
        onBackDialog = [&](HWND dialog) {
          shown = true;
          work(dialog);
          UiModalPress(dialog, 1000);
        };
        // Selects the first layer in the list before the button is clicked, so that the dialog
        // opens on m_vBack[0], the layer the rows look at.
        SendMessageA(Item(1222), LB_SETCURSEL, 0, 0);
        SendMessageA(Item(1220), BM_CLICK, 0, 0);
        // The callback refers to the local variables shown and work, which end with this call, so
        // it is removed before they do.
        onBackDialog = nullptr;
        // If the dialog did not open, the work would not be called and no row would be checked;
        // this makes that a failure instead of a silent pass.
        EXPECT_TRUE(shown) << "the layer's dialog opens";
      } else {
        work(Page());
      }
      Press(PSBTN_OK);
      EXPECT_EQ(sheet, nullptr) << "OK closes the sheet";
    };
  }
};

template <class M>
auto StageOf(M cStage::*member) {
  // Reads the member of the global stage at the time of the call. The member pointer must not be
  // null, which is why the hit box page tests for a position before it calls this.
  return [member]() -> M& { return g_Stage.*member; };
}

// "基本設定": the name, the size and the sides it changes on, the scroll limits and kinds,
// the time, gravity and damage timing, music, stock, images and ranking items.
TEST_F(StageSettingsBindings, TheBasicPage) {
  // The size as the stage has it after Apply, which raises it to the screen's 20 x 15 cells.
  auto size = [](bool width) {
    // One lambda makes both rows; the flag picks the control, the field and the least value, 20
    // for the width and 15 for the height.
    Row row = Number(
        width ? 11210 : 11211, width ? "width" : "height",
        [width]() -> int32_t& { return width ? g_Stage.m_nWidth : g_Stage.m_nHeight; }, width ? 20 : 15, 512);
    // Replaces the row's way of storing a value. Writing m_nWidth or m_nHeight through the
    // reference would change the number alone; SetSize lets the stage carry out the change, with
    // the other dimension passed as it is.
    row.set = [width](long long v) {
      const auto n = static_cast<int32_t>(v);
      g_Stage.SetSize(width ? n : g_Stage.m_nWidth, width ? g_Stage.m_nHeight : n, 0, 0);
    };
    // The first values differ, 500 for the width and 505 for the height, so a mix-up of the two
    // controls would show. Both end on 512, the full size, which the upper limits of the scroll
    // rows are based on.
    return std::move(row).Values(width ? 500 : 505, 512);
  };
  // The scroll ranges follow from a stage of 512 x 512 cells and a screen of 20 x 15. The left
  // limit goes up to 512 - 20 = 492 and the right one starts at 20 - 1 = 19 and ends at 511; the
  // upper limit goes to 512 - 15 = 497 and the lower one starts at 14. The sides the size changes
  // on are kept in EditConfig and not in the stage, hence their own accessors.
  std::vector<Row> rows = {
      page_bindings::Text(1002, "m_strName", StageOf(&cStage::m_strName), 30),
      size(true).Spin(11212),
      Combo(
          1286, "m_nSizeSideX", []() -> int32_t& { return EditConfig.m_nSizeSideX; }, 0, 1),
      size(false).Spin(11166),
      Combo(
          1287, "m_nSizeSideY", []() -> int32_t& { return EditConfig.m_nSizeSideY; }, 0, 1),
      Check(1265, "m_bScrollMinX", StageOf(&cStage::m_bScrollMinX)),
      Number(11214, "m_nScrollMinX", StageOf(&cStage::m_nScrollMinX), 0, 492).Spin(11215),
      Check(1266, "m_bScrollMaxX", StageOf(&cStage::m_bScrollMaxX)),
      Number(11216, "m_nScrollMaxX", StageOf(&cStage::m_nScrollMaxX), 19, 511).Spin(11217),
      Check(1267, "m_bScrollMinY", StageOf(&cStage::m_bScrollMinY)),
      Number(11218, "m_nScrollMinY", StageOf(&cStage::m_nScrollMinY), 0, 497).Spin(11219),
      Check(1268, "m_bScrollMaxY", StageOf(&cStage::m_bScrollMaxY)),
      Number(11220, "m_nScrollMaxY", StageOf(&cStage::m_nScrollMaxY), 14, 511).Spin(11221),
      Combo(1263, "m_nScrollKindX", StageOf(&cStage::m_nScrollKindX), 0, 1),
      Number(1256, "m_nAutoScrollX", StageOf(&cStage::m_nAutoScrollX), -480, 480).Spin(1257),
      Combo(1264, "m_nScrollKindY", StageOf(&cStage::m_nScrollKindY), 0, 1),
      Number(1259, "m_nAutoScrollY", StageOf(&cStage::m_nAutoScrollY), -480, 480).Spin(1260),
      Check(1269, "m_bTimeLimit", StageOf(&cStage::m_bTimeLimit)),
      Number(1258, "m_nTimeLimit", StageOf(&cStage::m_nTimeLimit), 1, 999).Spin(1261),
      Number(1262, "m_nWarningTime", StageOf(&cStage::m_nWarningTime), 0, 999).Spin(1270),
      Decimal(11223, "m_dGravity", StageOf(&cStage::m_dGravity), 1, 10, 10).Spin(11168),
      Number(1273, "m_nHeroInvincible", StageOf(&cStage::m_nHeroInvincible), 0, 9999).Spin(1274),
      Number(1275, "m_nHeroSameCharaInvincible", StageOf(&cStage::m_nHeroSameCharaInvincible), 1, 9999).Spin(1276),
      Number(1277, "m_nEnemyInvincible", StageOf(&cStage::m_nEnemyInvincible), 0, 9999).Spin(1278),
      Number(1279, "m_nEnemySameCharaInvincible", StageOf(&cStage::m_nEnemySameCharaInvincible), 1, 9999).Spin(1280),
      Check(1284, "m_bStatusWindow", StageOf(&cStage::m_bStatusWindow)),
      Combo(11222, "m_nBgm", StageOf(&cStage::m_nBgm), 0, 3),
      Check(1448, "m_bBgmLoop", StageOf(&cStage::m_bBgmLoop)),
      Check(1449, "m_bBgmKeep", StageOf(&cStage::m_bBgmKeep)),
      Check(1285, "m_bNoWaitAfterClear", StageOf(&cStage::m_bNoWaitAfterClear)),
      Check(1271, "m_bStockIn", StageOf(&cStage::m_bStockIn)),
      Check(1272, "m_bStockOut", StageOf(&cStage::m_bStockOut)),
      Check(1281, "m_bShowStageX", StageOf(&cStage::m_bShowStageX)),
      Check(1288, "m_bShowReady", StageOf(&cStage::m_bShowReady)),
      Check(1282, "m_bShowClear", StageOf(&cStage::m_bShowClear)),
      Check(1283, "m_bShowGameOver", StageOf(&cStage::m_bShowGameOver)),
  };
  for (size_t i = 0; i < 5; ++i) {
    // The five ranking items have the consecutive boxes 1316 .. 1320. The index is captured by
    // value, as the row outlives the loop step.
    rows.push_back(Check(static_cast<WORD>(1316 + i), "rank item " + std::to_string(i),
                         [i]() -> int32_t& { return g_Stage.m_vRankItem[i]; }));
  }
  CheckBindings(PageSession(0), rows);
}

// The background layer dialog on the first layer.
TEST_F(StageSettingsBindings, TheBackgroundLayerDialog) {
  auto layer = [](auto member) {
    // Finds the first layer again on each call and returns a reference to its field, so a row
    // still reads the current layer if accepting the dialog has replaced it.
    return [member]() -> auto& { return g_Stage.m_vBack[0].*member; };
  };
  const std::vector<Row> rows = {
      Check(1182, "m_bShowAtStart", layer(&cEdBack::m_bShowAtStart)),
      page_bindings::Text(1253, "m_strBmpFile", layer(&cEdBack::m_strBmpFile), 260),
      Check(1250, "m_bUseColor", layer(&cEdBack::m_bUseColor)),
      Number(1251, "m_nColor", layer(&cEdBack::m_nColor), 16, 207).Spin(1252),
      Check(1181, "m_bFront", layer(&cEdBack::m_bFront)),
      Decimal(1256, "m_dScrollX", layer(&cEdBack::m_dScrollX), -64000, 64000, 100).Spin(1257),
      Check(1258, "m_bAutoScrollX", layer(&cEdBack::m_bAutoScrollX)),
      Decimal(1259, "m_dScrollY", layer(&cEdBack::m_dScrollY), -48000, 48000, 100).Spin(1260),
      Check(1261, "m_bAutoScrollY", layer(&cEdBack::m_bAutoScrollY)),
  };
  // The dialog is opened from the first tab, so the tab is 0 and the second argument moves the
  // work from the page into the dialog.
  CheckBindings(PageSession(0, true), rows);
}

// "高度な設定": frame rate, collision level and precision, the two switches, and each
// kind's removal beyond each edge with its margin.
TEST_F(StageSettingsBindings, TheAdvancedPage) {
  // Several ids here are used on the basic page as well for other fields: 11222 is the frame rate
  // on this page and the music there, and 1271 to 1273 also differ. The rows are right for tab 1
  // alone.
  std::vector<Row> rows = {
      Number(11222, "m_nFrameRate", StageOf(&cStage::m_nFrameRate), 30, 120).Spin(11167),
      Combo(1271, "m_nCollisionLevel", StageOf(&cStage::m_nCollisionLevel), 1, 19),
      Combo(1279, "m_nShotPrecision", StageOf(&cStage::m_nShotPrecision), 0, 5),
      Check(1272, "m_bUseZ", StageOf(&cStage::m_bUseZ)),
      Check(1273, "m_bNoDamageOffscreen", StageOf(&cStage::m_bNoDamageOffscreen)),
  };
  // Five kinds with four edges each, counted in one run: i / 4 is the kind and i % 4 the edge. For
  // i = 13 that is kind 3, edge 1, with box 1434 + 13 = 1447, margin 11223 + 13 = 11236 and spin
  // 11168 + 13 = 11181.
  for (size_t i = 0; i < 20; ++i) {
    const std::string name = "kind " + std::to_string(i / 4) + " edge " + std::to_string(i % 4);
    rows.push_back(Check(static_cast<WORD>(1434 + i), name,
                         [i]() -> int32_t& { return g_Stage.m_Vanish[i / 4].m_bVanish[i % 4]; }));
    // The margin comes right after the box of the same edge, so the box has been dealt with first.
    rows.push_back(Number(
                       static_cast<WORD>(11223 + i), name + " margin",
                       [i]() -> int32_t& { return g_Stage.m_Vanish[i / 4].m_nVanishDist[i % 4]; }, 0, 99)
                       .Spin(static_cast<WORD>(11168 + i)));
  }
  CheckBindings(PageSession(1), rows);
}

// "高度な設定2": each rectangle's width and height (and position), and how the player's
// rectangles are shown.
TEST_F(StageSettingsBindings, TheHitBoxPage) {
  // One rectangle's controls and fields. The size is a pointer to a member array of two, width at
  // 0 and height at 1. A rectangle without a choice of position has 0 for the control and a null
  // member pointer; the two must be left out together. The last field is the greatest width and
  // height.
  struct Box {
    WORD width, widthSpin, height, heightSpin, position;
    int32_t (cStage::*size)[2];
    int32_t cStage::*at;
    long long most;
  };
  // Eight of the sixteen rectangles have a position. The last four, where shots meet characters or
  // other shots, go up to 16 and the others up to 32.
  const Box boxes[] = {
      {1312, 1313, 11232, 11177, 1314, &cStage::m_nHeroWalkBlock, &cStage::m_nHeroWalkBlockPos, 32},
      {1315, 1316, 11237, 11182, 1317, &cStage::m_nHeroFlyBlock, &cStage::m_nHeroFlyBlockPos, 32},
      {1270, 1271, 11224, 11169, 1286, &cStage::m_nHeroWalkChara, &cStage::m_nHeroWalkCharaPos, 32},
      {1304, 1305, 11230, 11175, 1306, &cStage::m_nHeroFlyChara, &cStage::m_nHeroFlyCharaPos, 32},
      {1272, 1273, 11225, 11170, 0, &cStage::m_nHeroItem, nullptr, 32},
      {1276, 1277, 11226, 11171, 0, &cStage::m_nHeroShot, nullptr, 32},
      {1320, 1321, 11238, 11183, 1322, &cStage::m_nEnemyWalkBlock, &cStage::m_nEnemyWalkBlockPos, 32},
      {1323, 1324, 11239, 11184, 1325, &cStage::m_nEnemyFlyBlock, &cStage::m_nEnemyFlyBlockPos, 32},
      {1280, 1281, 11227, 11172, 1310, &cStage::m_nEnemyWalkChara, &cStage::m_nEnemyWalkCharaPos, 32},
      {1307, 1309, 11231, 11176, 1311, &cStage::m_nEnemyFlyChara, &cStage::m_nEnemyFlyCharaPos, 32},
      {1288, 1289, 11229, 11174, 0, &cStage::m_nEnemyShot, nullptr, 32},
      {1282, 1283, 11228, 11173, 0, &cStage::m_nItemChara, nullptr, 32},
      {1284, 1285, 11233, 11178, 0, &cStage::m_nHeroShotChara, nullptr, 16},
      {1294, 1295, 11234, 11179, 0, &cStage::m_nHeroShotShot, nullptr, 16},
      {1296, 1297, 11235, 11180, 0, &cStage::m_nEnemyShotChara, nullptr, 16},
      {1298, 1299, 11236, 11181, 0, &cStage::m_nEnemyShotShot, nullptr, 16},
  };
  std::vector<Row> rows;
  for (const Box& b : boxes) {
    const std::string name = "box " + std::to_string(b.width);
    // The outer lambda refers to the current rectangle, but the accessor it returns copies the
    // member pointer and the side, so nothing in the rows depends on the loop variable.
    auto side = [&b](size_t i) { return [size = b.size, i]() -> int32_t& { return (g_Stage.*size)[i]; }; };
    rows.push_back(Number(b.width, name + " width", side(0), 1, b.most).Spin(b.widthSpin));
    rows.push_back(Number(b.height, name + " height", side(1), 1, b.most).Spin(b.heightSpin));
    // Without this test a rectangle that has no position would pass a null member pointer to
    // StageOf, and reading through it is undefined.
    if (b.position) rows.push_back(Combo(b.position, name + " position", StageOf(b.at), 0, 1));
  }
  // The display (shown while not 0, so the colour is open to a person) and the colour.
  const std::tuple<WORD, WORD, int32_t cStage::*, int32_t cStage::*> shows[] = {
      {1318, 1319, &cStage::m_nHitShowBlock, &cStage::m_nHitColorBlock},
      {1268, 1269, &cStage::m_nHitShowChara, &cStage::m_nHitColorChara},
      {1274, 1275, &cStage::m_nHitShowItem, &cStage::m_nHitColorItem},
      {1278, 1279, &cStage::m_nHitShowShot, &cStage::m_nHitColorShot}};
  // The display row is put before the colour row of the same kind, since the colour can be chosen
  // only while the display is not 0.
  for (const auto& [show, colour, showField, colourField] : shows) {
    rows.push_back(Combo(show, "display " + std::to_string(show), StageOf(showField), 0, 2));
    rows.push_back(Combo(colour, "colour " + std::to_string(colour), StageOf(colourField), 0, 7));
  }
  // Forty rows for the rectangles (sixteen widths, sixteen heights and eight positions) and eight
  // for the display, all on the third tab.
  CheckBindings(PageSession(2), rows);
}

}  // namespace data_window_bindings_test
