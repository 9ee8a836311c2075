// The faces that stand for the Windows face names of the game's font setting. Fixed-pitch
// Japanese faces become IPAGothic or IPAMincho, proportional ones ("Ｐ", "HGP", "HGS", UI
// faces) IPAPGothic or IPAPMincho (names compare without regard to ASCII case, as Windows does); Western sans-serif
// faces take the proportional gothic, serif faces the proportional mincho, fixed-pitch and symbol faces the fixed
// gothic.
#include <strings.h>

#include "platform/gfx/glyphraster.h"

namespace gfxtext {
namespace {

// Two styles, gothic and mincho, each in a fixed-pitch and a proportional family. The table refers
// to a family only through these constants, so replacing one here changes every face that maps to
// it, and a change to kGothic also changes the fallback of SubstituteFamily.
constexpr const char* kGothic = "IPAGothic";
constexpr const char* kPGothic = "IPAPGothic";
constexpr const char* kMincho = "IPAMincho";
constexpr const char* kPMincho = "IPAPMincho";

// One row of the table. Both pointers lead to string literals, so a row owns nothing and a family
// taken from it stays valid for the whole run of the program.
struct FaceSubstitute {
  const char* name;  // CP932 at run time, as the face names arrive
  const char* family;
};

// Every name of the game's face table, in its order.
constexpr FaceSubstitute kFaces[] = {
    {"System", kGothic},
    {"Terminal", kGothic},
    {"FixedSys", kGothic},
    {"Roman", kPMincho},
    {"Script", kPMincho},
    {"Modern", kPGothic},
    {"Small Fonts", kPGothic},
    {"MS Serif", kPMincho},
    {"WST_Czec", kGothic},
    {"WST_Engl", kGothic},
    {"WST_Fren", kGothic},
    {"WST_Germ", kGothic},
    {"WST_Ital", kGothic},
    {"WST_Span", kGothic},
    {"WST_Swed", kGothic},
    {"Courier", kGothic},
    {"MS Sans Serif", kPGothic},
    {"Marlett", kGothic},
    {"Arial", kPGothic},
    {"Arial CE", kPGothic},
    {"Arial CYR", kPGothic},
    {"Arial Greek", kPGothic},
    {"Arial TUR", kPGothic},
    {"Arial Baltic", kPGothic},
    {"Courier New", kGothic},
    {"Courier New CE", kGothic},
    {"Courier New CYR", kGothic},
    {"Courier New Greek", kGothic},
    {"Courier New TUR", kGothic},
    {"Courier New Baltic", kGothic},
    {"Lucida Console", kGothic},
    {"Lucida Sans Unicode", kPGothic},
    {"Times New Roman", kPMincho},
    {"Times New Roman CE", kPMincho},
    {"Times New Roman CYR", kPMincho},
    {"Times New Roman Greek", kPMincho},
    {"Times New Roman TUR", kPMincho},
    {"Times New Roman Baltic", kPMincho},
    {"Wingdings", kGothic},
    {"Symbol", kGothic},
    {"Verdana", kPGothic},
    {"Arial Black", kPGothic},
    {"Comic Sans MS", kPGothic},
    {"Impact", kPGothic},
    {"Georgia", kPMincho},
    {"Franklin Gothic Medium", kPGothic},
    {"Palatino Linotype", kPMincho},
    {"Tahoma", kPGothic},
    {"Trebuchet MS", kPGothic},
    {"Webdings", kGothic},
    {"Estrangelo Edessa", kPGothic},
    {"Gautami", kPGothic},
    {"Latha", kPGothic},
    {"Mangal", kPGothic},
    {"MV Boli", kPGothic},
    {"Raavi", kPGothic},
    {"Shruti", kPGothic},
    {"Tunga", kPGothic},
    {"Sylfaen", kPMincho},
    {"ＭＳ ゴシック", kGothic},
    {"ＭＳ Ｐゴシック", kPGothic},
    {"MS UI Gothic", kPGothic},
    {"ＭＳ 明朝", kMincho},
    {"ＭＳ Ｐ明朝", kPMincho},
    {"Microsoft Sans Serif", kPGothic},
    {"Gulim", kPGothic},
    {"GulimChe", kGothic},
    {"Dotum", kPGothic},
    {"DotumChe", kGothic},
    {"Batang", kPMincho},
    {"BatangChe", kMincho},
    {"Gungsuh", kPMincho},
    {"GungsuhChe", kMincho},
    {"SimSun", kMincho},
    {"NSimSun", kMincho},
    {"SimSun-PUA", kMincho},
    {"SimHei", kGothic},
    {"MingLiU", kMincho},
    {"PMingLiU", kPMincho},
    {"Arial Narrow", kPGothic},
    {"Book Antiqua", kPMincho},
    {"Bookman Old Style", kPMincho},
    {"Century", kPMincho},
    {"Century Gothic", kPGothic},
    {"Garamond", kPMincho},
    {"MS Outlook", kGothic},
    {"HGｺﾞｼｯｸE", kGothic},
    {"HGPｺﾞｼｯｸE", kPGothic},
    {"HGSｺﾞｼｯｸE", kPGothic},
    {"HG丸ｺﾞｼｯｸM-PRO", kGothic},
    {"HG創英角ｺﾞｼｯｸUB", kGothic},
    {"HGP創英角ｺﾞｼｯｸUB", kPGothic},
    {"HGS創英角ｺﾞｼｯｸUB", kPGothic},
    {"HG創英角ﾎﾟｯﾌﾟ体", kGothic},
    {"HGP創英角ﾎﾟｯﾌﾟ体", kPGothic},
    {"HGS創英角ﾎﾟｯﾌﾟ体", kPGothic},
    {"HG正楷書体-PRO", kMincho},
    {"InMusicSym", kGothic},
    {"Kartika", kPGothic},
    {"Vrinda", kPGothic},
    {"メイリオ", kPGothic},
    {"MT Extra", kGothic},
    {"HGｺﾞｼｯｸM", kGothic},
    {"HGPｺﾞｼｯｸM", kPGothic},
    {"HGSｺﾞｼｯｸM", kPGothic},
    {"HG行書体", kMincho},
    {"HGP行書体", kPMincho},
    {"HGS行書体", kPMincho},
    {"HG教科書体", kMincho},
    {"HGP教科書体", kPMincho},
    {"HGS教科書体", kPMincho},
    {"HG明朝B", kMincho},
    {"HGP明朝B", kPMincho},
    {"HGS明朝B", kPMincho},
    {"HG明朝E", kMincho},
    {"HGP明朝E", kPMincho},
    {"HGS明朝E", kPMincho},
    {"HG創英ﾌﾟﾚｾﾞﾝｽEB", kMincho},
    {"HGP創英ﾌﾟﾚｾﾞﾝｽEB", kPMincho},
    {"HGS創英ﾌﾟﾚｾﾞﾝｽEB", kPMincho},
    {"OCRB", kGothic},
    {"Sydnie", kPGothic},
};
// Guards the table against a row lost or added by accident: the build stops unless there are 122
// rows. A deliberate change to the list has to change this number too. The check counts rows only,
// so a misspelt name or a wrong family still compiles.
static_assert(sizeof(kFaces) / sizeof(kFaces[0]) == 122);

}  // namespace

// Walks the table from the top and returns the family of the first row whose whole name matches.
// "gulimche" passes over the Gulim row, because a shared beginning is not enough, and stops at
// GulimChe, giving IPAGothic. Spaces count as well: "FIXEDSYS" finds its row, "Fixed Sys" does
// not. The result is never null and must not be freed; the table is constant, so threads may call
// this without a lock.
const char* SubstituteFamily(const char* faceName) {
  // strcasecmp needs two real strings, so a null name skips the search and takes the fallback.
  if (faceName)
    for (const FaceSubstitute& f : kFaces)
      if (strcasecmp(f.name, faceName) == 0) return f.family;
  // An unlisted name ends here whatever its style: "Arial Unicode MS" gets the fixed gothic
  // although Arial itself maps to the proportional one. A face that needs another family must have
  // its own row.
  return kGothic;
}

}  // namespace gfxtext
