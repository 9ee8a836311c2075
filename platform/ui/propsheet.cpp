// Property sheets: a dialog with a tab control over pages made from dialog templates,
// and OK, Cancel and Apply. A page's window is made the first time its tab is chosen
// (the start page at once); a page never shown has no window and gets no notice.
// Pages hear of the user's steps through WM_NOTIFY in the platform's order: leaving a
// page PSN_KILLACTIVE, entering one PSN_SETACTIVE; OK and Apply PSN_KILLACTIVE to the
// current page, then PSN_APPLY to every made page (OK then closes, Apply stays);
// Cancel and the close box PSN_RESET to every made page. A modeless sheet that closed
// stays until its program destroys it; it answers PSM_GETCURRENTPAGEHWND with null.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/uiinternal.h"

struct PropSheetPage {
  PROPSHEETPAGEA psp{};
  UiDialogTemplate dialog{};  // the page's template, made a child
  std::string title;
  HWND hwnd = nullptr;
};

namespace ui {

namespace {

struct Sheet {
  HWND tab = nullptr;
  HWND apply = nullptr;
  std::vector<std::unique_ptr<PropSheetPage>> pages;
  RECT pageRect{};  // where pages sit, in the sheet's client area
  int cur = -1;
  bool closed = false;
  INT_PTR result = 0;  // 1 once OK closed it
  bool modal = false;
};

std::map<HWND, std::unique_ptr<Sheet>>& Sheets() {
  static auto* m = new std::map<HWND, std::unique_ptr<Sheet>>;
  return *m;
}

Sheet* SheetOf(HWND hwnd) {
  auto it = Sheets().find(hwnd);
  return it == Sheets().end() ? nullptr : it->second.get();
}

// The made page windows, in tab order.
std::vector<HWND> MadePages(HWND sheet) {
  std::vector<HWND> out;
  Guard g(Lock());
  if (Sheet* s = SheetOf(sheet)) {
    for (auto& p : s->pages) {
      if (p->hwnd) out.push_back(p->hwnd);
    }
  }
  return out;
}

HWND PageWindow(HWND sheet, int index) {
  Guard g(Lock());
  Sheet* s = SheetOf(sheet);
  if (!s || index < 0 || index >= static_cast<int>(s->pages.size())) return nullptr;
  return s->pages[static_cast<size_t>(index)]->hwnd;
}

int Current(HWND sheet) {
  Guard g(Lock());
  Sheet* s = SheetOf(sheet);
  return s ? s->cur : -1;
}

LRESULT Notice(HWND sheet, HWND page, UINT code, LPARAM lParam = 0) {
  if (!page) return 0;
  PSHNOTIFY n{{sheet, 0, code}, lParam};
  return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The page's window, made now when it has none.
HWND MakePage(HWND sheet, int index) {
  PropSheetPage* page = nullptr;
  RECT at{};
  {
    Guard g(Lock());
    Sheet* s = SheetOf(sheet);
    if (!s || index < 0 || index >= static_cast<int>(s->pages.size())) return nullptr;
    page = s->pages[static_cast<size_t>(index)].get();
    if (page->hwnd) return page->hwnd;
    at = s->pageRect;
  }
  HWND hwnd = CreateDialogIndirectParamA(page->psp.hInstance, &page->dialog, sheet, page->psp.pfnDlgProc,
                                         reinterpret_cast<LPARAM>(&page->psp));
  if (!hwnd) return nullptr;
  // Above the tab control, whose display area it fills: the page's controls take the
  // clicks there (and the page paints over the tab control's frame).
  SetWindowPos(hwnd, HWND_TOP, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
  Guard g(Lock());
  if (SheetOf(sheet)) page->hwnd = hwnd;
  return hwnd;
}

// Shows page `index` (made now if need be) in place of the current one.
bool Activate(HWND sheet, int index, bool focus) {
  HWND old = PageWindow(sheet, Current(sheet));
  HWND page = MakePage(sheet, index);
  if (!page) return false;
  HWND tab;
  {
    Guard g(Lock());
    Sheet* s = SheetOf(sheet);
    if (!s) return false;
    s->cur = index;
    tab = s->tab;
  }
  if (old && old != page) ShowWindow(old, SW_HIDE);
  SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notice(sheet, page, PSN_SETACTIVE);
  ShowWindow(page, SW_SHOW);
  InvalidateRect(sheet, nullptr, TRUE);
  if (focus) {
    if (HWND first = GetNextDlgTabItem(page, nullptr, FALSE))
      SendMessageA(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  }
  return true;
}

// The current page may be left (it answered PSN_KILLACTIVE with 0).
bool KillActive(HWND sheet) { return Notice(sheet, PageWindow(sheet, Current(sheet)), PSN_KILLACTIVE) == 0; }

void Close(HWND sheet, INT_PTR result) {
  {
    Guard g(Lock());
    Sheet* s = SheetOf(sheet);
    if (!s) return;
    s->closed = true;
    s->result = result;
  }
  // A modeless sheet waits hidden for its program to destroy it; the message wakes the
  // program's loop (a modal one's, or the program's own, which looks for closed sheets
  // between messages) even when no input follows.
  ShowWindow(sheet, SW_HIDE);
  PostMessageA(sheet, WM_NULL, 0, 0);
}

// OK (closing) and Apply: false when a page kept the sheet where it is.
bool Apply(HWND sheet, bool closing) {
  if (!KillActive(sheet)) return false;
  std::vector<HWND> pages = MadePages(sheet);
  for (size_t i = 0; i < pages.size(); ++i) {
    LRESULT r = Notice(sheet, pages[i], PSN_APPLY, closing ? TRUE : FALSE);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      if (r == PSNRET_INVALID) {
        int index = -1;
        {
          Guard g(Lock());
          Sheet* s = SheetOf(sheet);
          for (size_t k = 0; s && k < s->pages.size(); ++k) {
            if (s->pages[k]->hwnd == pages[i]) index = static_cast<int>(k);
          }
        }
        if (index >= 0) Activate(sheet, index, true);
      }
      return false;
    }
  }
  HWND apply;
  {
    Guard g(Lock());
    Sheet* s = SheetOf(sheet);
    apply = s ? s->apply : nullptr;
  }
  if (apply) EnableWindow(apply, FALSE);
  return true;
}

void Cancel(HWND sheet) {
  for (HWND page : MadePages(sheet)) Notice(sheet, page, PSN_RESET);
  Close(sheet, 0);
}

void Press(HWND sheet, WPARAM button) {
  if (button == PSBTN_OK) {
    if (Apply(sheet, true)) Close(sheet, 1);
  } else if (button == PSBTN_APPLYNOW) {
    Apply(sheet, false);
  } else if (button == PSBTN_CANCEL) {
    Cancel(sheet);
  }
}

// Tab and Shift+Tab go round the current page's tab stops, then the sheet's buttons
// and its tab control; the other keys work as in the page.
bool DialogKey(HWND sheet, MSG* msg) {
  if (!msg || (msg->hwnd != sheet && !IsChild(sheet, msg->hwnd))) return false;
  HWND page = PageWindow(sheet, Current(sheet));
  if (!page) return IsDialogMessageA(sheet, msg) != FALSE;
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) || (msg->message == WM_CHAR && msg->wParam == '\t')) {
    HWND focus = GetFocus();
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) &
                  (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      return IsDialogMessageA(page, msg) != FALSE;
    }
    if (msg->message == WM_CHAR) return true;
    std::vector<HWND> ring;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c)) ring.push_back(c);
    }
    HWND tab = nullptr;
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c == page || !(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(c) || !IsWindowEnabled(c)) {
        continue;
      }
      if (GetDlgCtrlID(c) == IDC_PS_TABCONTROL) {
        tab = c;
      } else {
        ring.push_back(c);
      }
    }
    if (tab) ring.push_back(tab);
    if (ring.empty()) return true;
    auto it = std::find(ring.begin(), ring.end(), focus);
    bool back = GetKeyState(VK_SHIFT) < 0;
    size_t n = ring.size(), at = it == ring.end() ? (back ? 0 : n - 1) : static_cast<size_t>(it - ring.begin());
    HWND next = ring[back ? (at + n - 1) % n : (at + 1) % n];
    HWND owner = GetParent(next);
    SendMessageA(owner, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return true;
  }
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    HWND focus = GetFocus();
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTALLKEYS)) {
      return IsDialogMessageA(page, msg) != FALSE;
    }
    if (msg->wParam == VK_ESCAPE) {
      Press(sheet, PSBTN_CANCEL);
    } else if (focus && GetParent(focus) == sheet && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
      SendMessageA(focus, BM_CLICK, 0, 0);
    } else {
      Press(sheet, PSBTN_OK);
    }
    return true;
  }
  if (msg->hwnd == page || IsChild(page, msg->hwnd)) return IsDialogMessageA(page, msg) != FALSE;
  return IsDialogMessageA(sheet, msg) != FALSE;
}

INT_PTR Answer(HWND sheet, LRESULT value) {
  SetWindowLongPtrA(sheet, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          Press(hwnd, PSBTN_OK);
          return TRUE;
        case IDCANCEL:
          Press(hwnd, PSBTN_CANCEL);
          return TRUE;
        case IDC_PS_APPLYNOW:
          Press(hwnd, PSBTN_APPLYNOW);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      HWND tab;
      {
        Guard g(Lock());
        Sheet* s = SheetOf(hwnd);
        tab = s ? s->tab : nullptr;
      }
      if (!nm || !tab || nm->hwndFrom != tab) return FALSE;
      if (nm->code == TCN_SELCHANGING) return Answer(hwnd, KillActive(hwnd) ? FALSE : TRUE);
      if (nm->code == TCN_SELCHANGE) {
        Activate(hwnd, static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)), false);
        return TRUE;
      }
      return FALSE;
    }
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      {
        Guard g(Lock());
        Sheet* s = SheetOf(hwnd);
        if (!s) return Answer(hwnd, FALSE);
        // A handle of one of the sheet's pages wins over the index.
        for (size_t k = 0; lParam && k < s->pages.size(); ++k) {
          if (reinterpret_cast<LPARAM>(s->pages[k].get()) == lParam) index = static_cast<int>(k);
        }
        if (index < 0 || index >= static_cast<int>(s->pages.size())) return Answer(hwnd, FALSE);
        if (index == s->cur) return Answer(hwnd, TRUE);
      }
      if (!KillActive(hwnd)) return Answer(hwnd, FALSE);
      return Answer(hwnd, Activate(hwnd, index, false) ? TRUE : FALSE);
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      HWND apply;
      {
        Guard g(Lock());
        Sheet* s = SheetOf(hwnd);
        apply = s ? s->apply : nullptr;
      }
      if (apply) EnableWindow(apply, message == PSM_CHANGED);
      return Answer(hwnd, 0);
    }
    case PSM_GETTABCONTROL: {
      Guard g(Lock());
      Sheet* s = SheetOf(hwnd);
      return Answer(hwnd, s ? reinterpret_cast<LRESULT>(s->tab) : 0);
    }
    case PSM_GETCURRENTPAGEHWND: {
      Guard g(Lock());
      Sheet* s = SheetOf(hwnd);
      HWND page = s && !s->closed && s->cur >= 0 ? s->pages[static_cast<size_t>(s->cur)]->hwnd : nullptr;
      return Answer(hwnd, reinterpret_cast<LRESULT>(page));
    }
    case PSM_INDEXTOPAGE: {
      Guard g(Lock());
      Sheet* s = SheetOf(hwnd);
      bool ok = s && wParam < s->pages.size();
      return Answer(hwnd, ok ? reinterpret_cast<LRESULT>(s->pages[wParam].get()) : 0);
    }
    case PSM_ISDIALOGMESSAGE:
      return Answer(hwnd, DialogKey(hwnd, reinterpret_cast<MSG*>(lParam)) ? TRUE : FALSE);
    case PSM_PRESSBUTTON:
      Press(hwnd, wParam);
      return Answer(hwnd, 0);
    case PSM_APPLY:
      return Answer(hwnd, Apply(hwnd, false) ? TRUE : FALSE);
    case PSM_SETTITLEA:
      SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
      return Answer(hwnd, 0);
    case WM_NCDESTROY: {
      Guard g(Lock());
      Sheets().erase(hwnd);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

HWND MakeButton(HWND sheet, LPCSTR text, WORD id, DWORD style, RECT r) {
  return CreateWindowExA(0, WC_BUTTON, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, sheet, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                         nullptr, nullptr);
}

// The window of a sheet whose pages are the largest of its pages' templates (cx x cy units
// of the first page's font).
UiDialogTemplate SheetFrame(const UiDialogTemplate& first, short cx, short cy, const char* caption) {
  return UiDialogTemplate{0,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                          WS_EX_CONTEXTHELP,
                          0,
                          0,
                          cx,
                          cy,
                          caption,
                          first.fontFace,
                          first.pointSize,
                          nullptr,
                          0};
}

// Where a sheet's parts go in its client area, at the base units: the tab control with the
// tabs of the titles, the pages (cx x cy units) in its display area, the buttons' row below.
struct SheetLayout {
  RECT tab;
  int margin, buttonW, buttonH, gap;
  SIZE client;
};
SheetLayout LayOutSheet(short cx, short cy, int bx, int by, const std::vector<std::string>& titles) {
  SheetLayout l{};
  l.margin = 7 * bx / 4;
  l.buttonW = 50 * bx / 4;
  l.buttonH = 14 * by / 8;
  l.gap = 4 * bx / 4;
  l.tab = TabWindowAround(RECT{0, 0, cx * bx / 4, cy * by / 8}, titles);
  OffsetRect(&l.tab, l.margin - l.tab.left, l.margin - l.tab.top);
  l.client = SIZE{l.tab.right + l.margin, l.tab.bottom + l.margin + l.buttonH + l.margin};
  return l;
}

// The largest size of the pages' templates.
std::pair<short, short> LargestPage(const std::vector<const UiDialogTemplate*>& pages) {
  short cx = 0, cy = 0;
  for (const UiDialogTemplate* p : pages) {
    cx = std::max(cx, p->cx);
    cy = std::max(cy, p->cy);
  }
  return {cx, cy};
}

// The sheet window with its tab control and buttons, hidden; null when it cannot be made.
HWND MakeSheet(const PROPSHEETHEADERA& header, std::vector<std::unique_ptr<PropSheetPage>> pages) {
  if (pages.empty()) return nullptr;
  // The pages' font and largest size give the sheet's.
  const UiDialogTemplate& first = pages.front()->dialog;
  std::vector<const UiDialogTemplate*> templates;
  std::vector<std::string> titles;
  for (auto& p : pages) {
    templates.push_back(&p->dialog);
    titles.push_back(p->title);
  }
  const auto [cx, cy] = LargestPage(templates);
  int bx, by;
  UiDialogBaseUnits(first.fontFace, first.pointSize, &bx, &by);
  std::string caption = header.pszCaption && !IS_INTRESOURCE(header.pszCaption) ? header.pszCaption : "";
  const UiDialogTemplate frame = SheetFrame(first, cx, cy, caption.c_str());
  HWND sheet = CreateDialogIndirectParamA(header.hInstance, &frame, header.hwndParent, &SheetProc, 0);
  if (!sheet) return nullptr;
  // Pixel layout: the pages inside the tab control's display area, the buttons below.
  const SheetLayout layout = LayOutSheet(cx, cy, bx, by, titles);
  auto sheetData = std::make_unique<Sheet>();
  sheetData->tab =
      CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0, 0, sheet,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_PS_TABCONTROL)), nullptr, nullptr);
  // The tabs show the pages' captions (or the titles the pages were given); the rows they
  // take set the room above the pages.
  for (size_t i = 0; i < pages.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = pages[i]->title.data();
    SendMessageA(sheetData->tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  const RECT& tabRect = layout.tab;
  SetWindowPos(sheetData->tab, nullptr, tabRect.left, tabRect.top, tabRect.right - tabRect.left,
               tabRect.bottom - tabRect.top, SWP_NOZORDER);
  RECT display = RECT{0, 0, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top};
  SendMessageA(sheetData->tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  OffsetRect(&display, tabRect.left, tabRect.top);
  sheetData->pageRect = display;
  const int buttonsTop = tabRect.bottom + layout.margin, bw = layout.buttonW, gap = layout.gap;
  bool applyButton = !(header.dwFlags & PSH_NOAPPLYNOW);
  // Right-aligned OK, Cancel and Apply, made in that order (their Tab order).
  int count = applyButton ? 3 : 2, left = layout.client.cx - layout.margin - count * bw - (count - 1) * gap;
  auto slot = [&](int k) {
    return RECT{left + k * (bw + gap), buttonsTop, left + k * (bw + gap) + bw, buttonsTop + layout.buttonH};
  };
  MakeButton(sheet, "OK", IDOK, BS_DEFPUSHBUTTON, slot(0));
  MakeButton(sheet, "キャンセル", IDCANCEL, BS_PUSHBUTTON, slot(1));
  if (applyButton) {
    sheetData->apply = MakeButton(sheet, "適用", IDC_PS_APPLYNOW, BS_PUSHBUTTON, slot(2));
    EnableWindow(sheetData->apply, FALSE);
  }
  RECT outer{0, 0, layout.client.cx, layout.client.cy};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(sheet, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(sheet, GWL_EXSTYLE)));
  // Made as large as its pages, then grown by the tabs and the buttons: whole on the work
  // area again, so that its buttons stay in reach.
  RECT was{};
  GetWindowRect(sheet, &was);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  const POINT at = OnWorkArea(was.left, was.top, w, h);
  SetWindowPos(sheet, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  sheetData->pages = std::move(pages);
  {
    Guard g(Lock());
    Sheets()[sheet] = std::move(sheetData);
  }
  return sheet;
}

}  // namespace

}  // namespace ui

HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* psp) {
  if (!psp) return nullptr;
  const UiDialogTemplate* dialog =
      (psp->dwFlags & PSP_DLGINDIRECT) ? psp->pResource : UiFindDialogTemplate(psp->hInstance, psp->pszTemplate);
  if (!dialog) return nullptr;
  auto page = std::make_unique<PropSheetPage>();
  page->psp = *psp;
  page->dialog = *dialog;
  // A page is a child of the sheet, shown when its tab is chosen.
  page->dialog.style = (dialog->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                                          WS_VISIBLE | WS_DISABLED)) |
                       WS_CHILD | DS_CONTROL;
  page->dialog.exStyle = dialog->exStyle | WS_EX_CONTROLPARENT;
  page->dialog.x = page->dialog.y = 0;
  bool ownTitle = (psp->dwFlags & PSP_USETITLE) && psp->pszTitle && !IS_INTRESOURCE(psp->pszTitle);
  page->title = ownTitle ? psp->pszTitle : (dialog->caption ? dialog->caption : "");
  return page.release();
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  delete page;
  return page ? TRUE : FALSE;
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header) {
  if (!header) return -1;
  std::vector<std::unique_ptr<PropSheetPage>> pages;
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE page = (header->dwFlags & PSH_PROPSHEETPAGE)
                              ? CreatePropertySheetPageA(header->ppsp ? &header->ppsp[i] : nullptr)
                              : (header->phpage ? header->phpage[i] : nullptr);
    if (page) pages.emplace_back(page);
  }
  if (pages.size() != header->nPages) return -1;
  UINT start = header->nStartPage < header->nPages ? header->nStartPage : 0;
  HWND sheet = ui::MakeSheet(*header, std::move(pages));
  if (!sheet) return -1;
  bool modal = !(header->dwFlags & PSH_MODELESS);
  {
    ui::Guard g(ui::Lock());
    ui::SheetOf(sheet)->modal = modal;
  }
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
  // Modal: the owner and the thread's other windows wait disabled while the sheet runs,
  // from its first page on.
  HWND owner = modal && header->hwndParent ? GetAncestor(header->hwndParent, GA_ROOT) : nullptr;
  if (modal) ui::HoldWindowsUnder(sheet, owner);
  if (!ui::Activate(sheet, static_cast<int>(start), true)) {
    ui::ReleaseWindowsUnder(sheet);
    DestroyWindow(sheet);
    return -1;
  }
  if (!modal) {
    ShowWindow(sheet, SW_SHOW);
    return reinterpret_cast<INT_PTR>(sheet);
  }
  ShowWindow(sheet, SW_SHOW);
  SetActiveWindow(sheet);
  INT_PTR result = 0;
  for (;;) {
    {
      ui::Guard g(ui::Lock());
      ui::Sheet* s = ui::SheetOf(sheet);
      if (!s || s->closed) {
        result = s ? s->result : 0;
        break;
      }
    }
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  ui::ReleaseWindowsUnder(sheet);
  if (IsWindow(sheet)) DestroyWindow(sheet);
  if (owner) SetActiveWindow(owner);
  return result;
}

SIZE UiPropertySheetSize(const UiDialogTemplate* const* pages, std::size_t count) {
  if (!pages || count == 0) return SIZE{0, 0};
  const std::vector<const UiDialogTemplate*> templates(pages, pages + count);
  std::vector<std::string> titles;
  for (const UiDialogTemplate* p : templates) titles.push_back(p->caption ? p->caption : "");
  const auto [cx, cy] = ui::LargestPage(templates);
  int bx, by;
  UiDialogBaseUnits(pages[0]->fontFace, pages[0]->pointSize, &bx, &by);
  const ui::SheetLayout layout = ui::LayOutSheet(cx, cy, bx, by, titles);
  const ui::DialogFrame frame = ui::FrameOfDialog(ui::SheetFrame(*pages[0], cx, cy, ""), bx, by);
  RECT outer{0, 0, layout.client.cx, layout.client.cy};
  AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}
