// The command dialog (205, "コマンド") and the base of the command pages. A new command
// chooses its kind on the dialog's grid of kind buttons; an existing one opens its kind's
// page at once, before the dialog shows, and the dialog ends with the page's result
// without ever showing. The page of the chosen kind runs modally on the command, over the
// command list that opened the dialog.
//
// Each kind's page class registers itself for its kind (RegisterCommandPage); a kind
// whose page is not registered has a button that does nothing.
#pragma once

#include <array>
#include <new>

#include "data/flow/command.h"
#include "editor/pages/page_engine.h"
#include "runtime/base/helpers.h"

// What the command dialog and each of its pages get from the command list.
struct CMDEDITCTX {
  cEdCommand* lpCmd = nullptr;
  int bNew = 0;  // the list has just inserted the command
};

// The base of every command page: the page's template, this dialog as parent, the
// context, the window list and the command list it opens centred on. Making a page sizes
// the command's value list to its kind's count (new entries 0, surplus entries dropped);
// that stays after Cancel, as a new command's defaults written by a page's constructor do.
class cCmdPage : public cRecordPage {
 public:
  cCmdPage(WORD dialogId, cDlg* parent, int modal, const CMDEDITCTX& context, cWndList* list, cCtrl* anchor, int flag);
  cEdCommand& Cmd() { return *m_Ctx.lpCmd; }
  bool IsNew() const { return m_Ctx.bNew != 0; }

 protected:
  CMDEDITCTX m_Ctx;
};

class cCmdEditPage;
// Runs the page of one kind on the dialog's command: the page's result.
using CmdPageRunner = int (*)(cCmdEditPage& dialog, WORD pageDialogId);

// The grid's slots: slot k (1-36) is flow command kind k; slots 37-45 have a button that
// no kind uses.
constexpr int kCmdKindSlots = 45;
constexpr int kCmdKinds = kFlowCommandKinds - 1;

class cCmdEditPage : public cRecordPage {
 public:
  cCmdEditPage(WORD dialogId, cDlg* parent, int modal, const CMDEDITCTX& context, cWndList* list, cCtrl* anchor,
               int flag);

  // The kinds' names on their buttons, the spare buttons hidden; an existing command's
  // page.
  void OnShown() override;
  // A kind button with a page: the kind goes into the command, its page runs, and the
  // dialog ends with the page's result.
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  // Every handled message repaints the lists of the page that owns the command list.
  void Redraw() override;

  // Runs one page on the command, centred over the command list: IDOK after its OK, 0
  // after its Cancel or when it could not be made.
  template <class Page>
  int RunCmdPage(WORD pageDialogId);

  // The button of slot k (1-45).
  static WORD ButtonOf(int slot);

 private:
  CMDEDITCTX m_Ctx;
  cCtrl* m_lpAnchor;
  // The page while it runs, else null.
  cCmdPage* m_lpPage = nullptr;
};

// Registers the command dialog in the dialog registry, through which the flow page's
// command list opens it (the handed-on object is the list, cCtrlList<cEdCommand>, over
// which the pages open; the dialog itself opens centred on it when bHandedOn is set).
void RegisterCommandDialog();

// The page runner and template of each flow command kind (index 1-36): empty where no
// page is registered.
struct sCmdPageEntry {
  CmdPageRunner lpRun = nullptr;
  WORD nDialog = 0;
};
std::array<sCmdPageEntry, kFlowCommandKinds>& CommandPages();

// Registers the page class and template of a flow command kind (1-36); a kind outside
// that range is ignored.
template <class Page>
void RegisterCommandPage(int kind, WORD pageDialogId) {
  if (kind < 1 || kind > kCmdKinds) return;
  CommandPages()[static_cast<size_t>(kind)] = {
      [](cCmdEditPage& dialog, WORD dialogId) { return dialog.template RunCmdPage<Page>(dialogId); }, pageDialogId};
}

template <class Page>
int cCmdEditPage::RunCmdPage(WORD pageDialogId) {
  auto* page = new (std::nothrow) Page(pageDialogId, this, 1, m_Ctx, m_lpWndList, m_lpAnchor, 1);
  // Deliberately: a page that cannot be made accepts nothing (0), so the list drops a new
  // command and leaves an existing one alone; the editor is closing.
  if (!page) {
    OutOfMemory();
    return 0;
  }
  m_lpPage = page;
  const int result = page->DoModal(0);
  delete page;
  m_lpPage = nullptr;
  return result > 0 ? result : 0;
}
