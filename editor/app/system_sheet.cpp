/*
 * Builds the system settings sheet, whose six pages edit g_SystemData. Each page's constructor
 * only registers rows, which pair a control id with the address of a field, and then the rules by
 * which one control enables others; the rows carry the values from there. Create makes the pages
 * before the sheet itself. On apply, Save has each page store its controls into g_SystemData and
 * then writes the whole of it to the system file, so the pages share that one record and no page
 * writes by itself. Closing stops a music test and tells the editor's shell.
 */
#include "editor/app/system_sheet.h"

#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/systemtables.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editor_shell.h"
#include "editor/services/fillers.h"
#include "editor/services/mciplayer.h"
#include "editor/services/music_test.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/helpers.h"

namespace {

constexpr int kTextInChars = 1;  // a double-byte character counts as one

// The sample text of the font preview and where it is drawn, at 100 %.
constexpr char kPreviewText[] = "abc ABC あいう 剣弾魔龍";
constexpr int kPreviewWidth = 430;
constexpr int kPreviewHeight = 19;
// The font's width and its em (the font mapper's default height), at 100 %.
constexpr int kPreviewFont = 16;

// Dots at 100 % at the display's scale: the preview is drawn as large as the page around it.
int AtScale(int dots) { return dots * UiGetScale() / 100; }

// The rows keep the address of what this returns, so the vectors of g_SystemData must keep their
// size while a page lives: a resize could move the elements and leave the rows pointing at freed
// memory.
template <class T>
T& Element(V<T>& vector, int index) {
  return vector.At(index);
}

}  // namespace

// ---- page 1 ----

cSysPlayPage::cSysPlayPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_PLAY, parent, list) {
  // An alias of the global, not a copy: the addresses taken from it below stay valid after the
  // constructor returns.
  cSystemData& s = g_SystemData;
  m_Rows.Text(IDC_SYS_TITLE, &s.m_strTitle, 30, kTextInChars);
  // The pairs are needed only during the loop; what the rows keep is the id and the pointer to the
  // field, which lies in g_SystemData.
  for (auto [id, field] : std::vector<std::pair<WORD, BOOL*>>{{IDC_SYS_HIDE_OBJ_ON_PAUSE, &s.m_bHideObjOnPause},
                                                              {IDC_SYS_SYMBOL, &s.m_bSymbol},
                                                              {IDC_SYS_EVEN_SPACING, &s.m_bEvenSpacing},
                                                              {IDC_SYS_DEATH_EFFECT, &s.m_bDeathEffect},
                                                              {IDC_SYS_CLEAR_1UP, &s.m_bClear1Up},
                                                              {IDC_SYS_TEST_FLOW_ALWAYS, &s.m_bTestFlowAlways},
                                                              {IDC_SYS_REPLAY_KEYS, &s.m_bReplayKeys},
                                                              {IDC_SYS_INVINCIBLE_EFFECT, &s.m_bInvincibleEffect},
                                                              {IDC_SYS_COLOR_ANIME, &s.m_bColorAnime},
                                                              {IDC_SYS_COMPAT_SCROLL, &s.m_bCompatScroll},
                                                              {IDC_SYS_COMPAT_GIANT, &s.m_bCompatGiant},
                                                              {IDC_SYS_COMPAT_FLOW, &s.m_bCompatFlow},
                                                              {IDC_SYS_COMPAT_THUNDER, &s.m_bCompatThunder},
                                                              {IDC_SYS_COMPAT_SUMMON, &s.m_bCompatSummon},
                                                              {IDC_SYS_COMPAT_KEY_COND, &s.m_bCompatKeyCond},
                                                              {IDC_SYS_COMPAT_RIDE, &s.m_bCompatRide}}) {
    m_Rows.Check(id, field);
  }
  m_Rows.Combo(IDC_SYS_FONT, &s.m_nFont, g_strFontName, 0);
  m_Rows.Edit<int32_t>(IDC_SYS_SCORE_PER_1UP, &s.m_nScorePer1Up, 1, 999999, IDC_SYS_SCORE_PER_1UP_SPIN, 1);
  m_Rows.Edit<int32_t>(IDC_SYS_EFFECT_SPEED, &s.m_nEffectSpeed, 1, 32, IDC_SYS_EFFECT_SPEED_SPIN, 1);
  // The buffer's size is fixed here from the scale in force: at 150 it is 430 * 150 / 100 = 645 by
  // 19 * 150 / 100 = 28 dots, the half dot dropped. Redraw scales its font and offset the same
  // way, so the text keeps its proportion to the box.
  m_Preview.bind.Set(IDC_SYS_FONT_PREVIEW, AtScale(kPreviewWidth), AtScale(kPreviewHeight));
  // The binding must be set before this row is registered, as the lambda hands its address to
  // Attach together with the page.
  m_Rows.Custom(IDC_SYS_FONT_PREVIEW, m_Preview, [this](cDlg* page) { m_Preview.Attach(page, &m_Preview.bind); });
  // The score per extra life means something only while extra lives for score are on, so its field
  // follows that box; the effect speed follows the invincibility box in the same way.
  m_Rows.EnableWhenChecked(IDC_SYS_CLEAR_1UP, {IDC_SYS_SCORE_PER_1UP});
  m_Rows.EnableWhenChecked(IDC_SYS_INVINCIBLE_EFFECT, {IDC_SYS_EFFECT_SPEED});
}

// Composes the sample in the back buffer and copies it to the window in one step, so that the
// cleared background is never seen without its text.
void cSysPlayPage::Redraw() {
  // Until the page is initialised and the preview attached there is no combo box to ask and no
  // device context to draw on, so an early call does nothing.
  if (!m_bInitialised || !m_Preview.m_Back.hDC || !m_Preview.m_Window.hDC) return;
  cBitmapDC& back = m_Preview.m_Back;
  back.Clear(RGB(0, 0, 0));
  // The face the combo box shows, before it is stored.
  const long long index = static_cast<long long>(m_Rows.ValueOf(IDC_SYS_FONT));
  // The range is tested before the table is read: a value of -1, or one equal to FONTNAME_COUNT,
  // gives an empty face name instead of an access outside g_strFontName.
  const char* face = index >= 0 && index < FONTNAME_COUNT ? g_strFontName[index].c_str() : "";
  // The negative height follows the GDI convention: it asks for the height of the characters (the
  // em) and not of the whole line cell. At a scale of 150 this is a width of 24 and a height of
  // -24.
  back.CreateFont(face, AtScale(kPreviewFont), -AtScale(kPreviewFont));
  back.DrawTextF(0, AtScale(1), "%s", kPreviewText);
  // The copy uses the preview's own size, not the constants, so it matches the buffer even if the
  // scale has changed since the page was made.
  BitBlt(m_Preview.m_Window.hDC, 0, 0, m_Preview.m_nWidth, m_Preview.m_nHeight, back.hDC, 0, 0, SRCCOPY);
}

// ---- page 2 ----

cSysStoryPage::cSysStoryPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_STORY, parent, list) {
  cSystemData& s = g_SystemData;
  // The controls of one play mode. The mode number is also the index into m_vLives,
  // m_vInfiniteLives and m_vRanking, so the order of the rows in the table below does not matter,
  // but each of those vectors needs an element for each mode listed.
  struct sMode {
    int mode;
    WORD lives, spin, infinite, rankOn;
    WORD items[RANKITEM_COUNT];
  };
  // Five ranking ids are written out for each mode. Were RANKITEM_COUNT to grow, the new places
  // would silently hold id 0; were it to shrink, the table would no longer compile.
  const sMode modes[] = {{SYSMODE_STORY,
                          IDC_SYS_STORY_LIVES,
                          IDC_SYS_STORY_LIVES_SPIN,
                          IDC_SYS_STORY_INFINITE,
                          IDC_SYS_STORY_RANK_ON,
                          {IDC_SYS_STORY_RANK_ITEM1, IDC_SYS_STORY_RANK_ITEM2, IDC_SYS_STORY_RANK_ITEM3,
                           IDC_SYS_STORY_RANK_ITEM4, IDC_SYS_STORY_RANK_ITEM5}},
                         {SYSMODE_CHALLENGE,
                          IDC_SYS_CHALLENGE_LIVES,
                          IDC_SYS_CHALLENGE_LIVES_SPIN,
                          IDC_SYS_CHALLENGE_INFINITE,
                          IDC_SYS_CHALLENGE_RANK_ON,
                          {IDC_SYS_CHALLENGE_RANK_ITEM1, IDC_SYS_CHALLENGE_RANK_ITEM2, IDC_SYS_CHALLENGE_RANK_ITEM3,
                           IDC_SYS_CHALLENGE_RANK_ITEM4, IDC_SYS_CHALLENGE_RANK_ITEM5}},
                         {SYSMODE_FREE,
                          IDC_SYS_FREE_LIVES,
                          IDC_SYS_FREE_LIVES_SPIN,
                          IDC_SYS_FREE_INFINITE,
                          IDC_SYS_FREE_RANK_ON,
                          {IDC_SYS_FREE_RANK_ITEM1, IDC_SYS_FREE_RANK_ITEM2, IDC_SYS_FREE_RANK_ITEM3,
                           IDC_SYS_FREE_RANK_ITEM4, IDC_SYS_FREE_RANK_ITEM5}}};
  for (const sMode& m : modes) {
    m_Rows.Edit<int32_t>(m.lives, &Element(s.m_vLives, m.mode), 1, 99, m.spin, 1);
    m_Rows.Check(m.infinite, &Element(s.m_vInfiniteLives, m.mode));
    // Taken by reference, since the addresses of its switch and items are bound; a copy would be
    // gone at the end of the pass.
    cSysRanking& ranking = Element(s.m_vRanking, m.mode);
    m_Rows.Check(m.rankOn, &ranking.m_bOn);
    for (int k = 0; k < RANKITEM_COUNT; ++k) m_Rows.Check(m.items[k], &Element(ranking.m_vItem, k));
  }
  for (auto [id, field] :
       std::vector<std::pair<WORD, BOOL*>>{{IDC_SYS_SHARE_LIVES, &s.m_bShareLives},
                                           {IDC_SYS_DEATH_TO_MAP, &s.m_bDeathToMap},
                                           {IDC_SYS_MAP_LIVES, &s.m_bMapLives},
                                           {IDC_SYS_STORY_HI_SCORE, &s.m_bStoryHiScore},
                                           {IDC_SYS_STORY_TOTAL_SCORE, &s.m_bStoryTotalScore},
                                           {IDC_SYS_STORY_RESET_VARS, &s.m_bStoryResetVars},
                                           {IDC_SYS_STORY_RETRY, &s.m_bStoryRetry},
                                           {IDC_SYS_ALL_WORLDS, &s.m_bAllWorlds},
                                           {IDC_SYS_CHALLENGE_HI_SCORE, &s.m_bChallengeHiScore},
                                           {IDC_SYS_CHALLENGE_TOTAL_SCORE, &s.m_bChallengeTotalScore},
                                           {IDC_SYS_CHALLENGE_RESET_VARS, &s.m_bChallengeResetVars},
                                           {IDC_SYS_CHALLENGE_RETRY, &s.m_bChallengeRetry},
                                           {IDC_SYS_FREE_RESET_VARS, &s.m_bFreeResetVars},
                                           {IDC_SYS_TEST_RESET_VARS, &s.m_bTestResetVars}}) {
    m_Rows.Check(id, field);
  }
  m_Rows.Edit<int32_t>(IDC_SYS_CHALLENGE_WORLDS, &s.m_nChallengeWorlds, 1, 99, IDC_SYS_CHALLENGE_WORLDS_SPIN, 1);

  // The rules stay within a mode: its infinite box governs its own lives count, and its ranking
  // box its own ranking items.
  for (const sMode& m : modes) {
    m_Rows.EnableWhenChecked(m.infinite, {m.lives}, true);
    m_Rows.EnableWhenChecked(m.rankOn, std::vector<WORD>(std::begin(m.items), std::end(m.items)));
  }
  // Lives shared across the story mode: only then may a death return to the world map and
  // the map show the lives; without it both are cleared.
  m_Rows.EnableWhenChecked(IDC_SYS_SHARE_LIVES, {IDC_SYS_DEATH_TO_MAP, IDC_SYS_MAP_LIVES});
  // Disabling a box leaves its mark standing, so the marks are taken off as well and cannot be
  // stored while lives are not shared. Ticking the share box again does not bring them back: the
  // step then returns at once and both boxes stay empty until the user ticks them.
  m_Rows.Step([this] {
    if (m_Rows.Checked(IDC_SYS_SHARE_LIVES)) return;
    m_Rows.SetChecked(IDC_SYS_DEATH_TO_MAP, BST_UNCHECKED);
    m_Rows.SetChecked(IDC_SYS_MAP_LIVES, BST_UNCHECKED);
  });
}

// ---- page 3 ----

namespace {

// Place i here, place i in kResetIds and element i of m_vStock and m_vStockReset belong together,
// so the two tables must keep the same order. The ids are written out, so nothing depends on their
// numbers being consecutive.
constexpr WORD kStockIds[SYS_STOCK_COUNT] = {
    IDC_SYS_STOCK1,  IDC_SYS_STOCK2,  IDC_SYS_STOCK3,  IDC_SYS_STOCK4,  IDC_SYS_STOCK5,
    IDC_SYS_STOCK6,  IDC_SYS_STOCK7,  IDC_SYS_STOCK8,  IDC_SYS_STOCK9,  IDC_SYS_STOCK10,
    IDC_SYS_STOCK11, IDC_SYS_STOCK12, IDC_SYS_STOCK13, IDC_SYS_STOCK14, IDC_SYS_STOCK15,
    IDC_SYS_STOCK16, IDC_SYS_STOCK17, IDC_SYS_STOCK18, IDC_SYS_STOCK19, IDC_SYS_STOCK20,
    IDC_SYS_STOCK21, IDC_SYS_STOCK22, IDC_SYS_STOCK23, IDC_SYS_STOCK24, IDC_SYS_STOCK25};
constexpr WORD kResetIds[SYS_STOCK_COUNT] = {
    IDC_SYS_STOCK1_RESET,  IDC_SYS_STOCK2_RESET,  IDC_SYS_STOCK3_RESET,  IDC_SYS_STOCK4_RESET,  IDC_SYS_STOCK5_RESET,
    IDC_SYS_STOCK6_RESET,  IDC_SYS_STOCK7_RESET,  IDC_SYS_STOCK8_RESET,  IDC_SYS_STOCK9_RESET,  IDC_SYS_STOCK10_RESET,
    IDC_SYS_STOCK11_RESET, IDC_SYS_STOCK12_RESET, IDC_SYS_STOCK13_RESET, IDC_SYS_STOCK14_RESET, IDC_SYS_STOCK15_RESET,
    IDC_SYS_STOCK16_RESET, IDC_SYS_STOCK17_RESET, IDC_SYS_STOCK18_RESET, IDC_SYS_STOCK19_RESET, IDC_SYS_STOCK20_RESET,
    IDC_SYS_STOCK21_RESET, IDC_SYS_STOCK22_RESET, IDC_SYS_STOCK23_RESET, IDC_SYS_STOCK24_RESET, IDC_SYS_STOCK25_RESET};
// The controls of one system sound: the path's edit field, the button that picks a file for it and
// the button that plays it.
struct sSoundRow {
  WORD edit, browse, test;
};
// The place in this table is both the element of m_vSystemSe and the row number that PlaySound
// gets, so moving a line would tie its controls to another sound.
constexpr sSoundRow kSoundRows[SYS_SE_COUNT] = {
    {IDC_SYS_SE1, IDC_SYS_SE1_BROWSE, IDC_SYS_SE1_TEST},    {IDC_SYS_SE2, IDC_SYS_SE2_BROWSE, IDC_SYS_SE2_TEST},
    {IDC_SYS_SE3, IDC_SYS_SE3_BROWSE, IDC_SYS_SE3_TEST},    {IDC_SYS_SE4, IDC_SYS_SE4_BROWSE, IDC_SYS_SE4_TEST},
    {IDC_SYS_SE5, IDC_SYS_SE5_BROWSE, IDC_SYS_SE5_TEST},    {IDC_SYS_SE6, IDC_SYS_SE6_BROWSE, IDC_SYS_SE6_TEST},
    {IDC_SYS_SE7, IDC_SYS_SE7_BROWSE, IDC_SYS_SE7_TEST},    {IDC_SYS_SE8, IDC_SYS_SE8_BROWSE, IDC_SYS_SE8_TEST},
    {IDC_SYS_SE9, IDC_SYS_SE9_BROWSE, IDC_SYS_SE9_TEST},    {IDC_SYS_SE10, IDC_SYS_SE10_BROWSE, IDC_SYS_SE10_TEST},
    {IDC_SYS_SE11, IDC_SYS_SE11_BROWSE, IDC_SYS_SE11_TEST}, {IDC_SYS_SE12, IDC_SYS_SE12_BROWSE, IDC_SYS_SE12_TEST},
    {IDC_SYS_SE13, IDC_SYS_SE13_BROWSE, IDC_SYS_SE13_TEST}, {IDC_SYS_SE14, IDC_SYS_SE14_BROWSE, IDC_SYS_SE14_TEST},
    {IDC_SYS_SE15, IDC_SYS_SE15_BROWSE, IDC_SYS_SE15_TEST}, {IDC_SYS_SE16, IDC_SYS_SE16_BROWSE, IDC_SYS_SE16_TEST},
    {IDC_SYS_SE17, IDC_SYS_SE17_BROWSE, IDC_SYS_SE17_TEST}};
struct sMusicRow {
  WORD combo, test, loop;
};
// As with the sounds, the place is the element of m_vBgm and m_vBgmLoop and the row number for
// PlayBgm.
constexpr sMusicRow kMusicRows[SYS_BGM_COUNT] = {{IDC_SYS_BGM1, IDC_SYS_BGM1_TEST, IDC_SYS_BGM1_LOOP},
                                                 {IDC_SYS_BGM2, IDC_SYS_BGM2_TEST, IDC_SYS_BGM2_LOOP},
                                                 {IDC_SYS_BGM3, IDC_SYS_BGM3_TEST, IDC_SYS_BGM3_LOOP},
                                                 {IDC_SYS_BGM4, IDC_SYS_BGM4_TEST, IDC_SYS_BGM4_LOOP}};

}  // namespace

cSysStockPage::cSysStockPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_STOCK, parent, list) {
  cSystemData& s = g_SystemData;
  // The names are filled in before the music combos are registered, as those are given the address
  // of this list.
  FillBgmList();
  for (int i = 0; i < SYS_STOCK_COUNT; ++i) {
    m_Rows.Check(kStockIds[i], &Element(s.m_vStock, i));
    m_Rows.Check(kResetIds[i], &Element(s.m_vStockReset, i));
  }
  for (int i = 0; i < SYS_SE_COUNT; ++i) {
    // The last argument is 0 and not kTextInChars: a path is not measured with double-byte
    // characters counted as one, since PlaySound reads it into a buffer of MAX_PATH bytes.
    m_Rows.Text(kSoundRows[i].edit, &Element(s.m_vSystemSe, i), MAX_PATH, 0);
    // The file filter is a label and a pattern, each ended by a NUL, with one more NUL to end the
    // list. It has to be passed on as a plain pointer: a copy that stops at the first NUL would
    // keep the label alone.
    BindBrowseRow(
        m_Rows, *this,
        {kSoundRows[i].edit, kSoundRows[i].browse, "wave\\", "効果音の選択", "WaveFile ( *.wav )\0*.wav\0\0", "wav"});
    // The row number is captured by value, because the loop's counter no longer exists when the
    // button is pressed.
    m_Rows.OnButton(kSoundRows[i].test, [this, i] { PlaySound(i); });
  }
  for (int i = 0; i < SYS_BGM_COUNT; ++i) {
    // The four combos share one list of names, held by the page, so it must live as long as they
    // do.
    m_Rows.Combo(kMusicRows[i].combo, &Element(s.m_vBgm, i), &m_vBgmNames, 0);
    m_Rows.Check(kMusicRows[i].loop, &Element(s.m_vBgmLoop, i));
    m_Rows.OnButton(kMusicRows[i].test, [this, i] { PlayBgm(i); });
  }
  m_Rows.Combo(IDC_SYS_BMP_MODE, &s.m_nBmpMode, g_strBmpMode, 0);
  // The fields are single bytes, hence Edit<BYTE> and a range of 0 to 255, which is all that a
  // byte can hold.
  m_Rows.Edit<BYTE>(IDC_SYS_TRANS_R, &s.m_byTransR, 0, 255, IDC_SYS_TRANS_R_SPIN, 1);
  m_Rows.Edit<BYTE>(IDC_SYS_TRANS_G, &s.m_byTransG, 0, 255, IDC_SYS_TRANS_G_SPIN, 1);
  m_Rows.Edit<BYTE>(IDC_SYS_TRANS_B, &s.m_byTransB, 0, 255, IDC_SYS_TRANS_B_SPIN, 1);
  // The three colour parts are tied to entry 1 of the bitmap mode list, counted from 0; reordering
  // g_strBmpMode would tie them to another mode.
  m_Rows.EnableByItem(IDC_SYS_BMP_MODE, {{1, {IDC_SYS_TRANS_R, IDC_SYS_TRANS_G, IDC_SYS_TRANS_B}}});
  // A stock item's reset box can be used only while the item itself is ticked.
  for (int i = 0; i < SYS_STOCK_COUNT; ++i) m_Rows.EnableWhenChecked(kStockIds[i], {kResetIds[i]});
}

// Takes the names from the database as the page is constructed. The list does not follow later
// changes by itself; a sheet opened anew reads them again.
void cSysStockPage::FillBgmList() { MakeNameList(m_vBgmNames, g_Database.m_vBgm, "なし", 0, 3, 0); }

// Plays what the combo shows at the moment, not what g_SystemData holds, so a choice can be heard
// before it is applied. The row must lie within kMusicRows; a missing combo means no playback.
void cSysStockPage::PlayBgm(int row) {
  iPageCombo* combo = m_Rows.ComboOf(kMusicRows[row].combo);
  if (combo) TestMusic(combo->Value());
}

// Reads the path from the edit window itself, so a path just typed or picked can be heard before
// it is applied.
void cSysStockPage::PlaySound(int row) {
  cCtrl* edit = m_Rows.Find(kSoundRows[row].edit);
  // Either the row has no control or its window does not exist; there is then no text to read.
  if (!edit || !edit->m_hWnd) return;
  char path[MAX_PATH] = {};
  // At most MAX_PATH - 1 bytes and the closing NUL are copied, so a longer text is cut. The buffer
  // starts zeroed and so is a proper string even if nothing is read.
  GetWindowTextA(edit->m_hWnd, path, MAX_PATH);
  PreviewSoundFile(m_hWnd, path);
}

// ---- page 4 ----

cSysStatusWndPage::cSysStatusWndPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_STATUS, parent, list) {
  cSystemData& s = g_SystemData;
  // Must come before the two unit combos are registered with the address of m_vUnits.
  FillUnitList();
  // The controls of one item of the status display. An id of 0 means that the item lacks the
  // control: HP and SP have a number box but no digits field, the scores and the lives a digits
  // field but no number box.
  struct sItem {
    int item;
    WORD show, symbol, label, digits, digitsSpin, digitsMax, number;
  };
  // The scores may take up to 9 digits and the lives up to 2, which is enough for the 99 lives
  // that the story page allows.
  const sItem items[] = {
      {STATUS_WORLDSCORE, IDC_SYS_STATUS_WORLDSCORE_SHOW, IDC_SYS_STATUS_WORLDSCORE_SYMBOL,
       IDC_SYS_STATUS_WORLDSCORE_LABEL, IDC_SYS_STATUS_WORLDSCORE_DIGITS, IDC_SYS_STATUS_WORLDSCORE_DIGITS_SPIN, 9, 0},
      {STATUS_SCORE, IDC_SYS_STATUS_SCORE_SHOW, IDC_SYS_STATUS_SCORE_SYMBOL, IDC_SYS_STATUS_SCORE_LABEL,
       IDC_SYS_STATUS_SCORE_DIGITS, IDC_SYS_STATUS_SCORE_DIGITS_SPIN, 9, 0},
      {STATUS_HP, IDC_SYS_STATUS_HP_SHOW, IDC_SYS_STATUS_HP_SYMBOL, IDC_SYS_STATUS_HP_LABEL, 0, 0, 0,
       IDC_SYS_STATUS_HP_NUMBER},
      {STATUS_SP, IDC_SYS_STATUS_SP_SHOW, IDC_SYS_STATUS_SP_SYMBOL, IDC_SYS_STATUS_SP_LABEL, 0, 0, 0,
       IDC_SYS_STATUS_SP_NUMBER},
      {STATUS_LIVES, IDC_SYS_STATUS_LIVES_SHOW, IDC_SYS_STATUS_LIVES_SYMBOL, IDC_SYS_STATUS_LIVES_LABEL,
       IDC_SYS_STATUS_LIVES_DIGITS, IDC_SYS_STATUS_LIVES_DIGITS_SPIN, 2, 0}};
  for (const sItem& it : items) {
    cSysStatusItem& status = Element(s.m_vStatusItem, it.item);
    m_Rows.Check(it.show, &status.m_bShow);
    m_Rows.Check(it.symbol, &status.m_bSymbol);
    m_Rows.Text(it.label, &status.m_strText, 5, kTextInChars);
    // Ids of 0 must be left out here, or a row would be registered for a control that does not
    // exist.
    if (it.digits) m_Rows.Edit<int32_t>(it.digits, &status.m_nDigits, 1, it.digitsMax, it.digitsSpin, 1);
    if (it.number) m_Rows.Check(it.number, &status.m_bNumber);
  }
  // Only HP and SP have a bar, so its limit and unit are bound outside the loop over all items.
  m_Rows.Edit<int32_t>(IDC_SYS_STATUS_HP_BAR_LIMIT, &Element(s.m_vStatusItem, STATUS_HP).m_nBarLimit, 0, 999999,
                       IDC_SYS_STATUS_HP_BAR_LIMIT_SPIN, 1);
  // The combo's index goes straight into a BOOL: entry 0, the blank, is false and entry 1, the
  // percent sign, is true. FillUnitList has to keep that order.
  m_Rows.Combo(IDC_SYS_STATUS_HP_PERCENT, &Element(s.m_vStatusItem, STATUS_HP).m_bPercent, &m_vUnits, 0);
  m_Rows.Edit<int32_t>(IDC_SYS_STATUS_SP_BAR_LIMIT, &Element(s.m_vStatusItem, STATUS_SP).m_nBarLimit, 0, 999999,
                       IDC_SYS_STATUS_SP_BAR_LIMIT_SPIN, 1);
  m_Rows.Combo(IDC_SYS_STATUS_SP_PERCENT, &Element(s.m_vStatusItem, STATUS_SP).m_bPercent, &m_vUnits, 0);

  struct sMenuRow {
    V<cSysMenuItem>* menu;
    int entry;
    WORD check, edit;
  };
  // Entries are counted from 0 within each menu, while the control ids count from 1:
  // IDC_SYS_MAP_MENU1 edits entry 0 of m_vMapMenu. Each of the three vectors must hold as many
  // entries as are listed for it.
  const sMenuRow menus[] = {{&s.m_vTitleMenu, 0, IDC_SYS_TITLE_MENU1_ON, IDC_SYS_TITLE_MENU1},
                            {&s.m_vTitleMenu, 1, IDC_SYS_TITLE_MENU2_ON, IDC_SYS_TITLE_MENU2},
                            {&s.m_vTitleMenu, 2, IDC_SYS_TITLE_MENU3_ON, IDC_SYS_TITLE_MENU3},
                            {&s.m_vTitleMenu, 3, IDC_SYS_TITLE_MENU4_ON, IDC_SYS_TITLE_MENU4},
                            {&s.m_vTitleMenu, 4, IDC_SYS_TITLE_MENU5_ON, IDC_SYS_TITLE_MENU5},
                            {&s.m_vTitleMenu, 5, IDC_SYS_TITLE_MENU6_ON, IDC_SYS_TITLE_MENU6},
                            {&s.m_vTitleMenu, 6, IDC_SYS_TITLE_MENU7_ON, IDC_SYS_TITLE_MENU7},
                            {&s.m_vMapMenu, 0, IDC_SYS_MAP_MENU1_ON, IDC_SYS_MAP_MENU1},
                            {&s.m_vMapMenu, 1, IDC_SYS_MAP_MENU2_ON, IDC_SYS_MAP_MENU2},
                            {&s.m_vMapMenu, 2, IDC_SYS_MAP_MENU3_ON, IDC_SYS_MAP_MENU3},
                            {&s.m_vMapMenu, 3, IDC_SYS_MAP_MENU4_ON, IDC_SYS_MAP_MENU4},
                            {&s.m_vOptionMenu, 0, IDC_SYS_OPTION_MENU1_ON, IDC_SYS_OPTION_MENU1},
                            {&s.m_vOptionMenu, 1, IDC_SYS_OPTION_MENU2_ON, IDC_SYS_OPTION_MENU2},
                            {&s.m_vOptionMenu, 2, IDC_SYS_OPTION_MENU3_ON, IDC_SYS_OPTION_MENU3},
                            {&s.m_vOptionMenu, 3, IDC_SYS_OPTION_MENU4_ON, IDC_SYS_OPTION_MENU4},
                            {&s.m_vOptionMenu, 4, IDC_SYS_OPTION_MENU5_ON, IDC_SYS_OPTION_MENU5},
                            {&s.m_vOptionMenu, 5, IDC_SYS_OPTION_MENU6_ON, IDC_SYS_OPTION_MENU6}};
  for (const sMenuRow& row : menus) {
    cSysMenuItem& entry = Element(*row.menu, row.entry);
    m_Rows.Check(row.check, &entry.m_bEnable);
    m_Rows.Text(row.edit, &entry.m_strText, 8, kTextInChars);
  }
  m_Rows.Check(IDC_SYS_TITLE_PICTURE, &s.m_bTitlePicture);
  const WORD kinds[SYS_RANKKIND_COUNT] = {IDC_SYS_RANK_KIND1, IDC_SYS_RANK_KIND2, IDC_SYS_RANK_KIND3,
                                          IDC_SYS_RANK_KIND4};
  for (int i = 0; i < SYS_RANKKIND_COUNT; ++i) m_Rows.Text(kinds[i], &Element(s.m_vRankKind, i), 16, kTextInChars);

  // A shown item offers its symbol and digits; its label only while no symbol stands for it.
  for (const sItem& it : items) {
    // Two boxes decide over the label, which a plain EnableWhenChecked does not express. The item
    // is captured by value because the table is local to the constructor, and a reference would
    // dangle by the time the step runs. With the item shown and its symbol ticked, the symbol and
    // digits are enabled and the label is not; with the item hidden, all three are disabled.
    m_Rows.Step([this, it] {
      const bool shown = m_Rows.Checked(it.show);
      m_Rows.Enable(it.symbol, shown);
      if (it.digits) m_Rows.Enable(it.digits, shown);
      m_Rows.Enable(it.label, shown && !m_Rows.Checked(it.symbol));
    });
  }
  for (const sMenuRow& row : menus) m_Rows.EnableWhenChecked(row.check, {row.edit});
  // The ranking kinds' names depend on the fourth option menu entry, the one with index 3 in
  // m_vOptionMenu.
  m_Rows.EnableWhenChecked(IDC_SYS_OPTION_MENU4_ON,
                           {IDC_SYS_RANK_KIND1, IDC_SYS_RANK_KIND2, IDC_SYS_RANK_KIND3, IDC_SYS_RANK_KIND4});
}

// Clears the list first, so that a second call does not double the entries. The places matter:
// they are the values stored in m_bPercent.
void cSysStatusWndPage::FillUnitList() {
  m_vUnits.clear();
  m_vUnits.emplace_back("  ");
  m_vUnits.emplace_back("％");
}

// ---- page 5 ----

cSysTermsPage::cSysTermsPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_TERMS, parent, list) {
  struct sTerm {
    WORD id;
    int limit;
  };
  // Place i belongs to element i of m_vTerms. A line left out would not stop the build: the later
  // terms would move up by one and the last place would hold id 0 with a limit of 0.
  static constexpr sTerm kTerms[SYS_TERM_COUNT] = {
      {IDC_SYS_TERM1, 8},   {IDC_SYS_TERM2, 8},   {IDC_SYS_TERM3, 8},   {IDC_SYS_TERM4, 8},   {IDC_SYS_TERM5, 8},
      {IDC_SYS_TERM6, 8},   {IDC_SYS_TERM7, 8},   {IDC_SYS_TERM8, 8},   {IDC_SYS_TERM9, 8},   {IDC_SYS_TERM10, 8},
      {IDC_SYS_TERM11, 12}, {IDC_SYS_TERM12, 12}, {IDC_SYS_TERM13, 12}, {IDC_SYS_TERM14, 12}, {IDC_SYS_TERM15, 12},
      {IDC_SYS_TERM16, 12}, {IDC_SYS_TERM17, 24}, {IDC_SYS_TERM18, 12}, {IDC_SYS_TERM19, 12}, {IDC_SYS_TERM20, 12},
      {IDC_SYS_TERM21, 12}, {IDC_SYS_TERM22, 12}, {IDC_SYS_TERM23, 12}, {IDC_SYS_TERM24, 12}, {IDC_SYS_TERM25, 16},
      {IDC_SYS_TERM26, 16}, {IDC_SYS_TERM27, 16}, {IDC_SYS_TERM28, 16}};
  for (int i = 0; i < SYS_TERM_COUNT; ++i) {
    // The limits count characters: a term with a limit of 8 may hold eight double-byte characters,
    // which take 16 bytes.
    m_Rows.Text(kTerms[i].id, &Element(g_SystemData.m_vTerms, i), kTerms[i].limit, kTextInChars);
  }
}

// ---- page 6 ----

cSysNumberPage::cSysNumberPage(cDlg* parent, cWndList* list) : cSheetPage(IDD_SYS_NUMBER, parent, list) {
  // The controls of one key of the settings: its name, its default value and the value's spin
  // control. A spin of 0 stands for a row without one and is looked at only when the row is bound
  // as a number.
  struct sKeyRow {
    WORD name, value, spin;
  };
  static constexpr sKeyRow kKeys[SYS_INIKEY_COUNT] = {
      {IDC_SYS_INI_KEY1, IDC_SYS_INI_VALUE1, IDC_SYS_INI_VALUE1_SPIN},
      {IDC_SYS_INI_KEY2, IDC_SYS_INI_VALUE2, IDC_SYS_INI_VALUE2_SPIN},
      {IDC_SYS_INI_KEY3, IDC_SYS_INI_VALUE3, IDC_SYS_INI_VALUE3_SPIN},
      {IDC_SYS_INI_KEY4, IDC_SYS_INI_VALUE4, IDC_SYS_INI_VALUE4_SPIN},
      {IDC_SYS_INI_KEY5, IDC_SYS_INI_VALUE5, IDC_SYS_INI_VALUE5_SPIN},
      {IDC_SYS_INI_KEY6, IDC_SYS_INI_VALUE6, IDC_SYS_INI_VALUE6_SPIN},
      {IDC_SYS_INI_KEY7, IDC_SYS_INI_VALUE7, IDC_SYS_INI_VALUE7_SPIN},
      {IDC_SYS_INI_KEY8, IDC_SYS_INI_VALUE8, IDC_SYS_INI_VALUE8_SPIN},
      {IDC_SYS_INI_KEY9, IDC_SYS_INI_VALUE9, 0},
      {IDC_SYS_INI_KEY10, IDC_SYS_INI_VALUE10, IDC_SYS_INI_VALUE10_SPIN}};
  cSystemData& s = g_SystemData;
  // A row's default is bound by the key's kind as it stands: a number or a text.
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    // The kind is read once, as the page is made. If m_bText changed while the page is open, the
    // value's row would still write to the field chosen here.
    cSysIniKey& key = Element(s.m_vIniKey, i);
    if (!key.m_bText) m_Rows.Edit<int32_t>(kKeys[i].value, &key.m_nValue, 0, 99, kKeys[i].spin, 1);
  }
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    // The name is bound for both kinds of key; only the value differs between them.
    m_Rows.Text(kKeys[i].name, &Element(s.m_vIniKey, i).m_strKey, 64, 0);
  }
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    cSysIniKey& key = Element(s.m_vIniKey, i);
    // The opposite test to the first loop's, so each value control is bound exactly once, either
    // to m_nValue or to m_strValue.
    if (key.m_bText) m_Rows.Text(kKeys[i].value, &key.m_strValue, MAX_PATH, 0);
  }
  m_Rows.Combo(IDC_SYS_D3D_BPP, &s.m_nD3DBpp, g_strD3DBpp, 0);
  m_Rows.Combo(IDC_SYS_DD_BPP, &s.m_nDDBpp, g_strDDBpp, 0);
}

// ---- the sheet ----

cSystemSheet::cSystemSheet(cDlg* parent, cWndList* list, cSystemSheet** holder) : cPropSheet(1, parent, list) {
  Register(holder);
}

// Destroy is called here and not left to the base class: while this destructor runs, virtual calls
// still reach this class's overrides, such as OnClosed, and its members still exist. In the base's
// destructor neither would hold.
cSystemSheet::~cSystemSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
}

bool cSystemSheet::Create() {
  // In tab order.
  m_lpPlay = NewPage<cSysPlayPage>();
  m_lpStory = NewPage<cSysStoryPage>();
  m_lpStock = NewPage<cSysStockPage>();
  m_lpStatusWnd = NewPage<cSysStatusWndPage>();
  m_lpTerms = NewPage<cSysTermsPage>();
  m_lpNumber = NewPage<cSysNumberPage>();
  // The pages have to be added before this call. When it fails, the method leaves before m_hSheet
  // is used for the title.
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "システムの設定");
  return true;
}

// First gathers the controls of the pages into g_SystemData, then writes the file, so an edit on
// one page is saved with those of the others. When the write fails, the user is told and false is
// returned, but g_SystemData keeps the new values and is then ahead of the file.
bool cSystemSheet::Save() {
  for (cPageBase* page :
       std::vector<cPageBase*>{m_lpPlay, m_lpStory, m_lpStock, m_lpStatusWnd, m_lpTerms, m_lpNumber}) {
    // A page that was not made is passed over, and its part of g_SystemData is written as it
    // stands.
    if (page) page->Store();
  }
  if (g_SystemData.Save(g_strSystemFile.c_str())) return true;
  ErrorBoxf("%s の書き込みに失敗しました！%s", g_strSystemFile.c_str(), SaveFailureNote());
  return false;
}

// The answer is true even after a failed write; Save has by then shown its error box, and the
// values remain in g_SystemData for another try.
bool cSystemSheet::OnApply() {
  Save();
  return true;
}

// The music test is stopped first, as the buttons that control it go with the sheet. The shell's
// notice then lets the editor's other windows, hidden and disabled while the sheet was open, come
// back.
void cSystemSheet::OnClosed() {
  StopMusicTest();
  // Without a shell there is no one to tell; the rest of the closing is done all the same.
  if (iEditorShell* shell = GetEditorShell()) shell->OnSystemClose();
  m_Watch.Mark();
}
