// What commands and shots check their references against: the sizes of the
// database lists (with the sword type timing) and of the block, character and
// item palettes. Each program registers its providers at start-up; the record
// code only asks through these interfaces, so the flow records need neither
// the palettes nor a particular database object. Also the renumbering of the
// shot graphics that older files refer to.
#pragma once

#include <cstdint>

// The database lists that commands and shots refer to.
enum class eDbList { AnimeSet, Anime, BmpCharaExc, SwordType, Effect, CharaEffect, ScrEffect, Picture, Sound, Bgm };

class iFlowDatabase {
 public:
  virtual ~iFlowDatabase() = default;
  // Number of entries of a database list.
  virtual int GetListSize(eDbList list) const = 0;
  // Summed display time of a sword type's frames, at most 9999.
  virtual int GetSwordTime(int swordType) const = 0;
};

enum class ePaletteKind { Block, Chara, Item };

// Palette numbers of this interface: 0 the common palette, 1 the palette of
// the open stage.
class iFlowPalettes {
 public:
  virtual ~iFlowPalettes() = default;
  virtual int GetPaletteSize(int palette, ePaletteKind kind) const = 0;
};

// The registered providers; null when none is registered. With no database the
// database references are left as they are, with no palettes the palette
// references likewise: a reader never resets what it cannot check.
void SetFlowDatabase(const iFlowDatabase* db);
const iFlowDatabase* GetFlowDatabase();
void SetFlowPalettes(const iFlowPalettes* palettes);
const iFlowPalettes* GetFlowPalettes();

// True when the reference is not below the count; the stored number is taken
// as unsigned, so a negative reference is out of range too.
inline bool IsRefOutOfRange(int value, int count) {
  return static_cast<unsigned>(value) >= static_cast<unsigned>(count);
}

// Files older than 219 (220 for the shot records) numbered the shot graphics
// from 0: a shot graphic's number moves up by one, at most to the last shot
// graphic 119.
inline int32_t RenumberedShotGraphic(int32_t graphic) { return graphic >= 119 ? 119 : graphic + 1; }
