// List counts of damaged files: a count is checked against the fewest bytes an element
// of its kind takes, so that reading builds no more elements than the file can hold.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "data/flow/flow.h"
#include "data/palette/commonpalette.h"
#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "palette_test_util.h"

// Every allocation of this test program is counted, to see the peak of one read.
namespace {
std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};
}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const size_t live = g_liveBytes += malloc_usable_size(p);
  size_t peak = g_peakBytes.load();
  while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_liveBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

class ListCountTest : public PaletteTest {};

// A list of `count` elements whose bytes are all zero: the smallest record of each kind.
template <class T>
bool ReadZeroList(uint32_t count, size_t bytes) {
  cFixtureBytes f;
  f.I32(static_cast<int32_t>(count)).Zeros(bytes);
  V<T> list;
  g_nFileVersion = DATA_VERSION;
  cDataFile* fp = cDataFile::FromBytes(f.Data());
  const bool ok = cDataRecord::ReadList(list, fp) == 1 && fp->Remaining() == 0;
  CloseDataFile(fp);
  return ok && list.size() == count;
}

template <class T>
void ExpectSmallestStoredSize(size_t smallest) {
  EXPECT_EQ(smallest, MinStoredBytes<T>());
  // Elements of exactly that size fill the file: such a list is read...
  EXPECT_TRUE(ReadZeroList<T>(100, 100 * smallest)) << smallest;
  // ...and one more element than the bytes can hold is refused at its count.
  EXPECT_FALSE(ReadZeroList<T>(101, 100 * smallest)) << smallest;
}

TEST_F(ListCountTest, EachKindDeclaresItsSmallestStoredSize) {
  ExpectSmallestStoredSize<cEdBlock>(20);
  ExpectSmallestStoredSize<cEdChara>(28);
  ExpectSmallestStoredSize<cEdItem>(24);
  ExpectSmallestStoredSize<cEdFlow>(20);
  ExpectSmallestStoredSize<cEdCommand>(24);
}

TEST_F(ListCountTest, ADamagedCountBuildsNoMoreThanTheFileHolds) {
  // A common palette whose character count only the 8 bytes of two counts would allow:
  // each character costs hundreds of bytes in memory.
  const size_t size = 1 << 20;
  cFixtureBytes f;
  f.I32(0).I32(0);  // the palette's own record
  f.I32(0);         // no blocks
  f.I32(static_cast<int32_t>(size / 8)).Zeros(size);
  const std::vector<uint8_t> bytes = f.Data();
  cCommonPalette palette;
  const size_t before = g_liveBytes.load();
  g_peakBytes = before;
  EXPECT_FALSE(ReadRecordBytes(palette, bytes, DATA_VERSION));
  EXPECT_LT(g_peakBytes.load() - before, 4 * size);  // the file's copy, not 130,000 characters
}

}  // namespace
