/*
 * Holds a dialog page's controls as a list of rows and keeps them consistent through closures run
 * in the order they were added. Rows and rules are normally given first. Attach then checks each
 * row against the real window, binds it and adds its control to the page, which is where
 * IsValueCommand later looks commands up. Rules find their rows by id at every run, so an id
 * without a usable row makes a rule skip its work. Since Update runs rules in sequence, a later
 * one sees what earlier ones wrote and has the last word on a control both touch.
 */
#include "editor/pages/page_engine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "editor/pages/page_helpers.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// One handler for the whole program, shared by the reporting and the installing function. Being a
// local static, it is constructed at the first call, whatever the order in which other globals are
// initialised.
PageBindingFaultHandler& BindingFaultHandler() {
  static PageBindingFaultHandler handler;
  return handler;
}

void ReportBindingFault(const char* format, ...) QM_PRINTF(1, 2);
// Formats into a fixed buffer, so a text longer than 255 bytes is cut. The log is written before
// the handler is asked, so the fault is on record even when the abort below follows.
void ReportBindingFault(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s" so that a percent sign in it is not read as a format
  // again.
  WriteReportEC("%s", text);
  if (const PageBindingFaultHandler& handler = BindingFaultHandler()) {
    handler(text);
    return;
  }
  std::fprintf(stderr, "page binding fault (CP932): %s\n", text);
  std::abort();
}

// The loop stops at the first difference or at the end of either name. The last comparison is true
// only when both ended together, so "Edit" does not match a longer name that begins with it.
bool IsClass(HWND window, const char* name) {
  // Zeroed so that a null window, for which GetClassNameA writes no name, compares as an empty
  // class and matches none of the names asked for. CheckRow relies on this for a missing up-down
  // control.
  char found[32] = {};
  GetClassNameA(window, found, sizeof found);
  // Window class names are compared without regard to case.
  size_t i = 0;
  for (; found[i] && name[i]; ++i) {
    // The casts matter for bytes from 0x80 up: as a negative char they would be outside what
    // tolower accepts.
    if (std::tolower(static_cast<unsigned char>(found[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return found[i] == name[i];
}

// Whether a button's style makes it a check box, or a push button.
bool IsButtonOfType(HWND window, bool check) {
  if (!IsClass(window, WC_BUTTON)) return false;
  // The type is a number in the low bits of the style, not a set of flags, so it is masked out and
  // compared whole. Radio buttons, group boxes and owner-drawn buttons are neither type and are
  // refused for both.
  const DWORD type = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & BS_TYPEMASK;
  if (check) return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

// The old handler is handed back so that a caller can put it back later. Installing an empty
// function restores the fatal default.
PageBindingFaultHandler SetPageBindingFaultHandler(PageBindingFaultHandler handler) {
  PageBindingFaultHandler previous = std::move(BindingFaultHandler());
  BindingFaultHandler() = std::move(handler);
  return previous;
}

sRowRange RowRangeOf(const cParamInfo& info) {
  sRowRange range;
  range.bExists = !info.m_strLabel.IsEmpty();
  range.nMin = info.m_sMin;
  range.nMax = info.m_sMax;
  // Points into the descriptor's own string without copying it, so the descriptor must outlive
  // every use of the range. Null makes RangeFrom leave the label's present text.
  range.lpLabel = range.bExists ? info.m_strLabel.c_str() : nullptr;
  range.bHasDefault = range.bExists;
  range.nDefault = info.m_sDefault;
  return range;
}

cPageEngine::cPageEngine() = default;
cPageEngine::~cPageEngine() = default;

// The row owns the control through a unique_ptr, so the plain pointers to it, here and inside the
// attach closure, stay valid when m_Rows grows and moves its rows. For a control of the page's
// own, owned is null and only ctrl is set.
void cPageEngine::Add(WORD id, std::unique_ptr<cCtrl> owned, cCtrl* ctrl, std::function<void(cDlg*)> attach,
                      iPageCombo* combo, iPageEdit* edit, eRowKind kind, WORD spin) {
  sRow row;
  row.id = id;
  row.kind = kind;
  row.spin = spin;
  row.owned = std::move(owned);
  row.ctrl = ctrl;
  row.attach = std::move(attach);
  row.combo = combo;
  row.edit = edit;
  m_Rows.push_back(std::move(row));
}

// The field is bound now, the window only when Attach runs the closure. The row has neither a
// combo nor an edit interface, so EditOf gives null for it and rules such as RangeFrom pass it
// over.
cCtrlEdit& cPageEngine::Text(WORD id, cStr* text, int length, int doubleByte) {
  auto row = std::make_unique<cCtrlEditItem>();
  row->bind.Set(id, text, length, doubleByte);
  // Taken before the row is moved into Add, since the unique_ptr is empty afterwards.
  cCtrlEditItem* edit = row.get();
  Add(
      id, std::move(row), edit, [edit](cDlg* page) { edit->Attach(page, &edit->bind); }, nullptr, nullptr,
      eRowKind::Edit);
  return *edit;
}

cCtrlButton& cPageEngine::Button(WORD id) {
  auto row = std::make_unique<cCtrlButtonItem>();
  row->bind.Set(id);
  cCtrlButtonItem* button = row.get();
  Add(
      id, std::move(row), button, [button](cDlg* page) { button->Attach(page, &button->bind); }, nullptr, nullptr,
      eRowKind::Button);
  return *button;
}

cCtrl& cPageEngine::Label(WORD id) {
  auto row = std::make_unique<cCtrlStaticItem>();
  row->bind.Set(id);
  cCtrlStaticItem* label = row.get();
  Add(
      id, std::move(row), label, [label](cDlg* page) { label->Attach(page, &label->bind); }, nullptr, nullptr,
      eRowKind::Static);
  return *label;
}

// The engine does not own this control, so the page must keep it alive as long as the engine and
// the dialog use it. Its class is not checked, but its id must still exist and be bound only once.
void cPageEngine::Custom(WORD id, cCtrl& ctrl, std::function<void(cDlg* page)> attach) {
  Add(id, nullptr, &ctrl, std::move(attach), nullptr, nullptr, eRowKind::Any);
}

// Recorded as a static row, so CheckRow refuses it on a control of another class.
cCtrlCanvas& cPageEngine::Canvas(WORD id, int width, int height) {
  auto row = std::make_unique<cCtrlCanvasItem>();
  row->bind.Set(id, width, height);
  cCtrlCanvasItem* canvas = row.get();
  Add(
      id, std::move(row), canvas, [canvas](cDlg* page) { canvas->Attach(page, &canvas->bind); }, nullptr, nullptr,
      eRowKind::Static);
  return *canvas;
}

// Appends the row's ids to bound before looking at the windows, so an id stays taken even if its
// row is then refused for its kind, and a later row on that id is reported as a second binding.
bool cPageEngine::CheckRow(const sRow& row, std::vector<WORD>& bound) const {
  // Indexed by the value of eRowKind, so the order must follow the enumeration: Combo is 3 and
  // picks the fourth name.
  static constexpr const char* kKindNames[] = {"コントロール", "エディット",   "チェックボックス", "コンボボックス",
                                               "ボタン",       "スタティック", "トラックバー"};
  const unsigned page = m_lpPage->m_nResId;
  bool ok = true;
  // Both ids are looked at before returning, so a row whose control and up-down control are both
  // taken reports both. A spin of 0 means the row has none.
  for (WORD id : {row.id, row.spin}) {
    if (!id) continue;
    if (std::find(bound.begin(), bound.end(), id) != bound.end()) {
      ReportBindingFault("ダイアログ %u のID 【%u】 が二度バインドされています！", page, id);
      ok = false;
    }
    bound.push_back(id);
  }
  if (!ok) return false;
  const HWND window = ItemWindow(row.id);
  if (!window) {
    ReportBindingFault("ダイアログ %u に行のID 【%u】 のコントロールがありません！", page, row.id);
    return false;
  }
  bool fits = true;
  switch (row.kind) {
    case eRowKind::Any:
      break;
    case eRowKind::Edit:
      fits = IsClass(window, WC_EDIT);
      break;
    case eRowKind::Check:
      fits = IsButtonOfType(window, true);
      break;
    case eRowKind::Combo:
      fits = IsClass(window, WC_COMBOBOX);
      break;
    case eRowKind::Button:
      fits = IsButtonOfType(window, false);
      break;
    case eRowKind::Static:
      fits = IsClass(window, WC_STATIC);
      break;
    case eRowKind::Trackbar:
      fits = IsClass(window, TRACKBAR_CLASS);
      break;
  }
  if (!fits) {
    ReportBindingFault("ダイアログ %u のID 【%u】 は%sではありません！", page, row.id,
                       kKindNames[static_cast<int>(row.kind)]);
    return false;
  }
  // An up-down control the dialog lacks gives a null window here, which fails the class test and
  // is reported with the same message.
  if (row.spin && !IsClass(ItemWindow(row.spin), UPDOWN_CLASS)) {
    ReportBindingFault("ダイアログ %u のID 【%u】 はアップダウンコントロールではありません！", page, row.spin);
    return false;
  }
  return true;
}

// Looks through all rows, including those CheckRow refused, so a rule on a refused row adds no
// second report. Without needRow, a bare control of the dialog is enough.
void cPageEngine::CheckRuleId(WORD id, bool needRow) const {
  for (const sRow& row : m_Rows) {
    if (row.id == id) return;
  }
  if (needRow) {
    ReportBindingFault("ダイアログ %u の規則が指すID 【%u】 に行がありません！", m_lpPage->m_nResId, id);
  } else if (!ItemWindow(id)) {
    ReportBindingFault("ダイアログ %u の規則が指すID 【%u】 に行もコントロールもありません！", m_lpPage->m_nResId, id);
  }
}

// The id is kept even when it is checked at once, so that a later Attach checks it again.
void cPageEngine::NoteRuleId(WORD id, bool needRow) {
  m_RuleIds.push_back(sRuleId{id, needRow});
  if (m_lpPage && m_lpPage->m_hWnd) CheckRuleId(id, needRow);
}

void cPageEngine::Attach(cDlg* page) {
  // Set before the loop, because CheckRow reads the page's id and finds its windows through this
  // member. A null page only detaches the engine.
  m_lpPage = page;
  if (!page) return;
  // Without a window there is nothing to compare with, so the rows are attached unchecked and the
  // rule ids are not looked at.
  const bool checked = page->m_hWnd != nullptr;
  std::vector<WORD> bound;
  for (sRow& row : m_Rows) {
    // A refused row stays unattached and out of the dialog's controls: it shows and
    // stores nothing (a row without a control would store an empty value), and no
    // control is subclassed twice.
    if (checked && !CheckRow(row, bound)) continue;
    if (row.attach) row.attach(page);
    page->m_Ctrls.push_back(row.ctrl);
  }
  if (!checked) return;
  for (const sRuleId& rule : m_RuleIds) CheckRuleId(rule.id, rule.needRow);
}

// The first row of an id wins. The pointer is good only until another row is added, since m_Rows
// may then move its contents; the rules therefore look their rows up at each run.
cPageEngine::sRow* cPageEngine::RowOf(WORD id) {
  for (sRow& row : m_Rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

cCtrl* cPageEngine::Find(WORD id) {
  sRow* row = RowOf(id);
  return row ? row->ctrl : nullptr;
}

iPageCombo* cPageEngine::ComboOf(WORD id) {
  sRow* row = RowOf(id);
  return row ? row->combo : nullptr;
}

iPageEdit* cPageEngine::EditOf(WORD id) {
  sRow* row = RowOf(id);
  return row ? row->edit : nullptr;
}

// An unknown id, a control without a window and a row of some other kind all give 0, which a
// caller cannot tell from a real 0. A check box gives its raw state, so a three-state box can also
// give 2.
double cPageEngine::ValueOf(WORD id) {
  sRow* row = RowOf(id);
  if (!row) return 0;
  if (row->combo) return static_cast<double>(row->combo->Value());
  if (row->edit) return row->edit->Value();
  if (row->ctrl && row->ctrl->m_nKind == CTRL_CHECK && row->ctrl->m_hWnd) {
    return static_cast<double>(SendMessageA(row->ctrl->m_hWnd, BM_GETCHECK, 0, 0));
  }
  if (row->ctrl && row->ctrl->m_nKind == CTRL_SLIDER && row->ctrl->m_hWnd) {
    return static_cast<double>(SendMessageA(row->ctrl->m_hWnd, TBM_GETPOS, 0, 0));
  }
  return 0;
}

double cPageEngine::StoredOf(WORD id) {
  sRow* row = RowOf(id);
  if (row && row->combo) return static_cast<double>(row->combo->Stored());
  if (row && row->edit) return row->edit->Stored();
  return ValueOf(id);
}

bool cPageEngine::Checked(WORD id) {
  cCtrl* ctrl = Find(id);
  // Only the fully checked state counts; the indeterminate state of a three-state box is taken as
  // unchecked.
  return ctrl && ctrl->m_hWnd && SendMessageA(ctrl->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void cPageEngine::SetChecked(WORD id, int state) {
  if (cCtrl* ctrl = Find(id)) SetCheck(*ctrl, state);
}

HWND cPageEngine::ItemWindow(WORD id) const {
  return m_lpPage && m_lpPage->m_hWnd ? GetDlgItem(m_lpPage->m_hWnd, id) : nullptr;
}

// A row goes through its control's own Enable, and only an id without a row reaches the window
// directly. A row that was refused has no window and is left alone, even if the dialog has a
// control of that id.
void cPageEngine::Enable(WORD id, bool enable) {
  cCtrl* ctrl = Find(id);
  if (ctrl && ctrl->m_hWnd) {
    ctrl->Enable(enable ? 1 : 0);
  } else if (!ctrl) {
    if (HWND item = ItemWindow(id)) EnableWindow(item, enable ? TRUE : FALSE);
  }
}

void cPageEngine::Enable(std::initializer_list<WORD> ids, bool enable) {
  for (WORD id : ids) Enable(id, enable);
}

bool cPageEngine::IsEnabled(WORD id) {
  cCtrl* ctrl = Find(id);
  if (!ctrl) return IsWindowEnabled(ItemWindow(id)) != FALSE;
  return ctrl->m_hWnd && ctrl->IsEnabled();
}

void cPageEngine::SetText(WORD id, const char* text) {
  cCtrl* ctrl = Find(id);
  HWND window = ctrl ? ctrl->m_hWnd : ItemWindow(id);
  if (window) SetWindowTextA(window, text);
}

void cPageEngine::Show(WORD id, bool show) {
  cCtrl* ctrl = Find(id);
  HWND window = ctrl ? ctrl->m_hWnd : ItemWindow(id);
  if (window) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void cPageEngine::EnableWhenChecked(WORD check, std::vector<WORD> ids, bool whenUnchecked) {
  NoteRuleId(check, true);
  for (WORD id : ids) NoteRuleId(id, false);
  m_Rules.push_back([this, check, ids = std::move(ids), whenUnchecked] {
    // The comparison flips the state when whenUnchecked is set: checked gives off and unchecked
    // gives on; otherwise the state is taken as it is.
    const bool on = Checked(check) != whenUnchecked;
    for (WORD id : ids) Enable(id, on);
  });
}

void cPageEngine::ByItem(WORD combo, std::vector<sEnableCase> cases, void (cPageEngine::*apply)(WORD id, bool on)) {
  NoteRuleId(combo, true);
  for (const sEnableCase& c : cases) {
    for (WORD id : c.ids) NoteRuleId(id, false);
  }
  m_Rules.push_back([this, combo, cases = std::move(cases), apply] {
    iPageCombo* source = ComboOf(combo);
    if (!source) return;
    const long long value = source->Value();
    // Gathered over all cases before anything is applied, because one id may stand in several.
    // With case 0 listing 10 and 11 and case 1 listing 11 and 12, value 1 turns 10 off and 11 and
    // 12 on; applying case by case could let a case that does not match undo one that does. A
    // value without a case turns all of them off.
    std::vector<WORD> governed, on;
    for (const sEnableCase& c : cases) {
      governed.insert(governed.end(), c.ids.begin(), c.ids.end());
      if (c.nValue == value) on.insert(on.end(), c.ids.begin(), c.ids.end());
    }
    for (WORD id : governed) (this->*apply)(id, std::find(on.begin(), on.end(), id) != on.end());
  });
}

void cPageEngine::EnableByItem(WORD combo, std::vector<sEnableCase> cases) {
  // The cast picks the single-id overload of Enable, since the name alone is ambiguous.
  ByItem(combo, std::move(cases), static_cast<void (cPageEngine::*)(WORD, bool)>(&cPageEngine::Enable));
}

void cPageEngine::ShowByItem(WORD combo, std::vector<sEnableCase> cases) {
  ByItem(combo, std::move(cases), &cPageEngine::Show);
}

void cPageEngine::DisableAndForce(WORD id, std::function<bool()> when, double value) {
  NoteRuleId(id, true);
  m_Rules.push_back([this, id, when = std::move(when), value] {
    sRow* row = RowOf(id);
    if (!row || !row->ctrl) return;
    // Only the enabled state is given back when the condition ends; the value shown before the
    // forcing is not remembered, so the forced one stays until something changes it.
    if (!when()) {
      Enable(id, true);
      return;
    }
    Enable(id, false);
    if (row->combo) {
      // A combo box takes whole numbers, so a fraction is dropped: 2.7 chooses 2.
      row->combo->Choose(static_cast<long long>(value));
    } else if (row->edit) {
      row->edit->SetShown(value);
    } else if (row->ctrl->m_nKind == CTRL_CHECK) {
      SetChecked(id, static_cast<int>(value));
    }
  });
}

void cPageEngine::ShowComputed(WORD id, std::function<double()> value) {
  NoteRuleId(id, true);
  m_Rules.push_back([this, id, value = std::move(value)] {
    iPageEdit* edit = EditOf(id);
    if (!edit) return;
    Enable(id, false);
    // Computed at every Update, so a rule that changes one of the values it reads has to be added
    // before this one.
    edit->SetShown(value());
  });
}

void cPageEngine::TextFrom(WORD id, std::function<std::string()> text) {
  NoteRuleId(id, false);
  // The temporary string lives until the end of the whole call, so the pointer stays valid while
  // SetText uses it.
  m_Rules.push_back([this, id, text = std::move(text)] { SetText(id, text().c_str()); });
}

void cPageEngine::Preview(WORD canvas, std::vector<WORD> sources, std::function<void(cBitmapDC& back)> draw) {
  NoteRuleId(canvas, true);
  for (WORD id : sources) NoteRuleId(id, true);
  // The values drawn last: empty until the first drawing.
  auto drawn = std::make_shared<std::vector<double>>();
  m_Rules.push_back([this, canvas, sources = std::move(sources), draw = std::move(draw), drawn] {
    sRow* row = RowOf(canvas);
    // The kind test is what makes the downcast below valid. Leaving here before the values are
    // remembered means the first drawing still happens once the canvas has its window.
    if (!row || !row->ctrl || row->ctrl->m_nKind != CTRL_CANVAS || !row->ctrl->m_hWnd) return;
    std::vector<double> now;
    for (WORD id : sources) now.push_back(ValueOf(id));
    // An empty list means not drawn yet. With no sources given it stays empty, and the picture is
    // drawn at every Update.
    if (!drawn->empty() && now == *drawn) return;
    *drawn = std::move(now);
    DrawPreview(static_cast<cCtrlCanvas&>(*row->ctrl), draw);
  });
}

void cPageEngine::RefuseOk(std::function<bool()> refuse, std::string message) {
  m_Refusals.push_back(sRefusal{std::move(refuse), std::move(message)});
}

bool cPageEngine::OkAllowed() {
  for (const sRefusal& r : m_Refusals) {
    // The conditions are asked in the order given and the search stops at the first that holds, so
    // one press of OK brings up at most one box.
    if (!r.refuse()) continue;
    ErrorBoxOwnerf(m_lpPage ? m_lpPage->m_hWnd : nullptr, "%s", r.message.c_str());
    return false;
  }
  return true;
}

// The rule and the forget closure share the remembered choice through a pointer, with LLONG_MIN
// standing for none seen yet. Labels pair with edits by position; a 0 or a shorter list leaves an
// edit without a label.
void cPageEngine::RangeFrom(WORD source, std::vector<WORD> edits, std::vector<WORD> labels, Descriptor describe,
                            bool reapply) {
  NoteRuleId(source, true);
  for (WORD id : edits) NoteRuleId(id, true);
  for (WORD id : labels) {
    if (id) NoteRuleId(id, false);
  }
  // The choice seen last, so that a value is given only when the choice really changes.
  auto previous = std::make_shared<long long>(LLONG_MIN);
  // The ranges of a choice. An edit without one keeps its range, widened to the value its
  // field holds, so that the disabled edit shows that value as it is.
  auto range = [this, edits, describe](long long value) {
    for (size_t k = 0; k < edits.size(); ++k) {
      iPageEdit* edit = EditOf(edits[k]);
      if (!edit) continue;
      const sRowRange r = describe(value, static_cast<int>(k));
      if (r.bExists && r.nMin <= r.nMax) {
        edit->SetRange(r.nMin, r.nMax);
      } else {
        // With a range of 0 to 100 and 150 in the field, the range becomes 0 to 150; otherwise
        // showing the record would cut the value to 100.
        edit->SetRange(std::min(edit->Min(), edit->Stored()), std::max(edit->Max(), edit->Stored()));
      }
    }
  };
  m_Forgets.push_back([this, source, previous, range] {
    *previous = LLONG_MIN;
    // Reads the field and not the combo box, which may still show the previous record's choice at
    // this point.
    range(static_cast<long long>(StoredOf(source)));
  });
  m_Rules.push_back([this, source, edits = std::move(edits), labels = std::move(labels), describe = std::move(describe),
                     reapply, previous] {
    const long long value = static_cast<long long>(ValueOf(source));
    // The first run after attaching or after AnotherRecord is not a change. Going from 2 to 5
    // gives the defaults of 5, while meeting 5 first leaves the record's values in place.
    const bool changed = *previous != LLONG_MIN && *previous != value;
    *previous = value;
    for (size_t k = 0; k < edits.size(); ++k) {
      iPageEdit* edit = EditOf(edits[k]);
      if (!edit) continue;
      const sRowRange r = describe(value, static_cast<int>(k));
      if (k < labels.size() && labels[k] && r.lpLabel) SetText(labels[k], r.lpLabel);
      // A parameter that does not exist, or an empty range: nothing can be entered, and
      // the stored value stays (never a minimum above the maximum), unless the descriptor
      // gives it a value for a changed choice.
      if (!r.bExists || r.nMin > r.nMax) {
        Enable(edits[k], false);
        if (changed && r.bHasDefault) {
          // SetShown brings a value into the range, so the range is first widened to take the
          // default in: with 1 to 100 and a default of 0 it becomes 0 to 100, and 0 is shown
          // instead of 1.
          edit->SetRange(std::min(edit->Min(), r.nDefault), std::max(edit->Max(), r.nDefault));
          edit->SetShown(r.nDefault);
        }
        continue;
      }
      // The range has to be set before SetShown or Reapply, as both bring the value into the range
      // in force. An edit showing 80 under a new range of 0 to 50 ends at 50 through Reapply.
      edit->SetRange(r.nMin, r.nMax);
      Enable(edits[k], true);
      if (changed && r.bHasDefault) {
        edit->SetShown(r.nDefault);
      } else if (reapply) {
        edit->Reapply();
      }
    }
  });
}

void cPageEngine::RefillFrom(WORD source, WORD target, std::function<sRowItems(long long value)> items) {
  NoteRuleId(source, true);
  NoteRuleId(target, true);
  m_Rules.push_back([this, source, target, items = std::move(items)] {
    iPageCombo* combo = ComboOf(target);
    if (!combo) return;
    const sRowItems now = items(static_cast<long long>(ValueOf(source)));
    if (now.bKeep) return;
    // Set before the new items, so that SetItems already works with the new first value, and only
    // when it differs.
    if (combo->FirstValue() != now.nFirst) combo->SetFirstValue(now.nFirst);
    // A vector takes precedence when both sources are given.
    if (now.lpItems) {
      combo->SetItems(now.lpItems);
    } else {
      combo->SetItems(now.lpTable);
    }
  });
}

// The engine knows no ids for such a step, so neither Attach nor NoteRuleId can check what it
// touches.
void cPageEngine::Step(std::function<void()> step) { m_Rules.push_back(std::move(step)); }

void cPageEngine::OnChange(WORD id, std::function<void()> fn, bool alone) {
  NoteRuleId(id, false);
  m_Hooks.push_back(sHook{id, false, alone, std::move(fn)});
}

void cPageEngine::OnButton(WORD id, std::function<void()> fn) {
  NoteRuleId(id, false);
  m_Hooks.push_back(sHook{id, true, true, std::move(fn)});
}

// Adds the rows of both buttons itself, so a page that also added them with Button would bind each
// id twice.
void cPageEngine::StepButtons(WORD previous, WORD next, std::function<void(int step)> step) {
  Button(previous);
  Button(next);
  OnButton(previous, [step] { step(-1); });
  OnButton(next, [step] { step(1); });
}

void cPageEngine::Update() {
  // Walks the live list, so a rule must not add further rules while it runs: growth of the vector
  // would invalidate the iteration.
  for (const auto& rule : m_Rules) rule();
}

void cPageEngine::AnotherRecord() {
  for (const auto& forget : m_Forgets) forget();
}

// Every hook that matches runs, not just the first, and a single one standing alone is enough to
// return true. A null page still lets button hooks run but no change hooks.
bool cPageEngine::RunHooks(cDlg* page, WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  bool alone = false;
  // Iterates over a copy, so a hook may add hooks while it runs; those take part from the next
  // command on.
  for (const sHook& hook : std::vector<sHook>(m_Hooks)) {
    if (hook.id != id) continue;
    // A button hook needs the click itself, so its focus and other notices are passed over. For a
    // change hook the page decides whether the notice counts.
    if (hook.button ? code != BN_CLICKED : !(page && page->IsCtrlCommand(wParam))) continue;
    hook.fn();
    alone = alone || hook.alone;
  }
  return alone;
}

namespace {

// Whether the command comes from a control of the page whose kind takes its code:
// takes(kind, code) answers for one control.
template <class Takes>
bool IsCommandOfPage(const cDlg& page, WPARAM wParam, Takes takes) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  for (const cCtrl* c : page.m_Ctrls) {
    // The search goes on past a control of the same id whose kind does not take the code. Only
    // controls that Attach or the page put into m_Ctrls are seen, so a refused row never counts.
    if (c->m_nId == id && takes(c->m_nKind, code)) return true;
  }
  return false;
}

}  // namespace

bool IsValueCommand(const cDlg& page, WPARAM wParam) {
  // The kind has to be tested with the code, since notification numbers are only meaningful for
  // one class of control.
  return IsCommandOfPage(page, wParam, [](int kind, WORD code) {
    switch (kind) {
      case CTRL_EDITVAL:
      case CTRL_EDIT:
        // EN_UPDATE is sent for altered text before the edit redraws it.
        return code == EN_UPDATE;
      case CTRL_CHECK:
        return code == BN_CLICKED;
      case CTRL_COMBO:
        return code == CBN_SELCHANGE;
      default:
        return false;
    }
  });
}
