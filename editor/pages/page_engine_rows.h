// The typed rows of the page engine; included by page_engine.h.
#pragma once

#include <limits>
#include <type_traits>

// For a typed row, ctrl and the combo or edit pointer all point into the object that owned takes
// over, so they are good only as long as that object lives. attach is kept here rather than run at
// once: it binds the control when the page hands itself over as a dialog.
struct cPageEngine::sRow {
  WORD id = 0;
  eRowKind kind = eRowKind::Any;
  WORD spin = 0;                 // a value edit's up-down control, bound with it
  std::unique_ptr<cCtrl> owned;  // null for a control of the page's own
  cCtrl* ctrl = nullptr;
  std::function<void(cDlg*)> attach;
  iPageCombo* combo = nullptr;
  iPageEdit* edit = nullptr;
};

struct cPageEngine::sHook {
  WORD id = 0;
  bool button = false;  // a press of a button, else a change of a bound control
  bool alone = true;
  std::function<void()> fn;
};

template <class T>
class cPageEngine::cEditRow : public cCtrlEditValItem<T>, public iPageEdit {
 public:
  cCtrl& Ctrl() override { return *this; }
  // Before the control has its window the answer comes from the bound variable (0 without one),
  // afterwards from what the edit holds. Stored() reads the variable in both states, so the two
  // differ while a typed number has not been stored yet.
  double Value() override {
    if (!this->m_hWnd) return this->m_lpValue ? static_cast<double>(*this->m_lpValue) : 0.0;
    return static_cast<double>(this->Held());
  }
  double Min() const override { return static_cast<double>(this->m_nMin); }
  double Max() const override { return static_cast<double>(this->m_nMax); }
  void SetRange(double min, double max) override { cCtrlEditVal<T>::SetRange(Narrow(min), Narrow(max)); }
  void SetShown(double value) override { this->SetValue(Narrow(value)); }
  void Reapply() override {
    if (this->m_hWnd) this->OnChange();
  }
  double Stored() const override { return this->m_lpValue ? static_cast<double>(*this->m_lpValue) : 0.0; }

 private:
  // A double brought into the field's type (integers saturate).
  static T Narrow(double v) {
    // The bounds are applied while the number is still a double, because converting a double
    // outside an integer type's range is undefined behaviour. With int16_t, 40000 becomes 32767
    // and 2.9 becomes 2, since the cast drops the fraction.
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(v);
    } else {
      const double lo = static_cast<double>(std::numeric_limits<T>::min());
      const double hi = static_cast<double>(std::numeric_limits<T>::max());
      return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
    }
  }
};

template <class T>
class cPageEngine::cComboRow : public cCtrlComboItem<T>, public iPageCombo {
 public:
  cCtrl& Ctrl() override { return *this; }
  long long Value() const override {
    // Preset to one below the first item's value: with an offset of 1 the result is 0 if HeldValue
    // leaves v alone, which no item of the list stands for.
    long long v = static_cast<long long>(this->m_nOffset) - 1;
    this->HeldValue(&v);
    return v;
  }
  bool HasSelection() const override { return this->m_hWnd && this->GetCurSel() >= 0; }
  void SetItems(const cStr* table) override { cCtrlCombo<T>::SetItems(table); }
  void SetItems(V<cStr>* items) override { this->SetItemsVec(items); }
  void SetFirstValue(long long value) override { this->SetMin(static_cast<T>(value)); }
  long long FirstValue() const override { return this->m_nOffset; }
  void Choose(long long value) override { this->SelectData(value); }
  long long Stored() const override { return this->m_lpValue ? static_cast<long long>(*this->m_lpValue) : 0; }
};

template <class T>
cCtrlEditVal<T>& cPageEngine::Edit(WORD id, T* value, T min, T max, WORD spinId, T step) {
  auto row = std::make_unique<cEditRow<T>>();
  row->bind.Set(id, value, min, max, spinId, step);
  // The plain pointer is taken before the move, as row may be empty afterwards. The attach
  // function gets the address of the row's own bind, so the binding has to be filled in and kept
  // inside the row, not in a local.
  cEditRow<T>* edit = row.get();
  Add(
      id, std::move(row), edit, [edit](cDlg* page) { edit->Attach(page, &edit->bind); }, nullptr, edit, eRowKind::Edit,
      spinId);
  return *edit;
}

template <class T>
cCtrlCheck<T>& cPageEngine::Check(WORD id, T* value) {
  auto row = std::make_unique<cCtrlCheckItem<T>>();
  row->bind.Set(id, value);
  cCtrlCheckItem<T>* check = row.get();
  Add(
      id, std::move(row), check, [check](cDlg* page) { check->Attach(page, &check->bind); }, nullptr, nullptr,
      eRowKind::Check);
  return *check;
}

template <class T>
cCtrlCombo<T>& cPageEngine::Combo(WORD id, T* value, const cStr* table, int offset) {
  auto row = std::make_unique<cComboRow<T>>();
  row->bind.Set(id, value, table, offset);
  cComboRow<T>* combo = row.get();
  Add(
      id, std::move(row), combo, [combo](cDlg* page) { combo->Attach(page, &combo->bind); }, combo, nullptr,
      eRowKind::Combo);
  return *combo;
}

template <class T>
cCtrlCombo<T>& cPageEngine::Combo(WORD id, T* value, V<cStr>* items, int offset) {
  auto row = std::make_unique<cComboRow<T>>();
  row->bind.SetVec(id, value, items, offset);
  cComboRow<T>* combo = row.get();
  Add(
      id, std::move(row), combo, [combo](cDlg* page) { combo->Attach(page, &combo->bind); }, combo, nullptr,
      eRowKind::Combo);
  return *combo;
}

// A trackbar whose moves write its read-out edit (a row of its own) at once.
template <class T>
class cPageEngine::cSliderRow : public cCtrlSliderItem<T> {
 public:
  // Not owned: it points to the edit row that Slider() adds just before this one, and stays null
  // until then.
  iPageEdit* m_lpReadOut = nullptr;

  int OnScroll(WPARAM, LPARAM lParam) override {
    // The scroll message names its trackbar in lParam, so moves of another trackbar on the page
    // are passed over. The position is asked from the control because the message carries it only
    // for some scroll codes.
    if (this->m_hWnd && reinterpret_cast<HWND>(lParam) == this->m_hWnd && m_lpReadOut) {
      m_lpReadOut->SetShown(static_cast<double>(SendMessageA(this->m_hWnd, TBM_GETPOS, 0, 0)));
    }
    return 0;
  }
  void Enable(int enable) override {
    EnableWindow(this->m_hWnd, enable ? TRUE : FALSE);
    if (m_lpReadOut) m_lpReadOut->Ctrl().Enable(enable);
  }
};

// Two rows share one variable here, the edit and the trackbar, and each updates the other:
// OnScroll writes the edit, the change hook below moves the thumb. The edit must also exist first
// for EditOf(editId) to find it.
template <class T>
cCtrlSlider<T>& cPageEngine::Slider(WORD id, T* value, int min, int max, int page, int line, WORD editId) {
  // The read-out first: OK stores the thumb's position last.
  Edit(editId, value, static_cast<T>(min), static_cast<T>(max));
  auto row = std::make_unique<cSliderRow<T>>();
  row->bind.Set(id, value, min, max, page, line, 0);
  row->m_lpReadOut = EditOf(editId);
  cSliderRow<T>* slider = row.get();
  Add(
      id, std::move(row), slider, [slider](cDlg* p) { slider->Attach(p, &slider->bind); }, nullptr, nullptr,
      eRowKind::Trackbar);
  // A number typed into the edit moves the thumb (the rules run after it as after any edit).
  OnChange(
      editId,
      [slider, readOut = slider->m_lpReadOut] {
        if (slider->m_hWnd && readOut) slider->SetPos(static_cast<T>(readOut->Value()));
      },
      false);
  return *slider;
}
