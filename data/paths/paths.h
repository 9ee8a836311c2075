// The project's path table: every file of a project is reached through these fixed
// paths, relative to the program's current folder (the project folder).
#pragma once

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"

extern const cStr g_strDataDir;         // "data\"
extern const cStr g_strDefaultDir;      // "default\"
extern const cStr g_strOldVerDir;       // "data\stg4\old_ver\"
extern const cStr g_strWorkDir;         // "data\work\"
extern const cStr g_strEditConfigFile;  // "e_data\EditConfig.dat"
extern const cStr g_strPrjOptionFile;   // "data\PrjOption.dat"
extern const cStr g_strPrjOptionDefault;
extern const cStr g_strCommonPaletteFile;  // "data\CommonPalette.cplt4"
extern const cStr g_strCommonPaletteDefault;
extern const cStr g_strGValInfoFile;  // "data\GValInfo.dat"
extern const cStr g_strGValInfoDefault;
extern const cStr g_strDefaultStageFile;  // "data\stg4\Default.stg4_***"
extern const cStr g_strDefaultStageDefault;
extern const cStr g_strWorldMapFile;  // "data\WorldMap.dat"
extern const cStr g_strWorldMapDefault;
extern const cStr g_strAnimeSetFile;
extern const cStr g_strAnimeSetDefault;
extern const cStr g_strAnimeFile;
extern const cStr g_strAnimeDefault;
extern const cStr g_strBmpCharaExcFile;
extern const cStr g_strBmpCharaExcDefault;
extern const cStr g_strSwordTypeFile;
extern const cStr g_strSwordTypeDefault;
extern const cStr g_strEffectFile;
extern const cStr g_strEffectDefault;
extern const cStr g_strCharaEffectFile;
extern const cStr g_strCharaEffectDefault;
extern const cStr g_strScrEffectFile;
extern const cStr g_strScrEffectDefault;
extern const cStr g_strPictureFile;
extern const cStr g_strPictureDefault;
extern const cStr g_strSoundFile;
extern const cStr g_strSoundDefault;
extern const cStr g_strBgmFile;
extern const cStr g_strBgmDefault;
extern const cStr g_strSystemFile;  // "data\System.dat"
extern const cStr g_strSystemDefault;
extern const cStr g_strStagePrefixC;  // "data\stg4\c"
extern const cStr g_strStoryDir;      // "user_data\story\"
extern const cStr g_strChallengeDir;
extern const cStr g_strFreeDir;
extern const cStr g_strStoryFile;
extern const cStr g_strChallengeFile;
extern const cStr g_strOptionFile;
extern const cStr g_strUserDir;  // "user_data\"
extern const cStr g_strKeyConfigFile;
extern const cStr g_strBootFile;
extern const cStr g_strWindowFile;

// The whole table in its order (48 entries), for tools that walk it.
const cStr* const* GetPathTable(int* count);

// File extensions: "cplt4", "stg4", "plt4", "rkg", then an empty end entry. A stage
// file's extension is "stg4" joined to the data version: "stg4_691".
extern const cStr g_strFileExt[5];
enum eFileExt { FILEEXT_CPLT4 = 0, FILEEXT_STG4 = 1, FILEEXT_PLT4 = 2, FILEEXT_RKG = 3 };
// "stg4_691" for the current data version.
cStr GetStageFileExt();

// The folders that a program makes in the project folder at every start (an existing one
// is left alone), in the order made.
constexpr int PROJECT_FOLDER_COUNT = 22;
extern const char* const g_szProjectFolders[PROJECT_FOLDER_COUNT];

// Creates "data\" from "default\" when the project has no data yet, after asking the
// user. 1 when the data folder exists or was created; 0 otherwise (a failed copy leaves
// no data folder behind).
int CreateDefaultData(HWND owner);
