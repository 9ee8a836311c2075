/*
 * Defines the fixed relative paths of a project, the version-bearing extension of stage files, the
 * list of project folders, and the first-run copy of the default data. Lookups go through constant
 * strings or through GetPathTable, which exposes the same string objects for walking. The
 * first-run step is CreateDefaultData, which decides by the mere presence of the data folder. It
 * therefore has to run before the folders of g_szProjectFolders are made, since that list contains
 * "data" itself and the copy would then be skipped.
 */
#include "data/paths/paths.h"

#include <string>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/helpers.h"

// The extern declarations in paths.h give these constants external linkage; a namespace-scope
// const is otherwise private to its own source file. Folder strings end in a backslash so that a
// file name can be appended directly.
const cStr g_strDataDir("data\\");
const cStr g_strDefaultDir("default\\");
const cStr g_strOldVerDir("data\\stg4\\old_ver\\");
const cStr g_strWorkDir("data\\work\\");
const cStr g_strEditConfigFile("e_data\\EditConfig.dat");
// Each File/Default pair has the same path below its root, as "data\PrjOption.dat" and
// "default\PrjOption.dat" do. Copying the whole default tree to data therefore puts every default
// file at its working path, so keep both halves in step when changing one.
const cStr g_strPrjOptionFile("data\\PrjOption.dat");
const cStr g_strPrjOptionDefault("default\\PrjOption.dat");
const cStr g_strCommonPaletteFile("data\\CommonPalette.cplt4");
const cStr g_strCommonPaletteDefault("default\\CommonPalette.cplt4");
const cStr g_strGValInfoFile("data\\GValInfo.dat");
const cStr g_strGValInfoDefault("default\\GValInfo.dat");
// The asterisks are literal characters, in the place where GetStageFileExt puts the version
// number. Windows allows no asterisk in a file name, so this string cannot be opened as it stands.
const cStr g_strDefaultStageFile("data\\stg4\\Default.stg4_***");
const cStr g_strDefaultStageDefault("default\\stg4\\Default.stg4_***");
const cStr g_strWorldMapFile("data\\WorldMap.dat");
const cStr g_strWorldMapDefault("default\\WorldMap.dat");
const cStr g_strAnimeSetFile("data\\database\\AnimeSet.dat");
const cStr g_strAnimeSetDefault("default\\database\\AnimeSet.dat");
const cStr g_strAnimeFile("data\\database\\Anime.dat");
const cStr g_strAnimeDefault("default\\database\\Anime.dat");
const cStr g_strBmpCharaExcFile("data\\database\\Bmp_CharaExc.dat");
const cStr g_strBmpCharaExcDefault("default\\database\\Bmp_CharaExc.dat");
const cStr g_strSwordTypeFile("data\\database\\SwordType.dat");
const cStr g_strSwordTypeDefault("default\\database\\SwordType.dat");
const cStr g_strEffectFile("data\\database\\Effect.dat");
const cStr g_strEffectDefault("default\\database\\Effect.dat");
const cStr g_strCharaEffectFile("data\\database\\CharaEffect.dat");
const cStr g_strCharaEffectDefault("default\\database\\CharaEffect.dat");
const cStr g_strScrEffectFile("data\\database\\ScrEffect.dat");
const cStr g_strScrEffectDefault("default\\database\\ScrEffect.dat");
const cStr g_strPictureFile("data\\database\\Picture.dat");
const cStr g_strPictureDefault("default\\database\\Picture.dat");
const cStr g_strSoundFile("data\\database\\Sound.dat");
const cStr g_strSoundDefault("default\\database\\Sound.dat");
const cStr g_strBgmFile("data\\database\\Bgm.dat");
const cStr g_strBgmDefault("default\\database\\Bgm.dat");
const cStr g_strSystemFile("data\\System.dat");
const cStr g_strSystemDefault("default\\System.dat");
// Only the start of a file name: the rest of the name and the extension have to be appended.
const cStr g_strStagePrefixC("data\\stg4\\c");
const cStr g_strStoryDir("user_data\\story\\");
const cStr g_strChallengeDir("user_data\\challenge\\");
const cStr g_strFreeDir("user_data\\free\\");
// Unlike the Challenge path below, this one carries no extension, so it is not a complete ".dat"
// name.
const cStr g_strStoryFile("user_data\\story\\Story");
const cStr g_strChallengeFile("user_data\\challenge\\Challenge.dat");
const cStr g_strOptionFile("user_data\\Option.dat");
const cStr g_strUserDir("user_data\\");
const cStr g_strKeyConfigFile("user_data\\KeyConfig.dat");
const cStr g_strBootFile("user_data\\Boot.dat");
const cStr g_strWindowFile("user_data\\Window.dat");

// Indexed by eFileExt, so the order must match that enum. The entries have no leading dot, and the
// empty last one has no enum value.
const cStr g_strFileExt[5] = {cStr("cplt4"), cStr("stg4"), cStr("plt4"), cStr("rkg"), cStr("")};

const cStr* const* GetPathTable(int* count) {
  // Holds addresses, not copies, so an entry is the very object that the named constant refers to.
  // The order follows the definitions above; a new path has to be added here too, or a walk of the
  // table misses it.
  static const cStr* const table[] = {&g_strDataDir,
                                      &g_strDefaultDir,
                                      &g_strOldVerDir,
                                      &g_strWorkDir,
                                      &g_strEditConfigFile,
                                      &g_strPrjOptionFile,
                                      &g_strPrjOptionDefault,
                                      &g_strCommonPaletteFile,
                                      &g_strCommonPaletteDefault,
                                      &g_strGValInfoFile,
                                      &g_strGValInfoDefault,
                                      &g_strDefaultStageFile,
                                      &g_strDefaultStageDefault,
                                      &g_strWorldMapFile,
                                      &g_strWorldMapDefault,
                                      &g_strAnimeSetFile,
                                      &g_strAnimeSetDefault,
                                      &g_strAnimeFile,
                                      &g_strAnimeDefault,
                                      &g_strBmpCharaExcFile,
                                      &g_strBmpCharaExcDefault,
                                      &g_strSwordTypeFile,
                                      &g_strSwordTypeDefault,
                                      &g_strEffectFile,
                                      &g_strEffectDefault,
                                      &g_strCharaEffectFile,
                                      &g_strCharaEffectDefault,
                                      &g_strScrEffectFile,
                                      &g_strScrEffectDefault,
                                      &g_strPictureFile,
                                      &g_strPictureDefault,
                                      &g_strSoundFile,
                                      &g_strSoundDefault,
                                      &g_strBgmFile,
                                      &g_strBgmDefault,
                                      &g_strSystemFile,
                                      &g_strSystemDefault,
                                      &g_strStagePrefixC,
                                      &g_strStoryDir,
                                      &g_strChallengeDir,
                                      &g_strFreeDir,
                                      &g_strStoryFile,
                                      &g_strChallengeFile,
                                      &g_strOptionFile,
                                      &g_strUserDir,
                                      &g_strKeyConfigFile,
                                      &g_strBootFile,
                                      &g_strWindowFile};
  // The count comes from the array itself and follows added entries. A caller that does not need
  // it may pass null.
  if (count) *count = static_cast<int>(sizeof(table) / sizeof(table[0]));
  return table;
}

// Built anew at each call from g_nDataVersion, so a result kept by a caller does not follow a
// later change of that version. With version 691, "stg4", the underscore and the number give
// "stg4_691", without a leading dot.
cStr GetStageFileExt() {
  cStr ext;
  ext.Format("%s_%d", g_strFileExt[FILEEXT_STG4].c_str(), g_nDataVersion);
  return ext;
}

// Parents stand before their children ("data", then "data\stg4", then "data\stg4\old_ver"),
// because creating a folder one level at a time fails while its parent is absent.
// PROJECT_FOLDER_COUNT must change with the list: too many names do not compile, and too few leave
// null pointers at the end.
const char* const g_szProjectFolders[PROJECT_FOLDER_COUNT] = {"user_data",
                                                              "user_data\\story",
                                                              "user_data\\challenge",
                                                              "user_data\\free",
                                                              "user_data\\rpl4",
                                                              "data",
                                                              "data\\database",
                                                              "data\\stg4",
                                                              "data\\stg4\\old_ver",
                                                              "data\\work",
                                                              "data\\plt4",
                                                              "bmp",
                                                              "bmp\\back",
                                                              "bmp\\chara_sp",
                                                              "bmp\\effect",
                                                              "bmp\\picture",
                                                              "bmp\\sword",
                                                              "bmp\\convert",
                                                              "bmp\\plt",
                                                              "bmp\\hbt",
                                                              "wave",
                                                              "bgm"};

int CreateDefaultData(HWND owner) {
  // Only the folder's existence counts: an empty or partly filled data folder also returns 1 and
  // is not completed from the defaults.
  if (PathIsDirectoryA(g_strDataDir.c_str())) return 1;
  // Tested before the question, so that the user is not offered a copy that has no source.
  if (!PathIsDirectoryA(g_strDefaultDir.c_str())) return 0;
  // Any result other than Yes, including a message box that could not be shown, returns 0 with
  // nothing created.
  if (MessageBoxA(owner, "データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認",
                  MB_YESNO) != IDYES) {
    return 0;
  }
  // Writable buffers are needed because the path constants are const, while PathToAbsolute works
  // on the buffer it is given.
  char source[MAX_PATH];
  char destination[MAX_PATH];
  std::snprintf(source, sizeof(source), "%s", g_strDefaultDir.c_str());
  std::snprintf(destination, sizeof(destination), "%s", g_strDataDir.c_str());
  // Both paths are made absolute before copying starts, so a failure here leaves the disk
  // untouched.
  if (!PathToAbsolute(source) || !PathToAbsolute(destination)) return 0;
  // The default folder is copied as the data folder. A failed copy takes away what it made
  // by itself and leaves whatever stood at the name before (a file or link of the person's).
  return CopyFolderTree(source, destination) ? 1 : 0;
}
