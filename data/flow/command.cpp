#include "data/flow/command.h"

#include <cstdint>

#include "data/flow/flow.h"
#include "data/flow/flow_nesting.h"
#include "data/flow/flow_refs.h"
#include "data/flow/reader_profile.h"

const cCommandKind g_FlowCommandKind[kFlowCommandKinds] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 3},
    {"ステージクリア", 9},
    {"ゲームウエイト", 1},
    {"メッセージ", 17},
    {"ワープ", 0},
    {"ターゲットの設定", 10},
    {"ステータスの操作", 18},
    {"ステータスの操作2", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 1},
    {"エフェクトの実行", 8},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 14},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
};

int CommandFlowKind(int category, int kind) {
  if (category == 0) return (kind >= 0 && kind < kFlowCommandKinds) ? kind : -1;
  if (kind == itemCmdNone) return cmdNone;
  if (kind >= 2 && kind < kItemCommandKinds) return kind + kItemKindOffset;
  return -1;
}

const cItemCommandKinds g_ItemCommandKind;

const cCommandKind& cItemCommandKinds::operator[](int kind) const {
  static const cCommandKind changeFlow{"フローの変更", 2};
  if (kind == itemCmdChangeFlow) return changeFlow;
  const int flow = CommandFlowKind(1, kind);
  return g_FlowCommandKind[flow < 0 ? cmdNone : flow];
}

namespace {

// The optional move and shot records: int32 presence, then the record.
template <class T>
int ReadOptional(boost::shared_ptr<T>& sp, int (*create)(boost::shared_ptr<T>&), cDataFile* fp) {
  int32_t present = 0;
  if (!fp->ReadInt32(present)) return 0;
  sp.reset();
  if (present == 0) return 1;
  create(sp);
  return sp->Read(fp);
}

template <class T>
int WriteOptional(const boost::shared_ptr<T>& sp, cDataFile* fp) {
  if (!sp) return fp->WriteInt32(0) ? 1 : 0;
  if (!fp->WriteInt32(1)) return 0;
  return sp->Write(fp);
}

}  // namespace

cEdCommand::cEdCommand() {
  SetMember(691);
  SetDefault();
}

cEdCommand::cEdCommand(const cEdCommand& src) : cEdCommand() { *this = src; }

cEdCommand::~cEdCommand() = default;

// A deep copy: the two commands never share a move or shot object.
cEdCommand& cEdCommand::operator=(const cEdCommand& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_cCategory = src.m_cCategory;
  m_cKind = src.m_cKind;
  m_nTime = src.m_nTime;
  m_nTimePerClone = src.m_nTimePerClone;
  m_cParallel = src.m_cParallel;
  m_nSound = src.m_nSound;
  m_bSoundOnScreenOnly = src.m_bSoundOnScreenOnly;
  m_nAnime = src.m_nAnime;
  m_strText = src.m_strText;
  m_vValue.Assign(src.m_vValue);
  m_vFlow.Assign(src.m_vFlow);
  m_spMove.reset();
  if (src.m_spMove) {
    NewEdMove(m_spMove);
    *m_spMove = *src.m_spMove;
  }
  m_spShot.reset();
  if (src.m_spShot) {
    NewEdShot(m_spShot);
    *m_spShot = *src.m_spShot;
  }
  return *this;
}

// No field depends on the file version.
void cEdCommand::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember8(&m_cCategory, 1);
  AddMember8(&m_cKind, 1);
  AddMember16(&m_nTime, 1);
  AddMember16(&m_nTimePerClone, 1);
  AddMember8(&m_cParallel, 1);
  AddMember16(&m_nSound, 1);
  AddMember8(&m_bSoundOnScreenOnly, 1);
  AddMember16(&m_nAnime, 1);
  AddMemberStr(&m_strText, 1);
}

void cEdCommand::SetDefault() {
  Clear();
  m_spMove.reset();
  m_spShot.reset();
  m_bSoundOnScreenOnly = 1;
}

int cEdCommand::GetValueCount() const {
  if (IsItemCommand()) return (m_cKind >= 0 && m_cKind < kItemCommandKinds) ? g_ItemCommandKind[m_cKind].m_nValues : 0;
  return (m_cKind >= 0 && m_cKind < kFlowCommandKinds) ? g_FlowCommandKind[m_cKind].m_nValues : 0;
}

// The record, the optional move and shot, the flows, then the values.
int cEdCommand::Read(cDataFile* fp) {
  const cFlowNesting nesting(cFlowNesting::Command);
  if (!cDataRecord::Read(fp)) return 0;
  if (!ReadOptional(m_spMove, NewEdMove, fp) || !ReadOptional(m_spShot, NewEdShot, fp)) return 0;
  if (!ReadList(m_vFlow, fp) || !ReadValueVector(m_vValue, fp)) return 0;
  if (g_nFileVersion < 691) Upgrade(g_nFileVersion);
  if (ReaderDropsTestOnlyFlows()) RemoveTestOnlyFlows(m_vFlow);
  if (nesting.Outermost()) Normalize();
  return 1;
}

int cEdCommand::Write(cDataFile* fp) {
  const cFlowNesting nesting(cFlowNesting::Command);
  if (nesting.Outermost()) Normalize();
  if (!cDataRecord::Write(fp)) return 0;
  if (!WriteOptional(m_spMove, fp) || !WriteOptional(m_spShot, fp)) return 0;
  return (WriteList(m_vFlow, fp) && WriteValueVector(m_vValue, fp)) ? 1 : 0;
}

// Value i for an upgrade step. Damaged files: a shorter vector (or a very old file's)
// grows with zeros first, as Normalize would pad it anyway.
int32_t& cEdCommand::Value(int i) {
  if (m_vValue.Size() <= i) m_vValue.resize(static_cast<size_t>(i) + 1, 0);
  return m_vValue[static_cast<size_t>(i)];
}

void cEdCommand::Upgrade(int v) {
  const int kind = m_cKind;
  const bool item = IsItemCommand();
  // The step's flow kind for flow commands, its item kind (or none, -1) for
  // item commands.
  auto is = [&](int flowKind, int itemKind) { return item ? (itemKind >= 0 && kind == itemKind) : kind == flowKind; };
  auto resize = [this](int n) { m_vValue.resize(static_cast<size_t>(n), 0); };
  // Moves values i.. up by one, dropping the last; value i is then set.
  auto open = [this](int i) {
    if (i < m_vValue.Size()) {
      m_vValue.insert(m_vValue.begin() + i, 0);
      m_vValue.pop_back();
    }
  };
  // An index moves up by one. Damaged files: the largest number stays, so that
  // nothing overflows.
  auto inc = [](int32_t& x) {
    if (x < INT32_MAX) x++;
  };
  // New character statuses were inserted at the threshold.
  auto shiftStatus = [&](int threshold) {
    if (Value(0) == 0 && Value(3) != 2 && Value(4) >= threshold) inc(Value(4));
    if (Value(6) == 2 && Value(12) != 2 && Value(13) >= threshold) inc(Value(13));
  };

  // Steps that only set a kind's value count (stage clear before 145: nine; summons before
  // 203: none; flow control before 203: three) are left to Normalize, which brings every
  // kind to its count after the upgrade.
  if (v < 166 && is(cmdPlayBgm, 20)) {
    resize(2);
    Value(1) = 1;
  }
  if (v < 168 && is(cmdChangeStatus, 7)) shiftStatus(10);
  if (v < 189 && is(cmdSetTarget, 6)) {
    resize(10);
    open(2);
    Value(2) = 0;
  }
  if (v < 194 && is(cmdShowPicture, 16)) {
    resize(14);
    open(6);
    Value(6) = 1;
  }
  if (v < 195 && (is(cmdPlayCharaEffect, 14) || is(cmdPlayScrEffect, 15))) {
    resize(3);
    open(1);
    Value(1) = 0;
  }
  if (v < 203 && is(cmdChangeStatus, 7)) shiftStatus(5);
  if (v < 210 && is(cmdChangeStatus2, 8)) {
    if (Value(0) != 2 && Value(1) >= 6) inc(Value(1));
  }
  if (v < 219 && is(cmdChangeGraphic, 10)) {
    if (Value(0) == 3) Value(1) = RenumberedShotGraphic(Value(1));
  }
  // The steps that reach into the parameter objects are skipped when the
  // command has none.
  if (v < 220 && is(cmdShot, -1) && m_spShot) {
    m_spShot->m_nGraphic = static_cast<int16_t>(RenumberedShotGraphic(m_spShot->m_nGraphic));
  }
  if (v < 514 && is(cmdChargeMove, -1) && m_spMove) {
    m_spMove->m_nAngle = 0;
    m_spMove->m_nAnglePerClone = 0;
    m_spMove->m_bMirrorTurn = 1;
  }
  if (v < 545 && is(cmdMessage, 4)) {
    resize(17);
    Value(10) = 1;
  }
  if (v < 545 && is(cmdShowPicture, 16)) {
    resize(14);
    Value(11) = 0;
  }
  if (v < 546 && is(cmdMessage, 4)) Value(10) = (Value(0) == 0 || Value(0) == 7) ? 1 : 0;
  if (v < 547 && is(cmdMessage, 4)) {
    resize(17);
    Value(11) = Value(12) = Value(13) = 0;
    Value(14) = 1;
    Value(15) = 0;
  }
  if (v < 547 && is(cmdShowPicture, 16)) {
    resize(14);
    Value(12) = Value(13) = 0;
  }
  if (v < 556 && is(cmdMessage, 4)) {
    resize(17);
    Value(16) = 1;
  }
}

void cEdCommand::Normalize() {
  const iFlowDatabase* db = GetFlowDatabase();
  if (db) {
    if (IsRefOutOfRange(m_nAnime, db->GetListSize(eDbList::Anime))) m_nAnime = 0;
    if (IsRefOutOfRange(m_nSound, db->GetListSize(eDbList::Sound))) m_nSound = 0;
  }
  // A kind outside its table has no values.
  m_vValue.resize(static_cast<size_t>(GetValueCount()), 0);
  if (db) {
    // Item kinds share the flow kind's check (the sword only exists as a
    // flow command).
    const int kind = CommandFlowKind(m_cCategory, m_cKind);
    auto checkFirst = [&](eDbList list, int32_t reset) {
      if (!m_vValue.empty() && IsRefOutOfRange(m_vValue[0], db->GetListSize(list))) m_vValue[0] = reset;
    };
    switch (kind) {
      case cmdSword:
        if (m_spShot) {
          if (IsRefOutOfRange(m_spShot->m_cMoveType, db->GetListSize(eDbList::SwordType))) m_spShot->m_cMoveType = 0;
          m_nTime = static_cast<int16_t>(db->GetSwordTime(m_spShot->m_cMoveType));
        }
        break;
      case cmdChangeAnimeSet:
        checkFirst(eDbList::AnimeSet, 0);
        break;
      case cmdPlayAnime:
        checkFirst(eDbList::Anime, 1);
        break;
      case cmdPlayEffect:
        checkFirst(eDbList::Effect, 1);
        break;
      case cmdPlayCharaEffect:
        checkFirst(eDbList::CharaEffect, 1);
        break;
      case cmdPlayScrEffect:
        checkFirst(eDbList::ScrEffect, 1);
        break;
      case cmdShowPicture:
        checkFirst(eDbList::Picture, 1);
        break;
      case cmdPlaySound:
        checkFirst(eDbList::Sound, 1);
        break;
      case cmdPlayBgm:
        checkFirst(eDbList::Bgm, 1);
        break;
      default:
        break;
    }
  }
  for (auto& f : m_vFlow) f.Normalize();
}

void cEdCommand::Validate() {
  if (const iFlowPalettes* pal = GetFlowPalettes()) {
    const int kind = CommandFlowKind(m_cCategory, m_cKind);
    switch (kind) {
      case cmdShot:
      case cmdSword:
        // Item palette choice here: 1 common, 2 stage.
        if (m_spShot && (m_spShot->m_cItemKind == 1 || m_spShot->m_cItemKind == 2) &&
            IsRefOutOfRange(m_spShot->m_nItemIndex,
                            pal->GetPaletteSize(m_spShot->m_cItemKind - 1, ePaletteKind::Item))) {
          m_spShot->m_cItemKind = 0;
          m_spShot->m_nItemIndex = 0;
        }
        break;
      case cmdSummonBlock:
      case cmdSummonChara:
      case cmdSummonItem:
        if (m_spShot && (m_spShot->m_cPaletteKind == 0 || m_spShot->m_cPaletteKind == 1)) {
          const ePaletteKind what = kind == cmdSummonBlock   ? ePaletteKind::Block
                                    : kind == cmdSummonChara ? ePaletteKind::Chara
                                                             : ePaletteKind::Item;
          if (IsRefOutOfRange(m_spShot->m_nPaletteIndex, pal->GetPaletteSize(m_spShot->m_cPaletteKind, what)))
            m_spShot->m_nPaletteIndex = 1;
        }
        break;
      case cmdGetItem:
        // v[0] is the palette (0 common, 1 stage; others are not checked).
        if (m_vValue.Size() >= 2 && (m_vValue[0] == 0 || m_vValue[0] == 1) &&
            IsRefOutOfRange(m_vValue[1], pal->GetPaletteSize(m_vValue[0], ePaletteKind::Item)))
          m_vValue[1] = 1;
        break;
      default:
        break;
    }
  }
  for (auto& f : m_vFlow) f.ValidateCommands();
}

bool cEdCommand::operator==(const cEdCommand& other) const {
  if (!IsEqual(*this, other)) return false;
  if (static_cast<bool>(m_spMove) != static_cast<bool>(other.m_spMove)) return false;
  if (m_spMove && *m_spMove != *other.m_spMove) return false;
  if (static_cast<bool>(m_spShot) != static_cast<bool>(other.m_spShot)) return false;
  if (m_spShot && *m_spShot != *other.m_spShot) return false;
  return m_vValue == other.m_vValue && m_vFlow == other.m_vFlow;
}
