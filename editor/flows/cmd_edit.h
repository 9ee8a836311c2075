// The command dialog (205, "コマンド") and the base of the command pages: a chooser of
// kind buttons (editor/pages/kind_chooser.h) on one command, opened from the command list;
// the page of the chosen kind runs over that list.
//
// Each kind's page class registers itself for its kind (RegisterCommandPage); a kind
// whose page is not registered has a button that does nothing.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>

#include "controls/list.h"
#include "data/flow/command.h"
#include "editor/pages/kind_chooser.h"
#include "editor/pages/run_dialog.h"

// What the command dialog and each of its pages get from the command list.
struct CMDEDITCTX {
  cEdCommand* lpCmd = nullptr;
  int bNew = 0;  // the list has just inserted the command
};

// The base of every command page. Making a page sizes the command's value list to its
// kind's count (new entries 0, surplus entries dropped); that stays after Cancel, as a new
// command's defaults written by a page's BindRows() do.
class cCmdPage : public cKindPage<CMDEDITCTX> {
 public:
  using cKindPage::cKindPage;
  cEdCommand& Cmd() { return *m_Ctx.lpCmd; }

 protected:
  // The movement or shot record the page's rows bind, asked for before they bind: a new
  // command's fresh one, given to it at once (a cancelled new command leaves the list
  // anyway); an existing command's own; or, for a command read without one, a fresh one
  // that becomes the command's on OK only, so that Cancel leaves the command as it was.
  cEdMove& MoveRecord();
  cEdShot& ShotRecord();
  // Gives the command the record made for it; a page overriding OnOk calls it.
  bool OnOk() override;

 private:
  boost::shared_ptr<cEdMove> m_spOwnMove;
  boost::shared_ptr<cEdShot> m_spOwnShot;
  // Sizes the command's value list as the page is made, after its base.
  struct sValueSizer {
    explicit sValueSizer(cEdCommand& cmd);
  };
  sValueSizer m_ValueSizer{Cmd()};
};

// The grid's slots: slot k (1-36) is flow command kind k; slots 37-45 have a button that
// no kind uses.
constexpr int kCmdKindSlots = 45;
constexpr int kCmdKinds = kFlowCommandKinds - 1;

class cCmdEditPage : public cKindChooser<CMDEDITCTX, cCmdPage> {
 public:
  using cKindChooser::cKindChooser;

  // The kinds' names on their buttons, the spare buttons hidden; an existing command's
  // page.
  void OnShown() override;

  // The button of slot k (1-45).
  static WORD ButtonOf(int slot);

 protected:
  int SlotCount() const override { return kCmdKindSlots; }
  int KindCount() const override { return kCmdKinds; }
  WORD KindButton(int slot) const override { return ButtonOf(slot); }
  const char* KindName(int kind) const override;
  // A kind with a page: the kind goes into the command, its page runs, and the dialog
  // ends with the page's result.
  void ChooseKind(int kind) override;
};

// Registers the command dialog in the dialog registry, through which the flow page's
// command list opens it (the handed-on object is the list, cCtrlList<cEdCommand>, over
// which the pages open; the dialog itself opens centred on it when bHandedOn is set).
void RegisterCommandDialog();

// The page runner and template of each flow command kind (index 1-36): empty where no
// page is registered.
std::array<cCmdEditPage::sKindPage, kFlowCommandKinds>& CommandPages();

// Runs a page class alone, as the dialog registry runs it for the item effect chooser
// (a dialog of another library): on the command of the request's edit context, over the
// dialog that asks, centred over the list it hands on (the effect list,
// cCtrlList<cEdCommand>) when bHandedOn is set. The page's result; 0 without a command.
template <class Page>
int RunCommandPageAlone(WORD pageDialogId, const sListDialogRequest& request) {
  const sEditContext* context = request.lpContext;
  if (!context || !context->lpRecord) return 0;
  CMDEDITCTX cmd;
  cmd.lpCmd = static_cast<cEdCommand*>(context->lpRecord);
  cmd.bNew = context->bInserted;
  cCtrl* anchor = static_cast<cCtrlList<cEdCommand>*>(request.lpHandedOn);
  return RunNewDialog<Page>(pageDialogId, request.lpParent, 1, cmd, request.lpWndList, anchor, request.bHandedOn);
}

// The pages of the flow kinds an item's effects share (17-36: item kinds 2-21) also run
// alone through the dialog registry, each under its template's id; other kinds register
// nothing there.
void RegisterItemEffectPage(int kind, WORD pageDialogId, int (*run)(WORD, const sListDialogRequest&));

// Registers the page class and template of a flow command kind (1-36); a kind outside
// that range is ignored.
template <class Page>
void RegisterCommandPage(int kind, WORD pageDialogId) {
  if (kind < 1 || kind > kCmdKinds) return;
  CommandPages()[static_cast<size_t>(kind)] = {&cCmdEditPage::RunPage<Page>, pageDialogId};
  RegisterItemEffectPage(kind, pageDialogId, &RunCommandPageAlone<Page>);
}
