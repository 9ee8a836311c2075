// The ten database files ("data\database\*.dat"). The first byte of an input chooses the
// file kind (modulo ten, in loading order); the rest is the file.
#include "data/database/database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* path = FuzzInputFile("fuzz.dat", data + 1, size - 1);
  cDatabase db;
  switch (data[0] % DBFILE_COUNT) {
    case DBFILE_ANIMESET:
      LoadRecordFile(db.m_vAnimeSet, path);
      break;
    case DBFILE_ANIME:
      LoadRecordFile(db.m_vAnime, path);
      break;
    case DBFILE_BMPCHARAEXC:
      LoadRecordFile(db.m_vBmpCharaExc, path);
      break;
    case DBFILE_SWORDTYPE:
      if (LoadRecordFile(db.m_vSwordType, path)) {
        for (int i = 0; i < static_cast<int>(db.m_vSwordType.size()); ++i) db.GetSwordTime(i);
      }
      break;
    case DBFILE_EFFECT:
      LoadRecordFile(db.m_vEffect, path);
      break;
    case DBFILE_CHARAEFFECT:
      LoadRecordFile(db.m_vCharaEffect, path);
      break;
    case DBFILE_SCREFFECT:
      LoadRecordFile(db.m_vScrEffect, path);
      break;
    case DBFILE_PICTURE:
      LoadRecordFile(db.m_vPicture, path);
      break;
    case DBFILE_SOUND:
      LoadRecordFile(db.m_vSound, path);
      break;
    case DBFILE_BGM:
      LoadRecordFile(db.m_vBgm, path);
      break;
    default:
      break;
  }
  return 0;
}
