#pragma once

#include <string>

class SoundLoader {
public:
    // Logs the pending OpenAL error, if any, with the label.
    static void ShowError(std::string label);
};
