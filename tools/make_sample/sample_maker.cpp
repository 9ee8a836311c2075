/*
 * Applies the sections of a parsed description to the global project records and hands each
 * finished stage to a sink. Field tables tie the keys of a section to record members; cBuilder
 * looks settings up in them and treats the remaining keys itself. Its Build goes through the
 * sections three times, because maps need the palette's symbols and placed characters need their
 * flows. MakeSample builds once with a sink that drops the stages, makes an empty project, then
 * builds again into it; BuildSample builds once for the caller's sink. Both change GlobalData,
 * starting from a new project's defaults.
 */
#include "tools/make_sample/sample_maker.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "platform/core/files.h"
#include "tools/make_project/media/media.h"
#include "tools/make_project/project_maker.h"
#include "tools/make_sample/description.h"
#include "tools/make_sample/fields.h"

namespace {

// Declared ahead of the template that calls them: the record types come from headers, outside this
// unnamed namespace, so a lookup by argument type at instantiation would not find overloads
// declared only after it.
const char* NameOf(const cStr& s);
const char* NameOf(const cCommandKind& k);

// A value given as a number or as one of a text table's names (the editor's texts,
// written in the description as they read).
template <class T>
bool NumberOrName(const std::string& text, const T* table, int count, long long* out) {
  // The number is tried first, from 0 to count - 1. A number out of that range is not refused at
  // once but compared with the names like other text, and fails when none matches.
  if (ParseInt(text, 0, count - 1, out)) return true;
  // The description is UTF-8 and the tables' texts are compared as CP932, so the name is converted
  // once before the loop. Where two entries read the same, the lower index wins.
  const std::string name = Utf8ToCp932(text);
  for (int i = 0; i < count; ++i) {
    if (name == NameOf(table[i])) {
      *out = i;
      return true;
    }
  }
  return false;
}
const char* NameOf(const cStr& s) { return s.c_str(); }
const char* NameOf(const cCommandKind& k) { return k.m_strName.c_str(); }

// ---- Field tables: the names a description uses for each record's members ----

const FieldTable<cEdBlock>& BlockFields() {
  // Built on the first call and kept for later ones. Each setter checks the text against its
  // member's own type, so a number too large for the member is refused, not cut. The key "symbol"
  // is missing here because it belongs to the map and not to the record; PaletteEntry takes it.
  static const FieldTable<cEdBlock> kTable = {
      {"name", Field(&cEdBlock::m_strName)},
      {"graphic", Field(&cEdBlock::m_sGraphic)},
      {"graphic_src", Field(&cEdBlock::m_cGraphicSrc)},
      {"frame", Field(&cEdBlock::m_sFrame)},
      {"front", Field(&cEdBlock::m_bFront)},
      {"transparent", Field(&cEdBlock::m_bTransparent)},
      {"mark", Field(&cEdBlock::m_cMarkDisp)},
      {"mark_num", Field(&cEdBlock::m_sMarkNum)},
      {"type", Field(&cEdBlock::m_cBlockType)},
      {"action", Field(&cEdBlock::m_cAction)},
      {"action_x", Field(&cEdBlock::m_nActionX)},
      {"item_src", Field(&cEdBlock::m_cItemSrc)},
      {"item_num", Field(&cEdBlock::m_sItemNum)},
  };
  return kTable;
}

const FieldTable<cEdChara>& CharaFields() {
  static const FieldTable<cEdChara> kTable = {
      {"name", Field(&cEdChara::m_strName)},
      {"graphic", Field(&cEdChara::m_sGraphic)},
      {"graphic_src", Field(&cEdChara::m_cGraphicSrc)},
      {"shift", Field(&cEdChara::m_sGraphicShift)},
      {"anime_set", Field(&cEdChara::m_sAnimeSet)},
      {"right", Field(&cEdChara::m_cRight)},
      {"control", Field(&cEdChara::m_cControl)},
      {"player", Field(&cEdChara::m_cPlayerNum)},
      {"side", Field(&cEdChara::m_cSide)},
      {"id", Field(&cEdChara::m_cCharaId)},
      {"flight", Field(&cEdChara::m_cFlight)},
      {"fixed_dir", Field(&cEdChara::m_cFixedDir)},
      {"giant", Field(&cEdChara::m_cGiant)},
      {"hp", Field(&cEdChara::m_nHP)},
      {"sp", Field(&cEdChara::m_nSP)},
      {"body_power", Field(&cEdChara::m_nBodyPower)},
      {"defence", Field(&cEdChara::m_nDefence)},
      {"score", Field(&cEdChara::m_nScore)},
      {"hold_item", Field(&cEdChara::m_bHoldItem)},
  };
  return kTable;
}

const FieldTable<cEdItem>& ItemFields() {
  static const FieldTable<cEdItem> kTable = {
      {"name", Field(&cEdItem::m_strName)},
      {"graphic", Field(&cEdItem::m_sGraphic)},
      {"graphic_src", Field(&cEdItem::m_cGraphicSrc)},
      {"frame", Field(&cEdItem::m_sFrame)},
      {"take", Field(&cEdItem::m_cTakeKind)},
      {"sound", Field(&cEdItem::m_sSound)},
      {"show_on_head", Field(&cEdItem::m_bShowOnHead)},
  };
  return kTable;
}

const FieldTable<cStage>& StageFields() {
  static const FieldTable<cStage> kTable = {
      {"name", Field(&cStage::m_strName)},
      {"bgm", Field(&cStage::m_nBgm)},
      {"bgm_loop", Field(&cStage::m_bBgmLoop)},
      {"time_limit_on", Field(&cStage::m_bTimeLimit)},
      {"time_limit", Field(&cStage::m_nTimeLimit)},
      {"warning_time", Field(&cStage::m_nWarningTime)},
      {"gravity", Field(&cStage::m_dGravity)},
      {"scroll_x", Field(&cStage::m_nScrollKindX)},
      {"scroll_y", Field(&cStage::m_nScrollKindY)},
      {"auto_scroll_x", Field(&cStage::m_nAutoScrollX)},
      {"status_window", Field(&cStage::m_bStatusWindow)},
      {"show_ready", Field(&cStage::m_bShowReady)},
      {"show_clear", Field(&cStage::m_bShowClear)},
  };
  return kTable;
}

const FieldTable<cSystemData>& SystemFields() {
  static const FieldTable<cSystemData> kTable = {
      {"title", Field(&cSystemData::m_strTitle)},
      {"challenge_worlds", Field(&cSystemData::m_nChallengeWorlds)},
      {"all_worlds", Field(&cSystemData::m_bAllWorlds)},
      {"map_lives", Field(&cSystemData::m_bMapLives)},
      {"title_picture", Field(&cSystemData::m_bTitlePicture)},
      {"challenge_hiscore", Field(&cSystemData::m_bChallengeHiScore)},
  };
  return kTable;
}

const FieldTable<cWorldChip>& ChipFields() {
  static const FieldTable<cWorldChip> kTable = {
      {"name", Field(&cWorldChip::m_strName)},
      {"tile", Field(&cWorldChip::m_nTile)},
      {"impassable", Field(&cWorldChip::m_bImpassable)},
  };
  return kTable;
}

// An [event] section describes the event and its one page together: Event turns to this table for
// the keys that are not the event's own.
const FieldTable<cWorldEventStage>& PageFields() {
  static const FieldTable<cWorldEventStage> kTable = {
      {"type", Field(&cWorldEventStage::m_nType)},
      {"graphic", Field(&cWorldEventStage::m_nGraphic)},
      {"world", Field(&cWorldEventStage::m_nWorldNumber)},
      {"passable", Field(&cWorldEventStage::m_bPassable)},
      {"replayable", Field(&cWorldEventStage::m_bReplayable)},
      {"game_clear", Field(&cWorldEventStage::m_nGameClear)},
      {"after_world", Field(&cWorldEventStage::m_nAfterWorld)},
      {"world_name", Field(&cWorldEventStage::m_strWorldName)},
  };
  return kTable;
}

const FieldTable<cEdFlow>& FlowFields() {
  static const FieldTable<cEdFlow> kTable = {
      {"memo", Field(&cEdFlow::m_strMemo)},
      {"id", Field(&cEdFlow::m_cId)},
      {"group", Field(&cEdFlow::m_cGroup)},
      {"trigger",
       [](cEdFlow& f, const std::string& text) {
         long long v = 0;
         // A trigger may be written as its index or as its text; other text makes the setter
         // return false, which Apply reports as a bad value on the setting's line.
         if (!NumberOrName(text, g_strTrigger, kTriggerCount, &v)) return false;
         f.m_cTrigger = static_cast<int8_t>(v);
         return true;
       }},
      {"key_ease", Field(&cEdFlow::m_cKeyEase)},
      {"key_repeat", Field(&cEdFlow::m_bKeyRepeat)},
      {"cond_judge", Field(&cEdFlow::m_cCondJudge)},
      {"cond_latch", Field(&cEdFlow::m_bCondLatch)},
  };
  return kTable;
}

const FieldTable<cEdCommand>& CommandFields() {
  static const FieldTable<cEdCommand> kTable = {
      {"kind",
       [](cEdCommand& c, const std::string& text) {
         long long v = 0;
         // Sets the kind alone. The number of values that goes with it is settled in Command, once
         // the whole section is read, so "kind" may stand before or after "values".
         if (!NumberOrName(text, g_FlowCommandKind, kFlowCommandKinds, &v)) return false;
         c.m_cKind = static_cast<int8_t>(v);
         return true;
       }},
      {"time", Field(&cEdCommand::m_nTime)},
      {"parallel", Field(&cEdCommand::m_cParallel)},
      {"sound", Field(&cEdCommand::m_nSound)},
      {"anime", Field(&cEdCommand::m_nAnime)},
      {"text", Field(&cEdCommand::m_strText)},
  };
  return kTable;
}

// These keys are written with a prefix in a [command] section: "move.speed" reaches the entry
// "speed" after Command has cut the text at the dot.
const FieldTable<cEdMove>& MoveFields() {
  static const FieldTable<cEdMove> kTable = {
      {"set_type", Field(&cEdMove::m_cSetType)},   {"direction", Field(&cEdMove::m_cDirection)},
      {"angle", Field(&cEdMove::m_nAngle)},        {"target_type", Field(&cEdMove::m_cTargetType)},
      {"spec_type", Field(&cEdMove::m_cSpecType)}, {"speed", Field(&cEdMove::m_nSpeed)},
      {"distance", Field(&cEdMove::m_nDistance)},  {"distance_unit", Field(&cEdMove::m_cDistanceUnit)},
      {"radius", Field(&cEdMove::m_nRadius)},      {"inertia", Field(&cEdMove::m_bInertia)},
      {"max_speed", Field(&cEdMove::m_nMaxSpeed)},
  };
  return kTable;
}

// Reached like the move fields, with the prefix "shot.". Names such as "speed" and "direction"
// stand in both tables, and the prefix tells them apart.
const FieldTable<cEdShot>& ShotFields() {
  static const FieldTable<cEdShot> kTable = {
      {"count", Field(&cEdShot::m_cCount)},        {"formation", Field(&cEdShot::m_cFormation)},
      {"base", Field(&cEdShot::m_cBase)},          {"direction", Field(&cEdShot::m_cDirection)},
      {"aim", Field(&cEdShot::m_bAimTarget)},      {"angle", Field(&cEdShot::m_nAngle)},
      {"spread", Field(&cEdShot::m_nSpreadAngle)}, {"graphic", Field(&cEdShot::m_nGraphic)},
      {"faction", Field(&cEdShot::m_cFaction)},    {"user_faction", Field(&cEdShot::m_bUserFaction)},
      {"move_type", Field(&cEdShot::m_cMoveType)}, {"speed", Field(&cEdShot::m_nSpeed)},
      {"offset_x", Field(&cEdShot::m_nOffsetX)},   {"offset_y", Field(&cEdShot::m_nOffsetY)},
      {"power", Field(&cEdShot::m_nPower)},
  };
  return kTable;
}

// ---- Building ----

class cBuilder {
 public:
  // The sink is kept by reference, so it has to outlive the builder; MakeSample holds its sinks in
  // named locals for that. The error pointer may be null, and messages are then dropped.
  cBuilder(const SampleStageSink& takeStage, std::string* error) : m_TakeStage(takeStage), m_pError(error) {}

  // The result is false in every case, so a caller can report and stop in one statement. The
  // handlers that return int write Fail(...) ? 1 : -1, which gives -1. Returning Fail(...)
  // directly there would convert to 0, the mark of an unknown key, and Apply would replace the
  // message with a less exact one.
  bool Fail(int line, const std::string& what) {
    if (m_pError) *m_pError = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  // Applies a section's settings through a field table; "extra" may take keys the table
  // does not know (returns true when it did).
  template <class R, class Extra>
  bool Apply(R& record, const sSection& s, const FieldTable<R>& table, Extra extra) {
    // Settings are applied in the order of the text, so a member set twice keeps the later value.
    // Those applied before a failure stay in the record; the build stops there, so callers must
    // not go on with it.
    for (const sSetting& set : s.settings) {
      const auto it = table.find(set.key);
      if (it != table.end()) {
        if (!it->second(record, set.value)) return Fail(set.line, "bad value for " + set.key + ": " + set.value);
        continue;
      }
      // The handler answers 1 for a key it took, 0 for one it does not know, and a negative number
      // when it took the key but failed. In the last case it has already set the message, so
      // nothing is added here.
      int handled = extra(set);
      if (handled < 0) return false;
      if (handled == 0) return Fail(set.line, "unknown setting " + set.key + " in [" + s.kind + "]");
    }
    return true;
  }
  template <class R>
  bool Apply(R& record, const sSection& s, const FieldTable<R>& table) {
    // With no handler for further keys, a key missing from the table is an error.
    return Apply(record, s, table, [](const sSetting&) { return 0; });
  }

  // "[kind N]": a palette entry number from 1 to limit.
  bool EntryNumber(const sSection& s, long long limit, size_t* n) {
    long long v = 0;
    // An empty argument fails as well, since ParseInt takes no empty text. Entry 0 cannot be
    // reached from a description.
    if (!ParseInt(s.argument, 1, limit, &v)) return Fail(s.line, "[" + s.kind + "] needs a number from 1");
    *n = static_cast<size_t>(v);
    return true;
  }

  // Fills the list with default entries until index n exists: with one entry and n = 3, three are
  // added and the size becomes 4. An entry that is already there comes back as it stands, so a
  // section changes only the members it names.
  template <class T>
  static T& Grow(V<T>& list, size_t n) {
    while (list.size() <= n) list.push_back(T());
    return list[n];
  }

  // "a b": two numbers.
  bool Pair(const sSetting& set, long long lo, long long hi, int* a, int* b) {
    std::istringstream in(set.value);
    std::string x, y, rest;
    long long va = 0, vb = 0;
    // Both words must be there and nothing after them: "3 4" passes, while "3" and "3 4 5" fail.
    // The outputs are written only after both numbers passed, so a failure leaves them as they
    // were.
    if (!(in >> x >> y) || (in >> rest) || !ParseInt(x, lo, hi, &va) || !ParseInt(y, lo, hi, &vb))
      return Fail(set.line, set.key + " takes two numbers");
    *a = static_cast<int>(va);
    *b = static_cast<int>(vb);
    return true;
  }

  bool System(const sSection& s) {
    cSystemData& sys = GlobalData().m_SystemData;
    return Apply(sys, s, SystemFields(), [&](const sSetting& set) -> int {
      // Only keys missing from SystemFields come here, and they have the form group.part:
      // "lives.story" splits into "lives" and "story". A key without a dot is left to Apply as
      // unknown.
      const size_t dot = set.key.find('.');
      if (dot == std::string::npos) return 0;
      long long v = 0;
      // option.N: the caption of the options screen's entry N.
      if (set.key.substr(0, dot) == "option") {
        if (!ParseInt(set.key.substr(dot + 1), 0, SYS_OPTIONMENU_COUNT - 1, &v))
          return Fail(set.line, "option entries run from 0 to " + std::to_string(SYS_OPTIONMENU_COUNT - 1)) ? 1 : -1;
        sys.m_vOptionMenu[static_cast<size_t>(v)].m_strText = cStr(Utf8ToCp932(set.value).c_str());
        return 1;
      }
      // lives.MODE, ranking.MODE with MODE story, challenge or free.
      static const std::map<std::string, int> kModes = {
          {"story", SYSMODE_STORY}, {"challenge", SYSMODE_CHALLENGE}, {"free", SYSMODE_FREE}};
      const auto mode = kModes.find(set.key.substr(dot + 1));
      // The part after the dot is checked before the group, so "lives.other" is reported as an
      // unknown setting and not as a bad value.
      if (mode == kModes.end()) return 0;
      const std::string what = set.key.substr(0, dot);
      if (what == "lives") {
        if (!ParseInt(set.value, 1, 99, &v)) return Fail(set.line, "lives run from 1 to 99") ? 1 : -1;
        // A count is the mode's lives only with its "∞" off: a new project has it on.
        sys.m_vLives[static_cast<size_t>(mode->second)] = static_cast<int32_t>(v);
        sys.m_vInfiniteLives[static_cast<size_t>(mode->second)] = 0;
        return 1;
      }
      if (what == "ranking") {
        if (!ParseInt(set.value, 0, 1, &v)) return Fail(set.line, "ranking is 0 or 1") ? 1 : -1;
        sys.m_vRanking[static_cast<size_t>(mode->second)].m_bOn = static_cast<BOOL>(v);
        return 1;
      }
      return 0;
    });
  }

  // Fills one numbered entry of a palette list and notes its map symbol. With "[block 3]" and
  // "symbol = #", entry 3 of the block list is set and '#' maps to 3, which Stage later uses to
  // find the entry to copy.
  template <class T>
  bool PaletteEntry(const sSection& s, V<T>& list, const FieldTable<T>& table, std::map<char, size_t>& symbols) {
    size_t n = 0;
    if (!EntryNumber(s, 9999, &n)) return false;
    T& entry = Grow(list, n);
    return Apply(entry, s, table, [&](const sSetting& set) -> int {
      if (set.key != "symbol") return 0;
      // The size is counted in bytes, so a character that takes several bytes in UTF-8 is refused.
      // The '.' and the space are kept out because Stage reads them as empty cells.
      if (set.value.size() != 1 || set.value[0] == '.' || set.value[0] == ' ')
        return Fail(set.line, "a symbol is one character other than '.' and ' '") ? 1 : -1;
      // One set serves blocks, characters and items together: Stage looks a symbol up in the three
      // maps in turn, so one shared between kinds would only ever place the first kind.
      if (m_Symbols.count(set.value[0])) return Fail(set.line, "symbol " + set.value + " is taken") ? 1 : -1;
      m_Symbols.insert(set.value[0]);
      symbols[set.value[0]] = n;
      return 1;
    });
  }

  // Places a common palette entry in a stage cell, inheriting from it.
  template <class T>
  static T Placed(const V<T>& palette, size_t n, int x, int y) {
    // The cell starts as a full copy of the entry, so the palette has to be complete before a
    // stage is built; later changes to the palette entry are not carried over here.
    T cell = palette[n];
    cell.m_cInheritKind = 1;
    // The entry number fits, as PaletteEntry allows at most 9999 and an int16_t holds up to 32767.
    cell.m_sInheritNum = static_cast<int16_t>(n);
    cell.m_sCellX = static_cast<int16_t>(x);
    cell.m_sCellY = static_cast<int16_t>(y);
    return cell;
  }

  bool Stage(const sSection& s) {
    // The name becomes a part of a path under "data\stg4", so separators and drive colons are
    // refused. Dots are refused too, because StagePath adds the extension itself.
    if (s.argument.empty() || s.argument.find_first_of("\\/:.") != std::string::npos)
      return Fail(s.line, "[stage] needs a plain file name");
    cStage stage;
    // back_color: the colour of the first layer; back_picture: a further layer showing a
    // picture of bmp\back from the start; back_scroll: that layer's scroll speed.
    if (!Apply(stage, s, StageFields(), [&](const sSetting& set) -> int {
          long long v = 0;
          if (set.key == "back_color") {
            if (!ParseInt(set.value, 0, 255, &v)) return Fail(set.line, "a colour number is 0 to 255") ? 1 : -1;
            stage.m_vBack[0].m_nColor = static_cast<int32_t>(v);
            return 1;
          }
          if (set.key == "back_picture") {
            if (set.value.find_first_of("\\/:") != std::string::npos)
              return Fail(set.line, "a background picture is a file name of bmp\\back") ? 1 : -1;
            cEdBack layer;
            layer.m_bShowAtStart = 1;
            layer.m_strBmpFile = cStr(("bmp\\back\\" + Utf8ToCp932(set.value)).c_str());
            stage.m_vBack.push_back(layer);
            return 1;
          }
          if (set.key == "back_scroll") {
            char* end = nullptr;
            const double speed = std::strtod(set.value.c_str(), &end);
            // Layer 0 is the plain first layer, so fewer than two layers means that no picture has
            // been added yet. The speed goes to the layer added last: each back_picture can be
            // followed by a back_scroll of its own, and the order of the settings matters.
            if (set.value.empty() || *end != '\0' || stage.m_vBack.size() < 2)
              return Fail(set.line, "back_scroll is a number after a back_picture") ? 1 : -1;
            stage.m_vBack.back().m_dScrollX = speed;
            return 1;
          }
          return 0;
        }))
      return false;
    const int h = static_cast<int>(s.grid.size());
    int w = 0;
    // The longest row sets the width. Shorter rows are not padded; their missing cells stay as
    // SetSize left them.
    for (const std::string& row : s.grid) w = std::max(w, static_cast<int>(row.size()));
    // A map smaller than 20 by 15 is widened or heightened to that size: one of 12 by 10 asks for
    // 20 by 15. With a height of 15, the offset below becomes 15 - 10 = 5, so the first row of the
    // text lands in stage row 5 and the last in row 14.
    if (!stage.SetSize(std::max(w, 20), std::max(h, 15), 0, 0)) return Fail(s.line, "the stage map's size is refused");
    const cCommonPalette& pal = GlobalData().m_CommonPalette;
    // The map sits at the bottom of the stage when it is lower than the smallest stage.
    const int top = stage.m_nHeight - h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < static_cast<int>(s.grid[static_cast<size_t>(y)].size()); ++x) {
        const char c = s.grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (c == '.' || c == ' ') continue;
        const int32_t cell = stage.CellIndex(x, top + y);
        // Symbols are unique across the kinds, so at most one of these lookups succeeds and their
        // order does not change the result.
        if (auto b = m_BlockSymbols.find(c); b != m_BlockSymbols.end()) {
          stage.m_vBlock[static_cast<size_t>(cell)] = Placed(pal.m_vBlock, b->second, x, top + y);
        } else if (auto ch = m_CharaSymbols.find(c); ch != m_CharaSymbols.end()) {
          stage.SetCharaCell(cell, Placed(pal.m_vChara, ch->second, x, top + y));
        } else if (auto it = m_ItemSymbols.find(c); it != m_ItemSymbols.end()) {
          stage.m_vItem[static_cast<size_t>(cell)] = Placed(pal.m_vItem, it->second, x, top + y);
        } else {
          return Fail(s.line + 1, std::string("unknown map symbol '") + c + "'");
        }
      }
    }
    // Tested once the map is filled in, since the player comes from a character placed by a
    // symbol, and before the sink, so that a stage without one is never handed over.
    if (!stage.HasPlayer()) return Fail(s.line, "the stage has no player character");
    const std::string path = StagePath(s.argument);
    if (!m_TakeStage(path, stage)) return Fail(s.line, "cannot write " + path);
    // Noted only after the sink accepted the stage; Build uses the list to tell whether the
    // description gave any.
    m_Stages.push_back(path);
    return true;
  }

  // Shared by Stage, for the file it hands to the sink, and Event, for the stage it starts, so
  // that the same name in both sections leads to the same path.
  static std::string StagePath(const std::string& name) {
    return "data\\stg4\\" + name + "." + std::string(GetStageFileExt().c_str());
  }

  bool World(const sSection& s) {
    cWorldMap& map = GlobalData().m_WorldMap;
    // Without a "start" setting the start stays at column 0, row 0.
    int sx = 0, sy = 0;
    if (!Apply(map, s, FieldTable<cWorldMap>{{"name", Field(&cWorldMap::m_strName)}}, [&](const sSetting& set) -> int {
          if (set.key != "start") return 0;
          return Pair(set, 0, 255, &sx, &sy) ? 1 : -1;
        }))
      return false;
    const int h = static_cast<int>(s.grid.size());
    int w = 0;
    for (const std::string& row : s.grid) w = std::max(w, static_cast<int>(row.size()));
    // The world map's grid is stored as drawn: a size the loader would change is refused.
    if (w < cWorldMap::MIN_WIDTH || w > cWorldMap::MAX_WIDTH || h < cWorldMap::MIN_HEIGHT || h > cWorldMap::MAX_HEIGHT)
      return Fail(s.line, "the world map is 20 to 200 cells wide and 15 to 150 high");
    if (!map.SetSize(w, h)) return Fail(s.line, "the world map's size is refused");
    map.m_nStartX = sx;
    map.m_nStartY = sy;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < static_cast<int>(s.grid[static_cast<size_t>(y)].size()); ++x) {
        const char c = s.grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
        // Every cell needs a digit; '.' and a space are not blanks here as they are in a stage
        // map. The chip must exist in the list already, which holds because Build reads the [chip]
        // sections in its first pass.
        if (c < '0' || c > '9' || static_cast<size_t>(c - '0') >= map.m_vChip.size())
          return Fail(s.line, std::string("world map cell '") + c + "' is not a chip number");
        // A row takes 1 << m_nPitchShift cells in the list, which may be more than the map's
        // width. With a shift of 5, column 3 of row 2 is cell (2 << 5) + 3 = 67. Multiplying by
        // the width would miss the cell wherever the two differ.
        map.m_vCell[static_cast<size_t>((y << map.m_nPitchShift) + x)] = c - '0';
      }
    return true;
  }

  bool Chip(const sSection& s) {
    size_t n = 0;
    // The limit is 9 because a cell of the world map names its chip with a single digit.
    if (!EntryNumber(s, 9, &n)) return false;
    return Apply(Grow(GlobalData().m_WorldMap.m_vChip, n), s, ChipFields());
  }

  bool Event(const sSection& s) {
    cWorldEvent event;
    cWorldEventStage page;
    // Pair yields numbers from 0 to 255, so -1 can only mean that no "pos" was given.
    int x = -1, y = -1;
    if (!Apply(event, s, FieldTable<cWorldEvent>{{"name", Field(&cWorldEvent::m_strName)}},
               [&](const sSetting& set) -> int {
                 if (set.key == "pos") return Pair(set, 0, 255, &x, &y) ? 1 : -1;
                 if (set.key == "stage") {
                   page.m_strStartStage = cStr(StagePath(set.value).c_str());
                   return 1;
                 }
                 // Keys of the event itself are tried first, then those of its page. A key in
                 // neither returns 0 and is reported by Apply as unknown.
                 const auto it = PageFields().find(set.key);
                 if (it == PageFields().end()) return 0;
                 return it->second(page, set.value) ? 1 : (Fail(set.line, "bad value for " + set.key) ? 1 : -1);
               }))
      return false;
    if (x < 0) return Fail(s.line, "an event needs pos");
    event.m_nX = x;
    event.m_nY = y;
    // Whatever pages a default event holds are dropped, so that the page described here is the
    // first and only one.
    event.m_vPage.clear();
    event.m_vPage.push_back(page);
    GlobalData().m_WorldMap.m_vEvent.push_back(event);
    return true;
  }

  // "[flow N]": a new flow of common palette character N; "[command]" sections after it
  // add its commands in order.
  bool Flow(const sSection& s) {
    size_t n = 0;
    if (!EntryNumber(s, 9999, &n)) return false;
    V<cEdChara>& charas = GlobalData().m_CommonPalette.m_vChara;
    // The list is not grown here, unlike for a palette entry: a flow needs a character that
    // exists. Build reads all [chara] sections first, so the flow may stand above its character in
    // the text.
    if (n >= charas.size()) return Fail(s.line, "[flow] names a character that is not defined");
    cEdFlow flow;
    if (!Apply(flow, s, FlowFields())) return false;
    charas[n].m_vFlow.push_back(flow);
    // Points into the character's own list, so that the sections that follow fill the stored flow
    // and not the local copy. It stays good because each new flow sets it afresh, and because
    // Build has stopped growing the character list before the first flow is read.
    m_pFlow = &charas[n].m_vFlow.back();
    return true;
  }

  bool Command(const sSection& s) {
    if (!m_pFlow) return Fail(s.line, "[command] before any [flow]");
    cEdCommand command;
    if (!Apply(command, s, CommandFields(), [&](const sSetting& set) -> int {
          const size_t dot = set.key.find('.');
          // Without a dot both parts are empty, so a bare "move" matches no group and is reported
          // as unknown. "move.speed" gives the group "move" and the field "speed".
          const std::string group = set.key.substr(0, dot == std::string::npos ? 0 : dot);
          const std::string field = dot == std::string::npos ? "" : set.key.substr(dot + 1);
          if (set.key == "values") {
            std::istringstream in(set.value);
            std::string word;
            // A second "values" line replaces the first instead of adding to it.
            command.m_vValue.clear();
            while (in >> word) {
              long long v = 0;
              if (!ParseInt(word, INT32_MIN, INT32_MAX, &v)) return Fail(set.line, "values are numbers") ? 1 : -1;
              command.m_vValue.push_back(static_cast<int32_t>(v));
            }
            return 1;
          }
          if (group == "move") {
            // The movement part is made by the first "move." key and reused by the next ones, so a
            // command without such keys does not get one from this section.
            if (!command.m_spMove) command.m_spMove.reset(new cEdMove());
            const auto it = MoveFields().find(field);
            if (it == MoveFields().end()) return 0;
            return it->second(*command.m_spMove, set.value) ? 1 : (Fail(set.line, "bad value for " + set.key) ? 1 : -1);
          }
          if (group == "shot") {
            // Made on demand in the same way, by the first "shot." key.
            if (!command.m_spShot) command.m_spShot.reset(new cEdShot());
            const auto it = ShotFields().find(field);
            if (it == ShotFields().end()) return 0;
            return it->second(*command.m_spShot, set.value) ? 1 : (Fail(set.line, "bad value for " + set.key) ? 1 : -1);
          }
          return 0;
        }))
      return false;
    // A "kind" setting is already in range; this covers a section without one, which keeps the
    // record's default, before Normalize works from the kind.
    if (command.m_cKind < 0 || command.m_cKind >= kFlowCommandKinds) return Fail(s.line, "an unknown command kind");
    // Counted before Normalize sets the list to the length of the kind. With three values given
    // and a kind that takes two, 3 > 2 is refused instead of losing a value silently; with fewer
    // given than the kind takes, the command passes.
    const size_t given = command.m_vValue.size();
    command.Normalize();  // the kind's value count, as the loader makes it
    if (given > command.m_vValue.size()) return Fail(s.line, "the command takes fewer values");
    m_pFlow->m_vCommand.push_back(command);
    return true;
  }

  // "[key]": a key condition of the flow above. "press" and "release" list keys by name.
  bool Key(const sSection& s) {
    if (!m_pFlow) return Fail(s.line, "[key] before any [flow]");
    // The position of a name is its index in m_vKey, so the order must follow the record's:
    // "neutral" is 0, "left" 1, "z" 11. The list also needs a name for each of the kKeyCondKeys
    // places, as the search below compares with every one.
    static const char* const kKeys[kKeyCondKeys] = {
        "neutral",   "left", "right", "up", "down", "left_up", "left_down", "right_up", "right_down", "any",
        "no_action", "z",    "x",     "c",  "v",    "a",       "s",         "d",        "f"};
    static const FieldTable<cEdKeyCond> kTable = {
        {"front_back", Field(&cEdKeyCond::m_cFrontBack)}, {"press_min", Field(&cEdKeyCond::m_nPressMin)},
        {"press_max", Field(&cEdKeyCond::m_nPressMax)},   {"open", Field(&cEdKeyCond::m_bPressOpen)},
        {"judge", Field(&cEdKeyCond::m_cKeyJudge)},
    };
    cEdKeyCond key;
    if (!Apply(key, s, kTable, [&](const sSetting& set) -> int {
          if (set.key != "press" && set.key != "release") return 0;
          std::istringstream in(set.value);
          std::string word;
          while (in >> word) {
            int k = 0;
            while (k < kKeyCondKeys && word != kKeys[k]) ++k;
            if (k == kKeyCondKeys) return Fail(set.line, "unknown key " + word) ? 1 : -1;
            // "press = z x" marks entries 11 and 12 as pressed. Keys that are not named keep the
            // record's default, and one named under both settings takes the later.
            key.m_vKey[static_cast<size_t>(k)] = set.key == "press" ? keyPressed : keyReleased;
          }
          return 1;
        }))
      return false;
    m_pFlow->m_vKeyCond.push_back(key);
    return true;
  }

  // "[condition]": a condition of the flow above (all of a flow's conditions must hold).
  // A distance condition (kind 7) holds while the hero (object 0) is within value half
  // blocks of the character along axis (0 across, 6 round about), or beyond with
  // compare = 1.
  bool Condition(const sSection& s) {
    if (!m_pFlow) return Fail(s.line, "[condition] before any [flow]");
    static const FieldTable<cEdCondition> kTable = {
        {"kind", Field(&cEdCondition::m_cKind)},       {"value", Field(&cEdCondition::m_nValue)},
        {"object", Field(&cEdCondition::m_cObject)},   {"status", Field(&cEdCondition::m_cStatus)},
        {"compare", Field(&cEdCondition::m_cCompare)}, {"axis", Field(&cEdCondition::m_cAxis)},
    };
    cEdCondition cond;
    // Members left out keep the record's defaults, and the condition joins the flow only when
    // every setting was accepted.
    if (!Apply(cond, s, kTable)) return false;
    m_pFlow->m_vCond.push_back(cond);
    return true;
  }

  // "[sound N]": entry N of the database's sound list (a WAV file of "wave\\").
  bool Sound(const sSection& s) {
    size_t n = 0;
    if (!EntryNumber(s, 999, &n)) return false;
    static const FieldTable<cDbNamedFile> kTable = {
        {"name", Field(&cDbNamedFile::m_strName)},
        {"file", Field(&cDbNamedFile::m_strFile)},
    };
    // Numbers skipped on the way to N become default entries, so the sounds that commands refer to
    // by number keep their places.
    cDbNamedFile& entry = Grow(GlobalData().m_Database.m_vSound, n);
    return Apply(entry, s, kTable);
  }

  // "[system_ini]": the player's settings file "System.ini" the project ships, each
  // setting a key of the system data's list with its number, in order, then "Exit".
  bool SystemIni(const sSection& s) {
    const cSystemData& sys = GlobalData().m_SystemData;
    for (const sSetting& set : s.settings) {
      bool known = false;
      // The key has to match exactly, upper and lower case included.
      for (const cSysIniKey& key : sys.m_vIniKey) known = known || key.m_strKey.Std() == set.key;
      if (!known) return Fail(set.line, "System.ini has no key \"" + set.key + "\"");
      long long v = 0;
      if (!ParseInt(set.value, 0, 99, &v)) return Fail(set.line, "a System.ini value runs from 0 to 99");
      // The parsed number is written and not the text as given, so "01" becomes "1". Only the keys
      // given here are written.
      m_SystemIni += set.key + "=" + std::to_string(v) + "\r\n";
    }
    // Written even for a section without settings, so the text is then not empty and MakeSample
    // still writes the file from it.
    m_SystemIni += "Exit\r\n";
    return true;
  }
  // The text of "System.ini" (CP932, CR LF); empty when the description gives none.
  const std::string& SystemIniText() const { return m_SystemIni; }

  bool Build(const std::vector<sSection>& sections) {
    cGlobalData& g = GlobalData();
    // Event only appends, so the list is emptied first and holds just the description's events at
    // the end.
    g.m_WorldMap.m_vEvent.clear();
    // Palette entries first: stage maps refer to them by symbol wherever they stand.
    for (const sSection& s : sections) {
      // A section has one kind, so at most one of these calls runs and ok holds its result. Kinds
      // for the later passes fall through untouched.
      bool ok = true;
      if (s.kind == "block") ok = PaletteEntry(s, g.m_CommonPalette.m_vBlock, BlockFields(), m_BlockSymbols);
      if (s.kind == "chara") ok = PaletteEntry(s, g.m_CommonPalette.m_vChara, CharaFields(), m_CharaSymbols);
      if (s.kind == "item") ok = PaletteEntry(s, g.m_CommonPalette.m_vItem, ItemFields(), m_ItemSymbols);
      if (s.kind == "chip") ok = Chip(s);
      if (s.kind == "sound") ok = Sound(s);
      if (!ok) return false;
    }
    // Flows next: they belong to the palette's characters, which the stages copy.
    for (const sSection& s : sections) {
      bool ok = true;
      if (s.kind == "flow") ok = Flow(s);
      // Commands, keys and conditions go to the last [flow] before them in the text. Sections of
      // other kinds may stand between without breaking that link.
      if (s.kind == "command") ok = Command(s);
      if (s.kind == "key") ok = Key(s);
      if (s.kind == "condition") ok = Condition(s);
      if (!ok) return false;
    }
    // Stages, the world map and the rest come last, when symbols, chips and flows are complete.
    // The long test at the end lists the kinds that the first two passes took; a kind added to
    // those passes must be added there as well, or it is refused here as unknown.
    for (const sSection& s : sections) {
      bool ok = true;
      if (s.kind == "system")
        ok = System(s);
      else if (s.kind == "stage")
        ok = Stage(s);
      else if (s.kind == "world")
        ok = World(s);
      else if (s.kind == "event")
        ok = Event(s);
      else if (s.kind == "system_ini")
        ok = SystemIni(s);
      else if (s.kind != "block" && s.kind != "chara" && s.kind != "item" && s.kind != "chip" && s.kind != "flow" &&
               s.kind != "command" && s.kind != "key" && s.kind != "condition" && s.kind != "sound")
        ok = Fail(s.line, "unknown section [" + s.kind + "]");
      if (!ok) return false;
    }
    if (m_Stages.empty()) return Fail(1, "the sample has no stage");
    return true;
  }

 private:
  const SampleStageSink& m_TakeStage;
  std::string* m_pError;
  std::set<char> m_Symbols;
  // From a map symbol to the number of its palette entry, one map for each kind of cell.
  std::map<char, size_t> m_BlockSymbols, m_CharaSymbols, m_ItemSymbols;
  std::vector<std::string> m_Stages;
  cEdFlow* m_pFlow = nullptr;  // the flow that [command] sections add to
  std::string m_SystemIni;
};

}  // namespace

int MakeSample(const std::string& description, std::string* error) {
  std::vector<sSection> sections;
  if (!ParseDescription(description, &sections, error)) return 0;
  // The whole description is applied once with nothing written, so that a fault in it
  // leaves no half-made project behind; the media last: the slow part.
  SetNewProjectData();
  // Accepts every stage without writing it, so the first build runs through all of Stage and its
  // checks while the disk stays as it is.
  const SampleStageSink discard = [](const std::string&, cStage&) { return true; };
  // This builder is a temporary, and its symbols go with it. Reusing it for the second build would
  // fail at the first symbol, which would already be taken.
  if (!cBuilder(discard, error).Build(sections)) return 0;
  // Besides making the folders that the stages are saved into, this puts the global records back
  // to a new project's defaults. Without that reset the second build would add every flow to its
  // character a second time. The folder "default" is copied here too, so it holds the new
  // project's data and not the sample's.
  if (!MakeProject(error, false)) return 0;
  const SampleStageSink save = [](const std::string& path, cStage& stage) { return stage.Save(path.c_str()) != 0; };
  cBuilder builder(save, error);
  if (!builder.Build(sections)) return 0;
  if (!WriteProjectMedia(error)) return 0;
  // MakeProject saved the data files with the defaults in them; this saves them again with what
  // the second build put into the records.
  if (!SaveProjectData()) {
    if (error) *error = "cannot write the project's data files";
    return 0;
  }
  const std::string& ini = builder.SystemIniText();
  // Takes the place of the System.ini that MakeProject wrote. Without a [system_ini] section the
  // text is empty and that file stays.
  if (!ini.empty() && !WriteFileAtomic("System.ini", ini.data(), ini.size())) {
    if (error) *error = "cannot write System.ini";
    return 0;
  }
  return 1;
}

// The stages reach the caller's sink in the order of the description, and the other records stay
// in GlobalData for the caller to read. Nothing is saved here, and the System.ini text goes away
// with the builder. When the build fails, the sink may already have received some stages and the
// records are partly filled.
int BuildSample(const std::string& description, const SampleStageSink& takeStage, std::string* error) {
  std::vector<sSection> sections;
  if (!ParseDescription(description, &sections, error)) return 0;
  SetNewProjectData();
  cBuilder builder(takeStage, error);
  return builder.Build(sections) ? 1 : 0;
}
