// The ranking display of the menu scenes and the small text helpers they share: a
// ranking table, numbers and times as the tables show them, the choice of the shown
// table, the centred menus of the system texts, and the list of story save slots.
#pragma once

#include <cstddef>

#include "game/state/ranking.h"
#include "game/state/savedata.h"
#include "game/state/systext.h"
#include "runtime/draw/ddtypes.h"

// The decimal digits of |value|, at least width of them (0: as many as needed); without
// zero pad every leading zero but the last digit is a blank; "-" before a negative value.
void FormatNumber(char* out, size_t size, int value, int width, int zeroPad);
// "mm:ss.hh" of a time in hundredths of a second (more minute digits when needed).
void FormatTime(char* out, size_t size, int hundredths);
// Decimal digits of a non-negative value: 1 for 0, at most 10.
int CountDigits(int value);

// Draws one table at (x, y): title, rows with rank, name and value, the genre hint when
// several kinds can be shown, and the new-entry icon beside row (-1: none). Returns -1
// when row is -1, else the icon blit's result.
int DrawRankTable(const cRankTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int row);
// The results panel of a finished stage at (x, y): one line per ranking kind shown in this
// play with the stage's value, and the new-entry icon for each kind whose rows entry (the
// row the value reached in that kind's table) is not -1.
void DrawStageEndRanking(DDSURFACEDATA* surface, int x, int y, const int rows[RANK_TABLE_COUNT]);
// The table of the loaded ranking that the save record selects, without a marked row.
void DrawRankTableOf(DDSURFACEDATA* surface, int x, int y);

// Number of ranking kinds switched on for a play kind; 0 when its ranking is off.
int CountRankingKinds(int playKind);
// Moves the save record's ranking table index step kinds on (backwards when negative)
// among the kinds switched on for the play kind; 0 settles on a switched-on kind.
void StepRankingTable(cSaveData& save, int playKind, int step);

// The system-text menu (GetSystemTextMenuX centres it) drawn on the back buffer at (x, y)
// with the system font.
void DrawSystemTextMenu(int x, int y, int start, int count, int flagged);
// Whether a value reaches threshold record index of the system settings; a percent
// threshold of a total of 0 or less is never reached.
bool IsValueReached(int index, int value, int total);

// The save date of a used slot in the system font at (x, y).
void DrawSaveDate(const cSaveSlotInfo& entry, DDSURFACEDATA* surface, int x, int y);
// The slot list: a window of rows x 16 dots at (x, y), file number and date per row.
void DrawSaveSlotList(DDSURFACEDATA* surface, int x, int y, const V<cSaveSlotInfo>& table, int first, int rows);
