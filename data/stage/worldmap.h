// The world map: a grid of map chips on which events (worlds, roads, walls) are
// placed; stored in "data\WorldMap.dat".
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// Event types and game clear actions of a page, as the editor offers them.
extern cStr g_strWorldEventType[];
extern cStr g_strWorldGameClear[];

// One kind of map chip.
class cWorldChip : public cDataRecord {
 public:
  int32_t m_nUnused;      // stored, edited by nothing
  int32_t m_bImpassable;  // 1 "通行不可", 0 "通行可"
  int32_t m_nTile;        // tile (n % 5, n / 5) of the chip bitmap
  cStr m_strUnused;       // stored, edited by nothing
  cStr m_strName;

  cWorldChip();
  cWorldChip(const cWorldChip& src);
  cWorldChip& operator=(const cWorldChip& src);
  ~cWorldChip() override = default;

  void SetMember(int nVersion) override;
  void SetDefault() { Clear(); }

  bool operator==(const cWorldChip& other) const;
  bool operator!=(const cWorldChip& other) const { return !(*this == other); }
};

// One page of an event.
class cWorldEventStage : public cDataRecord {
 public:
  int32_t m_nType;         // "イベントタイプ": 0 world, 1 road, 2 wall
  int32_t m_nGraphic;      // row of the event picture sheet
  int32_t m_nWorldNumber;  // "ワールド番号", 0 = none
  int32_t m_bPassable;     // "クリアしなくても通行可能"
  int32_t m_bReplayable;   // "クリア後でもプレイ可能"
  int32_t m_nGameClear;    // "ゲームクリア": g_strWorldGameClear
  int32_t m_nAfterWorld;   // shown after world n is cleared, 0 = always
  int32_t m_nCondVal;      // condition variable, 0 = none
  int32_t m_nCondValue;    // condition value
  int32_t m_nCondCompare;  // condition comparison
  int32_t m_nTotalScore;   // "トータルスコアが" n "以上" (files from 209 on)
  cStr m_strWorldName;     // "ワールド名"
  cStr m_strStartStage;    // "開始ステージ": stage file path

  cWorldEventStage();
  cWorldEventStage(const cWorldEventStage& src);
  cWorldEventStage& operator=(const cWorldEventStage& src);
  ~cWorldEventStage() override = default;

  void SetMember(int nVersion) override;
  void SetDefault() { Clear(); }
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void Validate() {}

  bool operator==(const cWorldEventStage& other) const;
  bool operator!=(const cWorldEventStage& other) const { return !(*this == other); }
};

// One event placed on a cell, with its pages.
class cWorldEvent : public cDataRecord {
 public:
  // Counts and page count.
  static constexpr size_t kMinStoredBytes = 12;
  int32_t m_nX;
  int32_t m_nY;
  cStr m_strName;  // "イベント名"
  V<cWorldEventStage> m_vPage;

  cWorldEvent();
  cWorldEvent(const cWorldEvent& src);
  cWorldEvent& operator=(const cWorldEvent& src);
  ~cWorldEvent() override = default;

  void SetMember(int nVersion) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void Validate();

  bool operator==(const cWorldEvent& other) const;
  bool operator!=(const cWorldEvent& other) const { return !(*this == other); }
};

class cWorldMap : public cDataRecord {
 public:
  // Sizes the editor's settings page can make.
  static constexpr int32_t MIN_WIDTH = 20, MAX_WIDTH = 200;
  static constexpr int32_t MIN_HEIGHT = 15, MAX_HEIGHT = 150;

  int32_t m_nWidth;
  int32_t m_nHeight;
  int32_t m_nPitch;       // smallest power of two not below the width
  int32_t m_nPitchShift;  // log2 of the pitch
  V<cWorldChip> m_vChip;
  V<int32_t> m_vCell;  // pitch × height chip indices, (y << shift) + x
  V<cWorldEvent> m_vEvent;
  V<cWorldEvent> m_vTemplate;  // the editor's event palette
  int32_t m_nStartX;
  int32_t m_nStartY;
  int32_t m_nBackColor;
  int32_t m_bUseBackImage;
  cStr m_strName;
  cStr m_strBackImage;

  cWorldMap();
  cWorldMap(const cWorldMap& src);
  cWorldMap& operator=(const cWorldMap& src);
  ~cWorldMap() override = default;

  void SetMember(int nVersion) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  int SetSize(int32_t w, int32_t h);
  void Validate();
  int32_t GetCell(int32_t x, int32_t y) const;

  bool HasEventAt(int32_t x, int32_t y) const { return FindEvent(x, y) != nullptr; }
  cWorldEvent* FindEvent(int32_t x, int32_t y);
  const cWorldEvent* FindEvent(int32_t x, int32_t y) const;
  cWorldEvent* FindEvent(const POINT& pt) { return FindEvent(pt.x, pt.y); }
  void SetEventAt(const cWorldEvent& ev, int32_t x, int32_t y);
  int DeleteEventAt(int32_t x, int32_t y);
  int DeleteEvent(const cWorldEvent* ev);
  int32_t GetFreeStageNumber(const cWorldEvent* excluded) const;
  void AssignStageNumbers(cWorldEvent& ev, const cWorldEvent* replaced) const;

  bool operator==(const cWorldMap& other) const;
  bool operator!=(const cWorldMap& other) const { return !(*this == other); }

 private:
  void NormalizeGrid();
};
