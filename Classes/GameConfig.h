// Shared font constants of the game. GameConfig itself is never instantiated.
#pragma once

class GameConfig {
public:
    virtual ~GameConfig() = default;
};

extern const char* const normalFontName;    // TrueType font of the loading screen's labels
extern const char* const normalFontName_2;  // a system font family name, GBK-encoded
extern const char* const normalFontName_3;
extern const char* const normalFontName_4;
extern const char* const normalNumPNG;      // bitmap number font
