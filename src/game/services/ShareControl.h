#pragma once
// Screenshot sharing (the result popup's share button): captures the screen into
// "ScreenShot.png" in the persistent data folder and offers that file to the share sheet.
//
// Two routines on the main thread, each step one frame apart: `before`, delete the old file,
// ask for the capture, `after`; then a wait of up to WAITTING_TIME seconds of game time for the
// file, and the share sheet opens with it. A picture that has not appeared by then is not
// shared, and nothing is reported.
#include <functional>
#include <string>
#include <string_view>

namespace sudsy {

class ShareControl {
public:
    static constexpr std::string_view SHARE_PHOTO_NAME = "ScreenShot.png";
    static constexpr float WAITTING_TIME = 1;

    // The persistent data folder followed by "/ScreenShot.png".
    static std::string PathName();

    static void Share();
    static void Share(std::function<void()> before, std::function<void()> after);
    // `pathName`: the full path to wait for; `fileName`: the name the capture is written as (in
    // the persistent data folder, where `pathName` points).
    static void Share(std::string pathName, std::string fileName, std::function<void()> before,
                      std::function<void()> after);

private:
    ShareControl() = default;
};

}  // namespace sudsy
