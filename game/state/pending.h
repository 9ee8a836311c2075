// Stand-ins for the classes of global objects that later parts of the game bring: the
// window list and the main window (the window layer and the game program), the game's
// fonts (the drawing layer's text), the sound tables and the music manager (the sound
// layer) and the play engine's object containers. Each holds its row's place in the
// construction order; the work that brings the class replaces the stand-in's type.
#pragma once

struct sWndListPending {};     // cWndList
struct sMainWndPending {};     // cMainWnd
struct sFontPending {};        // cFont
struct sSoundDataPending {};   // DSSOUNDDATA (element of the sound record table)
struct sSoundSlotPending {};   // sound slot record (file name and three flags)
struct sBgmManagerPending {};  // cBgmManager
struct sHeroPending {};        // cHero
struct sBlockCellPending {};   // the play engine's block cell
struct sCharaPending {};       // cChara
struct sItemPending {};        // cItem
