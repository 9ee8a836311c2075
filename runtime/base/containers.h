// The checked vector V<T> and checked list L<T>: standard containers whose element
// accessor tests the index. A bad index writes "err V[%d] ( %d , %d )" (index, size,
// element size) to the logs and asks the main window to close; the accessor then hands
// out a scratch element, so that the caller's writes never land in a real element (which
// could be saved) and an empty container does not throw.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

class cDataFile;

// Logs an index error and closes the main window with the program's fault reaction.
void ReportIndexError(const char* kind, int index, int size, int elementSize);

template <class T>
class V : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  T& At(int i) {
    if (i < 0 || i >= Size()) return IndexError(i);
    return (*this)[static_cast<std::size_t>(i)];
  }
  const T& At(int i) const {
    if (i < 0 || i >= Size()) return const_cast<V*>(this)->IndexError(i);
    return (*this)[static_cast<std::size_t>(i)];
  }
  int Size() const { return static_cast<int>(this->size()); }
  // Makes the length equal to the source's, then assigns element by element.
  V& Assign(const V& src) {
    if (this == &src) return *this;
    this->resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) (*this)[i] = src[i];
    return *this;
  }
  void SetAll(const T& value) {
    for (auto& e : *this) e = value;
  }
  // Inserts a copy before element i; an index not inside the vector appends.
  void InsertAt(int i, const T& record) {
    if (i >= 0 && i < Size()) {
      this->insert(this->begin() + i, record);
    } else {
      this->push_back(record);
    }
  }
  int EraseAt(int i) {
    if (i < 0 || i >= Size()) return 0;
    this->erase(this->begin() + i);
    return 1;
  }
  // Erases n elements at i one at a time; stops with 0 when i runs past the end.
  int EraseRange(int i, int n) {
    for (int k = 0; k < n; ++k) {
      if (i < 0 || i >= Size()) return 0;
      this->erase(this->begin() + i);
    }
    return 1;
  }
  // Empties the vector, releases its storage, then fills it with n default elements.
  void Reset(int n) {
    std::vector<T>().swap(*this);
    if (n > 0) this->resize(static_cast<std::size_t>(n));
  }
  int Count(const T& value) const {
    int n = 0;
    for (const auto& e : *this) n += (e == value) ? 1 : 0;
    return n;
  }
  // Record lists (count, then each record); defined in datarecord.h.
  int Read(cDataFile* fp);
  int Write(cDataFile* fp);

 private:
  T& IndexError(int i) {
    ReportIndexError("V", i, Size(), static_cast<int>(sizeof(T)));
    thread_local T scratch;
    scratch = T();
    return scratch;
  }
};

template <class T>
class L : public std::list<T> {
 public:
  using std::list<T>::list;

  int Size() const { return static_cast<int>(this->size()); }
  T& At(int i) {
    if (i < 0 || i >= Size()) {
      ReportIndexError("L", i, Size(), static_cast<int>(sizeof(T)));
      static T dummy;  // one per element type, kept whatever was written into it
      return dummy;
    }
    auto it = this->begin();
    for (int k = 0; k < i; ++k) ++it;
    return *it;
  }
};
