#include "GameConfig.h"

const char* const normalFontName = "font/DFPHaiBaoW12.ttf";
const char* const normalFontName_2 = "\xBA\xDA\xCC\xE5";
const char* const normalFontName_3 = "";
const char* const normalFontName_4 = "";
const char* const normalNumPNG = "font/font_uiNums.fnt";
