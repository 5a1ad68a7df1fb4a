#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

class ColorReplacer;

// What the engine needs before and during start-up: the command line, the logical
// screen, the resize mode, the audio flag and the frame-rate limits.
class ConfigManager {
public:
    static ConfigManager* GetInstance();
    ConfigManager();

    void RegisterArgs(int argc, char** argv);
    void DisplayArgs();
    const std::vector<std::string>& GetArgs() const { return arguments; }

    void SetScreenSize(int w, int h);
    GenericPoint<int> GetScreenSize() const { return screenSize; }

    int GetResizeMode() const { return resizeMode; }
    void SetResizeMode(int mode) { resizeMode = mode; }

    bool IsAudioOn() const { return audio; }
    void SetAudio(bool on) { audio = on; }

    void SetWindowIcon(std::string path);
    void SetWindowIcon(std::string path, ColorReplacer& replacer);

    static int MinFps;
    static int MaxFps;
    // The longest frame a state's update receives; fixed when the singleton is made.
    static float MinimumDT;

private:
    int resizeMode = 1;
    bool audio = false;
    GenericPoint<int> screenSize{160, 144};
    std::vector<std::string> arguments;
};
