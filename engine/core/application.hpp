#pragma once
// Process-wide facts the game asks the platform for: screen, frame rate, folders, language.
// The app fills them at start and carries out the requests (resolution, quit).
#include <functional>
#include <string>

namespace qv {

struct Screen {
    // Size of the drawn frame in pixels. Screen points used by input and cameras have their
    // origin at the bottom-left corner, y up; draw lists use top-left, y down.
    static inline int width = 1280;
    static inline int height = 720;
    static inline bool fullScreen = false;
    // Set by the app; carries out a resolution change (width, height, full screen).
    static inline std::function<void(int, int, bool)> onSetResolution;
    static void SetResolution(int w, int h, bool full) {
        if (onSetResolution) onSetResolution(w, h, full);
        else { width = w; height = h; fullScreen = full; }
    }
};

struct Application {
    static inline int targetFrameRate = 60;
    static inline bool headless = false;
    static inline bool quitRequested = false;
    static inline std::string persistentDataPath;  // profile and kept downloads
    static inline std::string temporaryCachePath;   // shared screenshot
    static inline std::string contentPath;          // the authored content/ folder
    static inline std::string systemLanguage;       // "en", "ru", "de", ... from the desktop's locale
    static inline std::string version = "0.1.0";
    static void Quit() { quitRequested = true; }
};

}  // namespace qv
