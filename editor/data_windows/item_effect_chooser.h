// The item effect command chooser (dialog 216, "コマンド") and the page of the item's own
// effect "フローの変更" (dialog 217). The effect list of the item's effect page opens the
// chooser on one effect command: a new command chooses its kind on the buttons of the 21
// item effect kinds, an existing one goes to its kind's page at once. Kind k of 2-21 is
// flow command kind k + 15, whose command page (a page of the flow editors) runs through
// the dialog registry under its template's id; kind 1 runs the flow change page here. The
// chooser ends with the page's result, by which the list keeps or drops a new line.
#pragma once

#include "data/flow/command.h"
#include "data/flow/flow.h"
#include "editor/pages/kind_chooser.h"

// The item effect kinds (1-21) and the slots of the chooser's grid (1-45, each with a
// button; the slots after the kinds are not shown).
constexpr int kItemEffectKinds = kItemCommandKinds - 1;
constexpr int kItemEffectSlots = 45;

// What the chooser gets from the effect list: the command and whether the list has just
// inserted it.
struct sItemEffectCtx {
  cEdCommand* lpCmd = nullptr;
  int bNew = 0;
};

class cItemCmdEditPage final : public cKindChooser<sItemEffectCtx, cKindPage<sItemEffectCtx>> {
 public:
  using cKindChooser::cKindChooser;

  // The button of slot k (1-45), 0 for any other slot; the template of the page of item
  // effect kind k (1-21), 0 for any other kind.
  static WORD ButtonOf(int slot);
  static WORD PageOf(int kind);

 protected:
  int SlotCount() const override { return kItemEffectSlots; }
  int KindCount() const override { return kItemEffectKinds; }
  WORD KindButton(int slot) const override { return ButtonOf(slot); }
  const char* KindName(int kind) const override;
  // The kinds' names on their buttons, the spare buttons hidden; an existing command of
  // an item effect kind goes to its page.
  void OnShown() override;
  // The kind goes into the command, its page runs, and the chooser ends with the page's
  // result. A kind whose page is not there (not registered) does nothing.
  void ChooseKind(int kind) override;

 private:
  int RunItemPage(int kind);
};

// The page of "フローの変更": the operation (add, change or delete flows), the flow ID it
// deletes and the flows it adds or changes, edited on the flow page as "フローデータ"
// (editor/services/item_flow_edit.h). The flows are the command's on OK only.
class cItemChangeFlowPage final : public cRecordPage {
 public:
  cItemChangeFlowPage(cDlg* parent, cWndList* list, cEdCommand* cmd, cCtrl* anchor, int center);

  bool OnOk() override;

  V<cEdFlow> m_vFlows;  // the flows as the flow page left them

 protected:
  void BindRows() override;

 private:
  // The flow page "フローデータ" on the flows, with the operation and the ID as shown (a
  // list without flows first gets the default flow); the page is disabled meanwhile.
  void EditFlows();

  cEdCommand& m_Cmd;
};

// Registers the chooser in the dialog registry, through which the item effect list opens
// it (the handed-on object is the list, cCtrlList<cEdCommand>, over which its pages open).
void RegisterItemEffectChooser();
