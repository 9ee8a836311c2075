// The pages "キャラエフェクト" and "画面エフェクト": the effect presets that flow commands and
// characters name by number, each a kind and five parameters. The page turns itself to the
// kind chosen: the kind's note on its drawing speed, the five edits labelled, enabled and
// limited by the kind's parameter descriptors, and the kind's defaults put in when the
// person chooses another kind (a record shown keeps its values). The character page also
// shows the palette colour that the kind "色変化" draws with.
#pragma once

#include "editor/database/db_page.h"

// Page 5 "キャラエフェクト".
class cDbCharaEffectPage final : public cDbPage<cDbCharaEffect> {
 public:
  cDbCharaEffectPage(cDlg* parent, cWndList* list);
};

// Page 6 "画面エフェクト".
class cDbScrEffectPage final : public cDbPage<cDbScrEffect> {
 public:
  cDbScrEffectPage(cDlg* parent, cWndList* list);
};
