// The picture, screen colour, background, sound, music and code pages (kinds 31-36).
#include "editor/flows/cmd_media_pages.h"

#include <string>

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/flows/cmd_pages.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/fillers.h"
#include "editor/services/music_test.h"
#include "game/flow/expr/code.h"
#include "resources/editor_flows_ids.h"

namespace {

// How long a picture shows: until the advance key, to the stage's end, or for a time.
constexpr long long kUntilAdvanceKey = 0, kUntilStageEnd = 1, kForATime = 2;

}  // namespace

// ---- Kind 31

void cCmdShowPicturePage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {1, 0, 0, 0, 0, 0, 1, 100, 0, 10});
  V<int32_t>& v = c.m_vValue;
  MakeNameList(m_vPictures, g_Database.m_vPicture, "ピクチャーの消去(ID非設定なら全消去)", 0, 3, 0);
  m_Rows.Combo(IDC_MEDIA_PICTURE, &v[0], &m_vPictures, 0);
  m_Rows.Check(IDC_MEDIA_PICTURE_ID_USED, &v[12]);
  m_Rows.Edit(IDC_MEDIA_PICTURE_ID, &v[13], 0, 999, IDC_MEDIA_PICTURE_ID_SPIN, 1);
  // Clearing the pictures takes nothing but the ID of the one to clear.
  auto picture = [this] { return m_Rows.ValueOf(IDC_MEDIA_PICTURE) != 0; };
  BindPlacementRows(
      m_Rows, c, 7, picture,
      {IDC_MEDIA_PICTURE_POS, IDC_MEDIA_PICTURE_X, IDC_MEDIA_PICTURE_X_SPIN, IDC_MEDIA_PICTURE_Y,
       IDC_MEDIA_PICTURE_Y_SPIN, IDC_MEDIA_PICTURE_SHIFT_X, IDC_MEDIA_PICTURE_SHIFT_X_SPIN, IDC_MEDIA_PICTURE_SHIFT_Y,
       IDC_MEDIA_PICTURE_SHIFT_Y_SPIN, IDC_MEDIA_PICTURE_SCALE, IDC_MEDIA_PICTURE_SCALE_SPIN});
  m_Rows.Check(IDC_MEDIA_PICTURE_FOLLOW, &v[11]);
  m_Rows.Check(IDC_MEDIA_PICTURE_FRONT, &v[6]);
  m_Rows.Combo(IDC_MEDIA_PICTURE_SHOW, &v[8], g_strPictureTime, 0);
  m_Rows.Edit(IDC_MEDIA_PICTURE_TIME, &v[9], 1, 9999, IDC_MEDIA_PICTURE_TIME_SPIN, 1);
  m_Rows.Check(IDC_MEDIA_PICTURE_PAUSE, &v[10]);
  // A picture shown until the advance key holds the flow; one shown to the stage's end
  // never does; one shown for a time may. Following the screen needs a picture that stays.
  m_Rows.Step([this, picture] {
    const bool on = picture();
    const auto shows = static_cast<long long>(m_Rows.ValueOf(IDC_MEDIA_PICTURE_SHOW));
    m_Rows.Enable({IDC_MEDIA_PICTURE_FRONT, IDC_MEDIA_PICTURE_SHOW}, on);
    m_Rows.Enable(IDC_MEDIA_PICTURE_FOLLOW, on && shows != kUntilAdvanceKey);
    m_Rows.Enable({IDC_MEDIA_PICTURE_TIME, IDC_MEDIA_PICTURE_PAUSE}, on && shows == kForATime);
    if (on && shows == kUntilAdvanceKey) m_Rows.SetChecked(IDC_MEDIA_PICTURE_PAUSE, 1);
    if (on && shows == kUntilStageEnd) m_Rows.SetChecked(IDC_MEDIA_PICTURE_PAUSE, 0);
  });
  m_Rows.EnableWhenChecked(IDC_MEDIA_PICTURE_ID_USED, {IDC_MEDIA_PICTURE_ID});
}

bool cCmdShowPicturePage::OnOk() {
  // A pausing picture holds the flow while it shows; any other shows beside it.
  Cmd().m_cParallel = m_Rows.Checked(IDC_MEDIA_PICTURE_PAUSE) ? 0 : 1;
  return cCmdPage::OnOk();
}

// ---- Kind 32

void cCmdChangeScreenColorPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {});
  V<int32_t>& v = c.m_vValue;
  m_Rows.Slider(IDC_MEDIA_RED, &v[0], 0, 255, 30, 1, IDC_MEDIA_RED_EDIT);
  m_Rows.Slider(IDC_MEDIA_GREEN, &v[1], 0, 255, 30, 1, IDC_MEDIA_GREEN_EDIT);
  m_Rows.Slider(IDC_MEDIA_BLUE, &v[2], 0, 255, 30, 1, IDC_MEDIA_BLUE_EDIT);
  m_Rows.Slider(IDC_MEDIA_STRENGTH, &v[3], 0, 100, 10, 1, IDC_MEDIA_STRENGTH_EDIT);
  m_Rows.Check(IDC_MEDIA_RESTORE, &v[4]);
  m_Rows.Edit(IDC_MEDIA_COLOR_TIME, &v[5], 0, 999, IDC_MEDIA_COLOR_TIME_SPIN, 1);
  m_Rows.Check(IDC_MEDIA_FLASH, &v[6]);
  m_Rows.Edit(IDC_MEDIA_FLASH_COUNT, &v[7], 1, 99, IDC_MEDIA_FLASH_COUNT_SPIN, 1);
  // The swatch is as large as the other previews at every scale, so it fills its frame.
  m_Rows.Canvas(IDC_MEDIA_SWATCH, PreviewSide(), PreviewSide());
  // The screen's own colour back takes no colour and no flash.
  m_Rows.EnableWhenChecked(IDC_MEDIA_RESTORE, {IDC_MEDIA_RED, IDC_MEDIA_GREEN, IDC_MEDIA_BLUE, IDC_MEDIA_STRENGTH},
                           true);
  m_Rows.DisableAndForce(
      IDC_MEDIA_FLASH, [this] { return m_Rows.Checked(IDC_MEDIA_RESTORE); }, 0);
  m_Rows.EnableWhenChecked(IDC_MEDIA_FLASH, {IDC_MEDIA_FLASH_COUNT});
  // The colour at full strength.
  m_Rows.Preview(IDC_MEDIA_SWATCH, {IDC_MEDIA_RED, IDC_MEDIA_GREEN, IDC_MEDIA_BLUE}, [this](cBitmapDC& back) {
    back.Clear(RGB(static_cast<int>(m_Rows.ValueOf(IDC_MEDIA_RED)), static_cast<int>(m_Rows.ValueOf(IDC_MEDIA_GREEN)),
                   static_cast<int>(m_Rows.ValueOf(IDC_MEDIA_BLUE))));
  });
}

// ---- Kind 33

void cCmdChangeBackgroundPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {1});
  m_Rows.Edit(IDC_MEDIA_BACK_LAYER, &c.m_vValue[0], 1, 8, IDC_MEDIA_BACK_LAYER_SPIN, 1);
  m_Rows.Combo(IDC_MEDIA_BACK_ACTION, &c.m_vValue[1], g_strBackground, 0);
}

// ---- Kind 34

void cCmdPlaySoundPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {1});
  // Entry 0 is no sound and is not offered.
  MakeNameList(m_vSounds, g_Database.m_vSound, nullptr, 1, 3, 0);
  m_Rows.Combo(IDC_MEDIA_SOUND, &c.m_vValue[0], &m_vSounds, 1);
  m_Rows.Check(IDC_MEDIA_SOUND_MUTE, &c.m_bSoundOnScreenOnly);
  PlaySoundOnChoice(m_Rows, this, IDC_MEDIA_SOUND);
}

// ---- Kind 35

cCmdPlayBgmPage::~cCmdPlayBgmPage() { StopMusicTest(); }

void cCmdPlayBgmPage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {1});
  MakeNameList(m_vBgms, g_Database.m_vBgm, "BGMの停止", 0, 3, 0);
  m_Rows.Combo(IDC_MEDIA_BGM, &c.m_vValue[0], &m_vBgms, 0);
  m_Rows.Check(IDC_MEDIA_BGM_LOOP, &c.m_vValue[1]);
  m_Rows.Button(IDC_MEDIA_BGM_PLAY);
  m_Rows.OnButton(IDC_MEDIA_BGM_PLAY, [this] { TestMusic(static_cast<long long>(m_Rows.ValueOf(IDC_MEDIA_BGM))); });
}

// ---- Kind 36

void cCmdRunCodePage::BindRows() {
  cEdCommand& c = Cmd();
  if (IsNew()) SetNewParallelCommand(c, {});
  m_Rows.Text(IDC_MEDIA_CODE, &c.m_strText, 100, 0);
  m_Vars.Bind(m_Rows, this,
              {IDC_MEDIA_CODE_COMMON, IDC_MEDIA_CODE_COMMON_RENAME, IDC_MEDIA_CODE_STAGE, IDC_MEDIA_CODE_STAGE_RENAME});
}

bool cCmdRunCodePage::OnOk() {
  std::string code;
  if (cCtrl* edit = m_Rows.Find(IDC_MEDIA_CODE); edit && edit->m_hWnd) {
    code.resize(static_cast<size_t>(GetWindowTextLengthA(edit->m_hWnd)) + 1);
    code.resize(static_cast<size_t>(GetWindowTextA(edit->m_hWnd, code.data(), static_cast<int>(code.size()))));
  }
  // The game runs the code through the same checker: what it refuses here cannot fail
  // that way in play.
  return CheckCodeText(code.c_str()) && cCmdPage::OnOk();
}

void RegisterMediaPages() {
  RegisterCommandPage<cCmdShowPicturePage>(cmdShowPicture, IDD_CMD_SHOW_PICTURE);
  RegisterCommandPage<cCmdChangeScreenColorPage>(cmdChangeScreenColor, IDD_CMD_CHANGE_SCREEN_COLOR);
  RegisterCommandPage<cCmdChangeBackgroundPage>(cmdChangeBackground, IDD_CMD_CHANGE_BACKGROUND);
  RegisterCommandPage<cCmdPlaySoundPage>(cmdPlaySound, IDD_CMD_PLAY_SOUND);
  RegisterCommandPage<cCmdPlayBgmPage>(cmdPlayBgm, IDD_CMD_PLAY_BGM);
  RegisterCommandPage<cCmdRunCodePage>(cmdRunCode, IDD_CMD_RUN_CODE);
}
