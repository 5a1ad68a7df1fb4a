#include "core/screenmanager.h"
#include "script/api/enginetables.h"

namespace ScreenTable {

void ScreenShake(float intensityX, float intensityY, int interval, float duration) {
    ScreenManager::GetInstance()->Shake(intensityX, intensityY, static_cast<float>(interval), duration);
}

float GetFps() { return ScreenManager::GetInstance()->fps; }

GenericPoint<float> GetScreenSize() {
    const GenericPoint<int> size = ScreenManager::GetInstance()->windowSize;
    return GenericPoint<float>(static_cast<float>(size.x), static_cast<float>(size.y));
}

}  // namespace ScreenTable
