// The one kind-button chooser of the editor: the command, condition and item effect
// dialogs are each a dialog of kind buttons on one record, opened from a list of such
// records. A new record chooses its kind on the
// buttons; an existing one opens its kind's page at once, before the dialog shows, and
// the dialog ends with the page's result without ever showing. The page of the chosen
// kind runs modally on the record, centred over the list that opened the dialog.
//
// cKindPage is a modal page on the context the list hands over (the record, whether it was
// just inserted...): the base of the dialog, cKindChooser, and of the pages of the kinds.
// A page of a kind binds its rows in BindRows() and inherits its base's constructor.
//
// Cancel: the chooser closes with the page's result (IDOK after OK, 0 after Cancel, Esc or
// the close box) and undoes nothing itself. The kind a button writes stays on the record,
// because what a cancelled chooser leaves on a new record is never kept (every list that
// opens a chooser drops a new record on 0), and an existing record only ever opens its own
// kind's page, which writes the record on OK alone. Undoing more is the opener's to decide
// (the item effect opener hands the command back whole, RegisterItemEffectChooser).
#pragma once

#include <new>

#include "editor/pages/page_base.h"
#include "runtime/base/helpers.h"

template <class Context>
class cKindPage : public cRecordPage {
 public:
  // The page's template, the dialog as parent, the context, the window list and the
  // control it opens centred on (the list) when center is set.
  cKindPage(WORD dialogId, cDlg* parent, int /*modal*/, const Context& context, cWndList* list, cCtrl* anchor,
            int center)
      : m_Ctx(context), m_lpAnchor(anchor) {
    Bind(dialogId, parent, list, anchor, center);
  }
  bool IsNew() const { return m_Ctx.bNew != 0; }

 protected:
  Context m_Ctx;
  cCtrl* m_lpAnchor;
};

// Page is the base of the chooser's pages (a cKindPage<Context>).
template <class Context, class Page>
class cKindChooser : public cKindPage<Context> {
 public:
  // Its pages open centred over the anchor (the list).
  using cKindPage<Context>::cKindPage;

  // Runs one page of a kind on the record, centred over the list: IDOK after its OK, 0
  // after its Cancel; 0 when no page may run or it could not be made.
  template <class KindPage>
  int RunPage(WORD pageDialogId);
  // The page while it runs, else null.
  Page* RunningPage() const { return m_lpPage; }

  // The page of one kind: its template and RunPage of its class.
  struct sKindPage {
    int (cKindChooser::*lpRun)(WORD pageDialogId) = nullptr;
    WORD nDialog = 0;
  };
  // Runs the page of a kind: its result.
  int RunKindPage(const sKindPage& page) { return (this->*page.lpRun)(page.nDialog); }

  // Every handled message repaints the lists of the page that owns the list, so that the
  // record's row follows the record.
  void Redraw() override {
    if (this->m_lpParentClass) {
      this->m_lpParentClass->RedrawList();
    } else {
      ECErrorBoxf("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
    }
  }

 protected:
  // The slots of the grid (every one has a button) and the kinds (slots 1 .. KindCount()).
  virtual int SlotCount() const { return KindCount(); }
  virtual int KindCount() const = 0;
  // The button of slot 1 .. SlotCount().
  virtual WORD KindButton(int slot) const = 0;
  // The kind's button was pressed: the dialog's own steps, then Close with the page's result.
  virtual void ChooseKind(int kind) = 0;
  // Whether a page may run at all.
  virtual bool MayRunPage() const { return true; }
  // The name a kind's button shows (kind 1 .. KindCount()).
  virtual const char* KindName(int kind) const = 0;

  void BindRows() override {
    for (int slot = 1; slot <= SlotCount(); ++slot) this->m_Rows.Button(KindButton(slot));
  }
  // The kinds' names on their buttons; the spare slots' buttons hidden.
  void LabelKinds() {
    for (int slot = 1; slot <= SlotCount(); ++slot) {
      if (slot <= KindCount()) {
        this->m_Rows.SetText(KindButton(slot), KindName(slot));
      } else {
        this->m_Rows.Show(KindButton(slot), false);
      }
    }
  }
  // An existing record goes to its kind's page at once. Deliberately: a kind without a
  // button (0, a spare slot's, or one a damaged file gave) shows the buttons as a new
  // record does.
  void OpenExisting(int kind) {
    if (!this->m_Ctx.bNew && kind >= 1 && kind <= KindCount()) {
      SendMessageA(this->m_hWnd, WM_COMMAND, MAKEWPARAM(KindButton(kind), BN_CLICKED), 0);
    }
  }
  bool OnPageCommand(WPARAM wParam, bool* /*changed*/) override {
    if (HIWORD(wParam) != BN_CLICKED) return false;
    for (int kind = 1; kind <= KindCount(); ++kind) {
      if (KindButton(kind) != LOWORD(wParam)) continue;
      ChooseKind(kind);
      return true;
    }
    return false;
  }

 private:
  Page* m_lpPage = nullptr;
};

template <class Context, class Page>
template <class KindPage>
int cKindChooser<Context, Page>::RunPage(WORD pageDialogId) {
  if (!MayRunPage()) return 0;
  auto* page = new (std::nothrow) KindPage(pageDialogId, this, 1, this->m_Ctx, this->m_lpWndList, this->m_lpAnchor, 1);
  // Deliberately: a page that cannot be made accepts nothing (0), so the list drops a new
  // record and leaves an existing one alone; the editor is closing.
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
