// One command of a flow or of an item's effect list. One record serves every
// kind: a kind number, the fields all kinds share, a vector of values whose
// length the kind table fixes, a text, optional movement and shot parameters
// and a list of flows of its own.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "data/flow/edmove.h"
#include "data/flow/edshot.h"
#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdFlow;

// Flow command kinds (index into g_FlowCommandKind).
enum eCommandKind {
  cmdNone = 0,
  cmdWait = 1,
  cmdStraightMove = 2,
  cmdGroundTurnMove = 3,
  cmdCircleMove = 4,
  cmdChargeMove = 5,
  cmdHomingMove = 6,
  cmdOffScreenAvoidMove = 7,
  cmdDisableMove = 8,
  cmdChangeDirection = 9,
  cmdJump = 10,
  cmdShot = 11,
  cmdSword = 12,
  cmdSummonBlock = 13,
  cmdSummonChara = 14,
  cmdSummonItem = 15,
  cmdFlowControl = 16,
  cmdStageClear = 17,
  cmdGameWait = 18,
  cmdMessage = 19,
  cmdWarp = 20,
  cmdSetTarget = 21,
  cmdChangeStatus = 22,
  cmdChangeStatus2 = 23,
  cmdGetItem = 24,
  cmdChangeGraphic = 25,
  cmdChangeAnimeSet = 26,
  cmdPlayAnime = 27,
  cmdPlayEffect = 28,
  cmdPlayCharaEffect = 29,
  cmdPlayScrEffect = 30,
  cmdShowPicture = 31,
  cmdChangeScreenColor = 32,
  cmdChangeBackground = 33,
  cmdPlaySound = 34,
  cmdPlayBgm = 35,
  cmdRunCode = 36,
};

// Item command kinds that exist only for items; item kind k of 2 and above is
// flow kind k + 15.
enum eItemCommandKind {
  itemCmdNone = 0,
  itemCmdChangeFlow = 1,
};

constexpr int kFlowCommandKinds = 37;  // 0..36
constexpr int kItemCommandKinds = 22;  // 0..21
constexpr int kItemKindOffset = 15;

struct cCommandKind {
  cStr m_strName;
  int m_nValues;
};

extern const cCommandKind g_FlowCommandKind[kFlowCommandKinds];
// The item command kinds, looked up as a table: kind 1 is the item's own, every other
// kind is the flow kind CommandFlowKind gives (kind 0 none, kind k of 2-21 flow kind
// k + 15); a kind outside 0-21 gives kind 0's row.
struct cItemCommandKinds {
  const cCommandKind& operator[](int kind) const;
};
extern const cItemCommandKinds g_ItemCommandKind;

// The flow kind of the same command: a flow kind as it is; an item kind k of
// 2-21 as k + 15; item kind 1 and every kind outside its table give -1.
int CommandFlowKind(int category, int kind);

class cEdCommand : public cDataRecord {
 public:
  // Counts, move and shot presence, flow count, value count.
  static constexpr size_t kMinStoredBytes = 24;
  BYTE m_cCategory;  // 0 flow command, else item command
  int8_t m_cKind;
  V<int32_t> m_vValue;  // the kind's values
  cStr m_strText;       // message text (flow 19) or code (flow 36)
  boost::shared_ptr<cEdMove> m_spMove;
  boost::shared_ptr<cEdShot> m_spShot;
  int16_t m_nTime;  // 1/10 s
  int16_t m_nTimePerClone;
  BYTE m_cParallel;
  int16_t m_nSound;  // database Sound list
  BYTE m_bSoundOnScreenOnly;
  int16_t m_nAnime;    // database Anime list
  V<cEdFlow> m_vFlow;  // flows carried by the command itself

  cEdCommand();
  cEdCommand(const cEdCommand& src);
  cEdCommand& operator=(const cEdCommand& src);
  ~cEdCommand() override;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();

  bool IsItemCommand() const { return m_cCategory != 0; }
  // Number of values of the command's kind; 0 for a kind outside its table.
  int GetValueCount() const;
  // Fixes the value count and the database references.
  void Normalize();
  // Resets references into the block, character and item palettes that no
  // longer exist.
  void Validate();

  bool operator==(const cEdCommand& other) const;
  bool operator!=(const cEdCommand& other) const { return !(*this == other); }

 private:
  void Upgrade(int nFileVersion);
  int32_t& Value(int i);
};
