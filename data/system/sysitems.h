// The element records of the system settings: status window items, menu items,
// ranking settings and the "System.ini" keys.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// One item of the status window (world score, score, HP, SP, remaining lives).
class cSysStatusItem : public cDataRecord {
 public:
  BOOL m_bShow = 0;         // "表示"
  BOOL m_bSymbol = 0;       // "シンボルを表示"
  int32_t m_nDigits = 0;    // maximum digits (scores 1..9, lives 1..2)
  BOOL m_bNumber = 0;       // "数値を表示"
  int32_t m_nBarLimit = 0;  // HP and SP: the bar changes colour at or below this value
  BOOL m_bPercent = 0;      // m_nBarLimit is a percentage ("％")
  cStr m_strText;           // the label "文字"

  cSysStatusItem();
  cSysStatusItem(const cSysStatusItem& src);
  cSysStatusItem& operator=(const cSysStatusItem& src);
  ~cSysStatusItem() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  void SetDefault() { Clear(); }

  bool operator==(const cSysStatusItem& o) const { return IsEqual(*this, o) != 0; }
  bool operator!=(const cSysStatusItem& o) const { return !(*this == o); }
};

// One item of a game menu (title, world map, option menu).
class cSysMenuItem : public cDataRecord {
 public:
  BOOL m_bEnable = 1;  // the item is shown
  cStr m_strText;      // at most 8 characters in the editor

  cSysMenuItem();
  cSysMenuItem(BOOL bEnable, const char* text);
  cSysMenuItem(const cSysMenuItem& src);
  cSysMenuItem& operator=(const cSysMenuItem& src);
  ~cSysMenuItem() override = default;

  void SetMember(int nVersion) override;
  // Enabled, with an empty text.
  void SetDefault();

  bool operator==(const cSysMenuItem& o) const { return IsEqual(*this, o) != 0; }
  bool operator!=(const cSysMenuItem& o) const { return !(*this == o); }
};

// Items recorded in a ranking, in the order of cSysRanking::m_vItem.
enum eRankingItem {
  RANKITEM_SCORE,
  RANKITEM_REST_TIME,
  RANKITEM_CLEAR_TIME,
  RANKITEM_REST_HP,
  RANKITEM_REST_SP,
  RANKITEM_COUNT
};

// The ranking of one game mode.
class cSysRanking : public cDataRecord {
 public:
  BOOL m_bOn = 0;   // "ランキングON"
  V<BYTE> m_vItem;  // one flag per eRankingItem; stored after the base part

  cSysRanking();
  cSysRanking(const cSysRanking& src);
  cSysRanking& operator=(const cSysRanking& src);
  ~cSysRanking() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();

  bool operator==(const cSysRanking& o) const;
  bool operator!=(const cSysRanking& o) const { return !(*this == o); }
};

// One "System.ini" key: its name and its default, a number or a text.
class cSysIniKey : public cDataRecord {
 public:
  BOOL m_bText = 0;      // 0: the key takes a number, 1: a text
  cStr m_strKey;         // the key name "識別文字列", at most 64 characters
  int32_t m_nValue = 0;  // the default number, 0..99
  cStr m_strValue;       // the default text, at most 260 characters

  cSysIniKey();
  cSysIniKey(const cSysIniKey& src);
  cSysIniKey& operator=(const cSysIniKey& src);
  ~cSysIniKey() override = default;

  void SetMember(int nVersion) override;
  void SetDefault() { Clear(); }
  // A number key: sets the name, m_bText 0 and the number.
  void Assign(const char* name, int nValue);

  bool operator==(const cSysIniKey& o) const { return IsEqual(*this, o) != 0; }
  bool operator!=(const cSysIniKey& o) const { return !(*this == o); }
};
