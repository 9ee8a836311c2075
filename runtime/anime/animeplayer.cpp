#include "runtime/anime/animeplayer.h"

const cAnimeTable::List& cAnimeTable::Read() const {
  static const List kNone;
  return m_lpList ? *m_lpList : kNone;
}

cAnimeTable::List& cAnimeTable::Own() {
  if (!m_lpList) {
    m_lpList = std::make_shared<List>();
  } else if (m_lpList.use_count() > 1) {
    m_lpList = std::make_shared<List>(*m_lpList);
  }
  return *m_lpList;
}

void cAnimePlayer::SetTable(const ANIMEFRAME* const* lpList) {
  if (lpList == nullptr) return;
  m_vTable.clear();
  for (const ANIMEFRAME* const* p = lpList; *p != nullptr; ++p) {
    V<ANIMEFRAME> anime;
    const ANIMEFRAME* f = *p;
    for (;; ++f) {
      anime.push_back(*f);
      if (f->nPattern < 0) break;
    }
    m_vTable.push_back(anime);
  }
  m_nAnime = 0;
  m_nFrame = 0;
  m_nTick = 0;
}

void cAnimePlayer::SetAnimes(cAnimeTable table) {
  m_nAnime = 0;
  m_nFrame = 0;
  m_nTick = 0;
  m_vTable = std::move(table);
}

// A number outside the table is an index error of the checked vector.
const ANIMEFRAME& cAnimePlayer::Current() const { return m_vTable.At(m_nAnime).At(m_nFrame); }

bool cAnimePlayer::Set(int nAnime, BOOL bForce) {
  // With an empty table there is no current frame, hence nothing locked.
  if (!m_vTable.empty() && Current().bLock && !bForce) return false;
  m_nAnime = nAnime;
  m_nFrame = 0;
  m_nTick = 0;
  return true;
}

bool cAnimePlayer::Change(int nAnime, BOOL bForce) {
  if (nAnime == m_nAnime) return true;
  return Set(nAnime, bForce);
}

int32_t cAnimePlayer::Step() {
  if (m_vTable.empty()) return 0;
  // A frame with a pattern counts its ticks; a code entry is current only in an
  // animation that is nothing but its code, and then it is not advanced past.
  if (Current().nPattern >= 0) {
    m_nTick++;
    if (m_nTick >= Current().nTime) {
      m_nTick = 0;
      m_nFrame++;
    }
  }
  const ANIMEFRAME code = Current();
  if (code.nPattern == ANIME_JUMP) {
    Set(code.nTime, TRUE);
  } else if (code.nPattern == ANIME_LOOP) {
    m_nFrame = 0;
  } else if (code.nPattern == ANIME_HOLD) {
    if (m_nFrame > 0) m_nFrame--;  // never frame -1
  }
  return Current().nPattern;
}

int32_t cAnimePlayer::GetPattern() {
  if (m_vTable.empty()) return 0;
  return Current().nPattern;
}
