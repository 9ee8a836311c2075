// The property sheet on which every sheet of the editor is built. A derived sheet adds its
// page objects in tab order (AddPage, NewPage: the sheet owns them from then on), calls
// Create and then sets the sheet window's caption; its constructor registers it in the
// window list with the variable of its owner that holds it (Register), so the message
// loop deletes a sheet the user has closed and clears that variable.
//
// The first page speaks for the sheet: it is made with the sheet's window and lives as
// long as it, so the sheet's OK and Apply (OnApply) run as the first page hears them, and
// its window's going tells the sheet once that it closed (OnClosed), whichever way it
// closed: OK, Cancel, the close box, the owner deleting it or the owner's window going.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/ui/commctrl.h"
#include "runtime/wnd/dlg.h"

class cPropSheet {
 public:
  int m_bModeless = 0;
  HWND m_hParent = nullptr;         // the parent object's window
  cDlg* m_lpParentClass = nullptr;  // the window object that opened the sheet
  const void* m_lpKey = nullptr;    // the key of its entry in the window list
  cWndList* m_lpWndList = nullptr;
  std::unique_ptr<HPROPSHEETPAGE[]> m_lpPageHandles;
  HWND m_hSheet = nullptr;  // null before Create and after Destroy

  cPropSheet(int modeless, cDlg* parent, cWndList* list);
  cPropSheet(const cPropSheet&) = delete;
  cPropSheet& operator=(const cPropSheet&) = delete;
  virtual ~cPropSheet();

  // Creates the sheet with all pages (the first page's window at once, the others when
  // their tabs are first chosen). False when a page could not be made (told as a lack of
  // memory) or the sheet window could not be made (reported, and the parent window is
  // asked to close).
  bool Create();
  // The sheet's callback: the sheet has no help button in its caption.
  static int PropSheetProc(HWND window, UINT message, LPARAM lParam);
  // A modeless sheet with a window: the window goes, and with it the pages' windows,
  // which leave the window list.
  void Destroy();
  void SetCurSel(int index);
  int GetCurSel();
  // The current page redraws itself.
  void RedrawCurPage();
  // The pages in tab order.
  std::vector<cDlg*> Pages() const;

  // What a page of the sheet hears that the first page answers for the whole sheet: OK
  // and Apply (false keeps the sheet open), Cancel and the close box, and the page's
  // window going. The first page's OK, Apply and Cancel wake the owner's loop: with every
  // other window hidden no input may follow, and the loop deletes a closed sheet only
  // between messages.
  bool PageApplies(const cDlg* page);
  void PageResets(const cDlg* page);
  void PageGoes(const cDlg* page);

 protected:
  // Registers the sheet (the derived object, as the list deletes it) with its owner's
  // variable.
  template <class Sheet>
  void Register(Sheet** holder) {
    Sheet* self = static_cast<Sheet*>(this);
    m_lpKey = self;
    if (m_lpWndList) m_lpWndList->AddSheet(self, &m_hSheet, holder);
  }

  // Adds a page after the others; the sheet owns it from then on. A page that could not
  // be made (null) is added as nothing, and Create then tells the lack of memory.
  template <class Page>
  Page* AddPage(std::unique_ptr<Page> page) {
    Page* added = page.get();
    if (!added) {
      m_bPageMissing = true;
      return nullptr;
    }
    m_Pages.push_back(std::move(page));
    return added;
  }
  // A page made over the sheet's parent, in its window list, with the page's own
  // arguments after those two, and added.
  template <class Page, class... Args>
  Page* NewPage(Args&&... args) {
    return AddPage(
        std::unique_ptr<Page>(new (std::nothrow) Page(m_lpParentClass, m_lpWndList, std::forward<Args>(args)...)));
  }

  // The sheet's OK and Apply, once per press, when the first page hears it: after the page
  // left has handed its controls on, before the other pages hear it. False keeps the sheet
  // open (a failure the person was told of).
  virtual bool OnApply() { return true; }
  // The sheet closed: its first page's window went while the sheet had its window.
  virtual void OnClosed() {}

 private:
  bool IsFirstPage(const cDlg* page) const { return !m_Pages.empty() && m_Pages.front().get() == page; }
  void WakeOwner() const;

  // The pages the sheet owns, in tab order (the order they were added).
  std::vector<std::unique_ptr<cDlg>> m_Pages;
  bool m_bPageMissing = false;
};
