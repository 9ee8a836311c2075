// The key condition dialog (204, "キー条件"): for each of the 19 keys whether it must be
// pressed, released or does not matter; the press time in frames ("1～∞": no limit);
// whether "→"/"←" mean forward and backward; and how the keys' tests combine. OK stores
// the controls into the key condition, Cancel, Esc and the close box store nothing.
#pragma once

#include "data/flow/keycond.h"
#include "editor/pages/page_base.h"
#include "editor/pages/page_engine.h"

class cKeyCondDlg : public cRecordPage {
 public:
  // The dialog's template, the flow page as parent, the key condition, the window list,
  // and the key condition list it opens centred on when flag is set (no anchor: the
  // dialog base's own place).
  cKeyCondDlg(WORD dialogId, cDlg* parent, int modal, cEdKeyCond* key, cWndList* list, cCtrl* anchor, int flag);

  // The keys go back into the key condition's list, which a damaged file may have left
  // short: it grows to 19 keys then.
  bool OnOk() override;

  // The press time's maximum ranges from the minimum typed to 999.
  static constexpr int kPressMax = 999;

 private:
  cEdKeyCond* m_lpKey;
  // The keys as the combo boxes show them, in the key condition's order (a key the stored
  // list lacks shows "--").
  BYTE m_Keys[kKeyCondKeys] = {};
};

// Registers the dialog in the dialog registry, through which the flow page's key
// condition list opens it (the handed-on object is the list, cCtrlList<cEdKeyCond>).
void RegisterKeyCondDialog();
