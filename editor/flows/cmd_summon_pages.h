// The summon pages (kinds 13-15): a block, a character or an item, an entry of the common
// palette or of the open stage's, summoned in a formation around the command's user. They
// keep their settings in the command's shot parameters, which a new command gets fresh.
#pragma once

#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_edit.h"

// What the three pages share: the time, the palette and its entry, the formation with
// its count, direction and offsets, the animation and the sound.
class cCmdSummonPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 protected:
  // The rows of the page's own kind, bound among the shared ones.
  virtual void BindOwnRows(cEdShot& shot) = 0;
  // A new command's settings of the page's own kind.
  virtual void Preset(cEdShot& shot) = 0;
  // The entry names of the palette (0 common, 1 the open stage's) into m_vEntries.
  virtual void MakeEntries(long long palette) = 0;

  V<cStr> m_vEntries;

 private:
  void BindRows() override;

  cAnimeSoundRows m_AnimeSound;
};

// Kinds 13 (a block placed or taken away, failing where a hero or an enemy stands), 14 (a
// character, living for a time, of a faction, facing against its user) and 15 (an item,
// living for a time): each kind's own rows, presets and palette entries.
template <int Kind>
class cCmdSummonKindPage : public cCmdSummonPage {
 public:
  using cCmdSummonPage::cCmdSummonPage;

 private:
  void BindOwnRows(cEdShot& shot) override;
  void Preset(cEdShot& shot) override;
  void MakeEntries(long long palette) override;
};
using cCmdSummonBlockPage = cCmdSummonKindPage<cmdSummonBlock>;
using cCmdSummonCharaPage = cCmdSummonKindPage<cmdSummonChara>;
using cCmdSummonItemPage = cCmdSummonKindPage<cmdSummonItem>;
