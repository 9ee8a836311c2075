// What the intro, the menus, the results and game over draw over the play frame: the
// picture words, the menus of the system texts with their cursor, the results' caption
// and ranking hint, and the entry and exit fades of the scene.
#include "data/global/globals.h"
#include "game/engine/drawplay.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "game/state/systext.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddframe.h"

namespace {

constexpr int kMenuCentre = 320, kMenuY = 272;
constexpr int kCaptionSettled = 100;  // the caption's stripes close up by then
constexpr int kCaptionBand = 4;

// The picture words of the word sheet: STAGE, REPLAY, CLEAR!, GAMEOVER, READY.
struct sWordCell {
  int x, y, w, h;
};
constexpr sWordCell kWords[] = {
    {0, 0, 128, 32}, {0, 32, 128, 32}, {0, 64, 128, 32}, {0, 96, 144, 32}, {160, 0, 80, 32}};
constexpr int kDigitRow = 128;  // the large digits of the stage number

}  // namespace

int cScenePlay::MenuX(int start, int count) { return GetSystemTextMenuX(kMenuCentre, start, count, 1); }

void cScenePlay::DrawMenu(int start, int count) {
  DDSURFACEDATA* dst = FrameSurface();
  if (dst == nullptr) return;
  DrawSystemTextMenu(PlayFont(PLAY_FONT_16), dst, MenuX(start, count), kMenuY, start, count, 1);
  if (const MENUCURSOR* cur = g_MenuCursor.m_lpCur)
    DDBlt(dst, cur->nX, cur->nY, 16, 16, &g_DefaultSD[SHEET_ACCESSORY], 64, 0, DDBLT_SRCKEY);
}

void cScenePlay::DrawWord(int word, int x, int y) {
  DDSURFACEDATA* dst = FrameSurface();
  if (dst == nullptr || word < 0 || word > WORD_READY) return;
  const sWordCell& c = kWords[word];
  DDSURFACEDATA* sheet = &g_DefaultSD[SHEET_WORD];
  DDBlt(dst, x, y, c.w, c.h, sheet, c.x, c.y, DDBLT_SRCKEY);
  if (word == WORD_STAGE)
    DDDrawNumber(dst, x + c.w, y, 32, 32, sheet, 0, kDigitRow, DDBLT_SRCKEY, g_SaveData.m_nStageNumber, 1, 0);
}

void cScenePlay::DrawCentredTerm(int term, int y) {
  DDSURFACEDATA* dst = FrameSurface();
  cFont* font = PlayFont(PLAY_FONT_16);
  const V<cStr>& terms = g_SystemData.m_vTerms;
  if (dst == nullptr || font == nullptr || term < 0 || term >= terms.Size()) return;
  const char* text = terms[static_cast<size_t>(term)].c_str();
  font->Printf(dst, kMenuCentre - 8 * CountChars(text), y, "%s", text);
}

// CLEAR! at (256, 192): bands of 4 rows pushed apart by what remains until the count
// settles, then plain.
void cScenePlay::DrawClearCaption() {
  DDSURFACEDATA* dst = FrameSurface();
  if (dst == nullptr) return;
  const sWordCell& c = kWords[WORD_CLEAR];
  DDSURFACEDATA* sheet = &g_DefaultSD[SHEET_WORD];
  if (m_nCount < kCaptionSettled) {
    DDStripe(dst, 256, 192, c.w, c.h, kCaptionBand, kCaptionSettled - m_nCount, sheet, c.x, c.y, DDBLT_SRCKEY, 0);
  } else {
    DrawWord(WORD_CLEAR, 256, 192);
  }
}

bool cScenePlay::StepFade(int out) {
  // Without the drawing layer the fade completes at once.
  if (FrameSurface() == nullptr) return true;
  return out ? GameServices().FadeOut() : GameServices().FadeIn();
}
