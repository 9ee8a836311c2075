/*
 * Draws the ranking tables, the results panel and the save slot list, and works out which ranking
 * kinds are switched on. A kind is one index shared by the tables, the panel's values and the
 * system texts, where its name stands at kind + 5. Clear times are kept in hundredths of a second
 * and drawn as text of eight characters; the other kinds are plain numbers. StepRankingTable
 * stores the chosen kind in the save data, from which DrawRankTableOf reads it. Texts are skipped
 * when SceneFont gives no font, while marks and separator lines are still drawn.
 */
#include "game/app/rankdraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/app/gamefonts.h"
#include "game/app/scenedraw.h"
#include "game/app/scenemgr.h"
#include "game/app/startup.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"

// The number is first filled with zeros to the width, then the leading zeros are blanked unless
// zeroPad is set. The sign is put in front of the padding and not counted in the width: -7 at
// width 3 without zeroPad gives a minus, two spaces and 7.
void FormatNumber(char* out, size_t size, int value, int width, int zeroPad) {
  if (!out || size == 0) return;
  // The magnitude as unsigned, so the most negative value has its digits too.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  std::string digits = std::to_string(magnitude);
  if (width > 0 && static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  if (!zeroPad) {
    // The last digit is never blanked, so 0 at width 3 still shows one 0 after two spaces.
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  }
  std::snprintf(out, size, "%s%s", value < 0 ? "-" : "", digits.c_str());
}

void FormatTime(char* out, size_t size, int hundredths) {
  char minutes[16], seconds[16], parts[16];
  // A minute is 6000 hundredths: 75432 gives 12 minutes, 754 % 60 = 34 seconds and 32 hundredths,
  // so "12:34.32". From 100 minutes on the text grows past eight characters.
  FormatNumber(minutes, sizeof minutes, hundredths / 6000, 2, 1);
  FormatNumber(seconds, sizeof seconds, hundredths / 100 % 60, 2, 1);
  FormatNumber(parts, sizeof parts, hundredths % 100, 2, 1);
  std::snprintf(out, size, "%s:%s.%s", minutes, seconds, parts);
}

// Every value below 10 counts as one digit, negative ones included; 1234 is divided three times
// and gives 4.
int CountDigits(int value) {
  int digits = 1;
  for (int v = value; v >= 10 && digits < 10; v /= 10) ++digits;
  return digits;
}

namespace {

// The pointer belongs to the stored term, so it is good only while that term stays unchanged.
const char* SystemText(int n) { return g_SystemData.m_vTerms.At(n).c_str(); }

// Draws with the special letters of the font switched off (names and English titles are
// plain text even where the symbol letters are on).
int DrawPlain(cFont& font, DDSURFACEDATA* surface, int x, int y, const char* text) {
  // The font is shared, so its setting is kept and put back after the text.
  const int special = font.m_bSpecial;
  font.m_bSpecial = 0;
  const int r = font.Printf(surface, x, y, "%s", text);
  font.m_bSpecial = special;
  return r;
}

}  // namespace

int DrawRankTable(const cRankTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int row) {
  cFont* font = SceneFont(1);
  if (font) {
    font->DrawWindow(surface, x + 1, y + 1, 270, 350);
    if (g_SystemIni.bEnglish) {
      char title[256];
      std::snprintf(title, sizeof title, "Ranking     %s", SystemText(kind + 5));
      DrawPlain(*font, surface, x, y, title);
    } else {
      font->Printf(surface, x, y, "ランキング    %s", SystemText(kind + 5));
    }
    const int entries = static_cast<int>(table.m_vEntry.size());
    int width = 8;
    // The first entry's digit count places the number column. With 12345 on top the width is 5.
    if (kind != RANK_CLEARTIME) width = entries > 0 ? CountDigits(table.m_vEntry.At(0).m_nValue) : 1;
    for (int i = 0; i < entries; ++i) {
      const cRankEntry& e = table.m_vEntry.At(i);
      // An unused entry leaves its line empty; the entries after it keep their rank and place,
      // since both come from i.
      if (!e.m_bUsed) continue;
      const int ry = y + 16 * (i + 1);
      font->Printf(surface, x + 16, ry, "%d", i + 1);
      DrawPlain(*font, surface, x + 64, ry, e.m_strName.c_str());
      if (kind == RANK_CLEARTIME) {
        char time[32];
        FormatTime(time, sizeof time, e.m_nValue);
        font->Printf(surface, x + 144, ry, "%s", time);
      } else if (kind >= 0 && kind < RANK_TABLE_COUNT) {
        // Fewer digits start further right, so the last digits line up. At width 5, 12345 starts
        // at x + 144 and 678 at x + 176, and both end at x + 224 with 16-pixel digits.
        font->Printf(surface, x + 16 * (width - CountDigits(e.m_nValue) + 9), ry, "%d", e.m_nValue);
      }
    }
    // The hint appears only when the play kind has more than one ranking to change between.
    if (CountRankingKinds(g_nPlayKind) > 1) {
      const char* hint = SystemText(24);
      // The window is 270 wide from x + 1, so its middle is x + 136; taking off 8 pixels per
      // character centres the hint there.
      font->Printf(surface, x + 136 - 8 * CountChars(hint), y + 16 * (entries + 1), "%s", hint);
    }
  }
  if (row == -1) return -1;
  // row counts from 0 below the title line, so row 2 is marked at y + 48, the same height as entry
  // 2 above.
  return DDBlt(surface, x, y + 16 * row + 16, 16, 16, &g_DefaultSD[SURF_ACCESSORY], 16, 48, DDBLT_SRCKEY);
}

void DrawStageEndRanking(DDSURFACEDATA* surface, int x, int y, const int rows[RANK_TABLE_COUNT]) {
  const cSysRanking& play = g_SystemData.m_vRanking.At(g_nPlayKind);
  const cSaveData& s = g_SaveData;
  // The order here must follow the kind numbers, because values[k] is printed beside the name of
  // kind k.
  const int values[RANK_TABLE_COUNT] = {s.m_nScore, s.m_nRestTime, s.m_nClearTime, s.m_nRestHP, s.m_nRestSP};
  bool shown[RANK_TABLE_COUNT] = {};
  int count = 0, labels = 1, digits = 1;
  for (int k = 0; k < RANK_TABLE_COUNT; ++k) {
    const bool stageOn = k < static_cast<int>(g_PlayStage.m_vRankItem.size()) && g_PlayStage.m_vRankItem.At(k) != 0;
    // The stage must list the kind in every case; test mode only lifts the play kind's own switch.
    shown[k] = stageOn && (g_bTestMode || play.m_vItem.At(k) != 0);
    if (!shown[k]) continue;
    ++count;
    labels = std::max(labels, CountChars(SystemText(k + 5)));
    digits = std::max(digits, k == RANK_CLEARTIME ? 8 : CountDigits(values[k]));
  }
  if (count == 0) return;
  cFont* font = SceneFont(1);
  // The three extra columns are the left margin, the gap and the right margin. With 4 label and 5
  // digit columns the panel is 192 wide, and the value runs from x + 96 to x + 176.
  if (font) font->DrawWindow(surface, x, y, 16 * (digits + labels + 3), 16 * count);
  int line = 0;
  for (int k = 0; k < RANK_TABLE_COUNT && font; ++k) {
    if (!shown[k]) continue;
    const int ly = y + 16 * line++;
    font->Printf(surface, x + 16, ly, "%s", SystemText(k + 5));
    if (k == RANK_CLEARTIME) {
      char time[32];
      FormatTime(time, sizeof time, values[k]);
      font->Printf(surface, x + 16 * labels + 32, ly, "%s", time);
    } else {
      font->Printf(surface, x + 16 * labels + 32, ly, "%d", values[k]);
    }
  }
  int iconY = y;
  for (int k = 0; k < RANK_TABLE_COUNT; ++k) {
    if (rows[k] == -1) continue;
    DDBlt(surface, x, iconY, 16, 16, &g_DefaultSD[SURF_ACCESSORY], 16, 48, DDBLT_SRCKEY);
    iconY += 16;
  }
}

void DrawRankTableOf(DDSURFACEDATA* surface, int x, int y) {
  const int kind = g_SaveData.m_nRankingTable;
  DrawRankTable(g_Ranking.m_vTable.At(kind), surface, x, y, kind, -1);
}

int CountRankingKinds(int playKind) {
  const cSysRanking& r = g_SystemData.m_vRanking.At(playKind);
  // A ranking switched off as a whole counts as 0 kinds, whatever its items say.
  if (!r.m_bOn) return 0;
  int n = 0;
  for (int k = 0; k < RANK_TABLE_COUNT; ++k) n += r.m_vItem.At(k) ? 1 : 0;
  return n;
}

void StepRankingTable(cSaveData& save, int playKind, int step) {
  const cSysRanking& r = g_SystemData.m_vRanking.At(playKind);
  bool any = false;
  for (int k = 0; k < RANK_TABLE_COUNT; ++k) any = any || r.m_vItem.At(k) != 0;
  // With no kind switched on, the loops below would never find a stop and would run forever.
  if (!any) return;
  auto wrap = [](int i) { return i < 0 ? RANK_TABLE_COUNT - 1 : (i >= RANK_TABLE_COUNT ? 0 : i); };
  // A saved table number out of range starts again from 0.
  int index = wrap(save.m_nRankingTable < 0 || save.m_nRankingTable >= RANK_TABLE_COUNT ? 0 : save.m_nRankingTable);
  const int dir = step < 0 ? -1 : 1;
  for (int moves = step == 0 ? 0 : std::abs(step); moves > 0; --moves) {
    do {
      // Kinds that are off are passed over without using up a move. With only 0 and 3 on, one step
      // forward from 0 lands on 3, and one more wraps round to 0. A step of 0 moves only if the
      // current kind is off.
      index = wrap(index + dir);
    } while (!r.m_vItem.At(index));
  }
  while (!r.m_vItem.At(index)) index = wrap(index + 1);
  save.m_nRankingTable = index;
}

void DrawSystemTextMenu(int x, int y, int start, int count, int flagged) {
  DrawSystemTextMenu(SceneFont(1), &BackBufferSD, x, y, start, count, flagged);
}

bool IsValueReached(int index, int value, int total) {
  const cSysStatusItem& item = g_SystemData.m_vStatusItem.At(index);
  // True means that the limit is at or above the value, not that the value has passed the limit.
  if (!item.m_bPercent) return item.m_nBarLimit >= value;
  if (total <= 0) return false;  // a percentage of nothing is never reached
  // The division is done in doubles so that fractions count and the product cannot overflow. With
  // a limit of 30 and a total of 150, a value of 45 is exactly 30 percent and passes, while 46 is
  // about 30.7 and does not.
  return static_cast<double>(item.m_nBarLimit) >= static_cast<double>(value) * 100.0 / static_cast<double>(total);
}

void DrawSaveDate(const cSaveSlotInfo& entry, DDSURFACEDATA* surface, int x, int y) {
  char date[64];
  // A slot whose date cannot be formatted leaves its place blank.
  if (!FormatSaveDate(entry, date, sizeof date)) return;
  if (cFont* font = SceneFont(1)) font->Printf(surface, x, y, "%s", date);
}

void DrawSaveSlotList(DDSURFACEDATA* surface, int x, int y, const V<cSaveSlotInfo>& table, int first, int rows) {
  cFont* font = SceneFont(1);
  if (font) font->DrawWindow(surface, x, y, 320, rows * 16);
  for (int i = 0; i < rows; ++i) {
    const int ry = y + 16 * i;
    // The separator lies on the last pixel line of each row; the bottom row has none.
    if (i + 1 < rows) DDFillRect(surface, x, ry + 15, 320, 1, 240);
    const int n = first + i;
    // The list stops at the first index outside the table: with 10 slots and first at 8, two rows
    // are filled, numbered 9 and 10.
    if (n < 0 || n >= static_cast<int>(table.size())) break;
    if (font) font->Printf(surface, x + 16, ry, "%d", n + 1);
    DrawSaveDate(table.At(n), surface, x + 64, ry);
  }
}
