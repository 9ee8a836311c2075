/*
 * Turns a list selector into the current length of the matching database vector, read anew on each
 * call, so reference checks follow later changes to the database.
 */
#include "data/flow/database_refs.h"

int cFlowDatabaseOf::GetListSize(eDbList list) const {
  switch (list) {
    case eDbList::AnimeSet:
      return m_Db.m_vAnimeSet.Size();
    case eDbList::Anime:
      return m_Db.m_vAnime.Size();
    case eDbList::BmpCharaExc:
      return m_Db.m_vBmpCharaExc.Size();
    case eDbList::SwordType:
      return m_Db.m_vSwordType.Size();
    case eDbList::Effect:
      return m_Db.m_vEffect.Size();
    case eDbList::CharaEffect:
      return m_Db.m_vCharaEffect.Size();
    case eDbList::ScrEffect:
      return m_Db.m_vScrEffect.Size();
    case eDbList::Picture:
      return m_Db.m_vPicture.Size();
    case eDbList::Sound:
      return m_Db.m_vSound.Size();
    case eDbList::Bgm:
      return m_Db.m_vBgm.Size();
  }
  // A selector without a case counts as an empty list.
  return 0;
}
