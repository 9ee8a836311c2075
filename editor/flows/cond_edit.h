// The condition dialog (170, "条件"): seven kind buttons. A new condition chooses its
// kind here; an existing one opens its kind's page at once, before the dialog shows, and
// the dialog ends with the page's result without ever showing. The page of the chosen
// kind runs modally on the condition, over the condition list that opened the dialog.
#pragma once

#include <new>

#include "editor/flows/cond_pages.h"
#include "editor/services/stage_editor.h"
#include "runtime/base/helpers.h"

class cCondEditPage : public cRecordPage {
 public:
  cCondEditPage(WORD dialogId, cDlg* parent, int modal, const CONDEDITCTX& context, cWndList* list, cCtrl* anchor,
                int flag);

  // The kind buttons' names; the distance button disabled where the list does not allow
  // the distance condition while the stage editor is not on its character layer; an
  // existing condition's page.
  void OnShown() override;
  // A kind button: the kind goes into the condition, its page runs, and the dialog ends
  // with the page's result.
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  // Every handled message repaints the lists of the page that owns the condition list,
  // so that the condition's row follows the record.
  void Redraw() override;

  // Runs one page on the condition: IDOK after its OK, 0 after its Cancel; 0 when no
  // page can run (no data window is open, or it could not be made).
  template <class Page>
  int RunCondPage(Page*& slot, WORD dialogId, cWndList* list);

 private:
  int RunKind(int kind);

  CONDEDITCTX m_Ctx;
  cCtrl* m_lpAnchor;
  // Each kind's page while it runs, else null.
  cCondCommonVarPage* m_lpCommonVarPage = nullptr;
  cCondStageVarPage* m_lpStageVarPage = nullptr;
  cCondCharaVarPage* m_lpCharaVarPage = nullptr;
  cCondStatusPage* m_lpStatusPage = nullptr;
  cCondStatus2Page* m_lpStatus2Page = nullptr;
  cCondStatus3Page* m_lpStatus3Page = nullptr;
  cCondDistancePage* m_lpDistancePage = nullptr;
};

template <class Page>
int cCondEditPage::RunCondPage(Page*& slot, WORD dialogId, cWndList* list) {
  // Deliberately: with no data window open no page runs, and the condition is not
  // accepted (0): no page wrote its defaults.
  const cStageEditor& editor = g_StageEditor;
  if (!editor.m_lpBlockDataSheet && !editor.m_lpCharaDataSheet && !editor.m_lpItemDataSheet) return 0;
  slot = new (std::nothrow) Page(dialogId, this, 1, m_Ctx, list, m_lpAnchor, 1);
  // Deliberately: a page that cannot be made accepts nothing (0); the editor is closing.
  if (!slot) {
    OutOfMemory();
    return 0;
  }
  const int result = slot->DoModal(0);
  delete slot;
  slot = nullptr;
  return result > 0 ? result : 0;
}

// Registers the condition dialog in the dialog registry, through which the condition
// lists open it (the handed-on object is the list, cCtrlList<cEdCondition>).
void RegisterCondDialog();
