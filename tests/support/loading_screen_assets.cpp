/*
 * Fills a sandbox's packaged root with plain coloured pictures, copied fonts and two small XML
 * tables. Track and cloud sizes come from the header's constants, so a test can work out which
 * pixel has which colour.
 */
#include "support/loading_screen_assets.h"

#include <filesystem>
#include "support/stage.h"

namespace test_support {

void LoadingScreenAssets::write(const FileSandbox& sandbox) {
    const std::string root = sandbox.packaged().path();
    Stage::writePicture(root + "ui/background/startBg.jpg", 64, 64, {20, 30, 60, 255});
    Stage::writePicture(root + "ui/background/ui_coming_logo.png", 300, 100, {250, 230, 180, 255});
    Stage::writePicture(root + "ui/common/loading_bg.png", 500, 80, kBarColor);
    Stage::writePicture(root + "ui/common/loading_strip_back.png", static_cast<int>(kTrackWidth),
                        static_cast<int>(kTrackHeight), kTrackColor);
    Stage::writePicture(root + "ui/common/loading_yun.png", static_cast<int>(kCloudWidth),
                        static_cast<int>(kCloudHeight), kCloudColor);
    // copy_file() does not create directories, unlike the picture and text writers, so this must
    // come before the loop. It also throws when the target exists, so call write() once per
    // sandbox.
    sandbox.packaged().makeDirectory("font");
    const std::string fonts = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/font/";
    for (const char* font : {"DFPHaiBaoW12.ttf", "font_uiNums.fnt", "font_uiNums.png"})
        std::filesystem::copy_file(fonts + font, root + "font/" + font);
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language></c>");
    sandbox.packaged().write("config/language_en.xml", "<t><loading_title_1>Checking</loading_title_1></t>");
}

}  // namespace test_support
