// The graphic, animation and effect pages (flow kinds 25-30; an item's effect commands of
// kinds 10-15 open the same pages). Each binds the command's value list; a new command runs
// at once (time 0), beside the flow (parallel), with the defaults of its kind.
#pragma once

#include "editor/flows/cmd_edit.h"

// Kind 25: the character's graphic (its source, number and offset), with the chooser of the
// source's sheet and a preview of the graphic as the stage shows the character with it.
class cCmdChangeGraphicPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 26: the character's basic animation set.
class cCmdChangeAnimeSetPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  V<cStr> m_vAnimeSets;
};

// Kind 27: an animation played on the character.
class cCmdPlayAnimePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  V<cStr> m_vAnimes;
};

// Kind 28: an effect shown at a place, offset and scaled, or the effects cleared. OK makes
// a pausing effect run in sequence and any other beside the flow.
class cCmdPlayEffectPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  bool OnOk() override;

 private:
  void BindRows() override;

  V<cStr> m_vEffects;
};

// Kinds 29 and 30: a character effect or a screen effect, its run type and whether it
// loops.
class cCmdPlayEffectRunPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 protected:
  // The rows over the effect combo box of the id, listing the database's effects (entry 0
  // as "なし").
  template <class T>
  void BindEffectRun(WORD effect, const V<T>& effects);

  V<cStr> m_vEffects;
};

class cCmdPlayCharaEffectPage : public cCmdPlayEffectRunPage {
 public:
  using cCmdPlayEffectRunPage::cCmdPlayEffectRunPage;

 private:
  void BindRows() override;
};

class cCmdPlayScrEffectPage : public cCmdPlayEffectRunPage {
 public:
  using cCmdPlayEffectRunPage::cCmdPlayEffectRunPage;

 private:
  void BindRows() override;
};
