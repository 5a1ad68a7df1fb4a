#include "core/app/genericstate.h"

#include "core/console.h"
#include "core/objectwatch.h"
#include "objects/gameobject.h"

GenericState::GenericState() = default;

GenericState::~GenericState() {
    objectwatch::Gone(this);
    windows.clear();
    // Textures go with the renderer; the decoded sounds would stay for good.
    assetManager.ReleaseSounds();
    for (GameObject* object : ownedObjects) delete object;
    ownedObjects.clear();
}

void GenericState::UpdateInstances(float dt) {
    poolManager.Update(dt);
    ClearDepthMap(depthMap);
    poolManager.PreRender(depthMap);
}

void GenericState::RenderInstances() {
    for (auto& [key, objects] : depthMap)
        for (GameObject* object : objects) object->Render();
}

void GenericState::UpdateWindowses(float dt) {
    // A window added during the walk is visited in the same walk.
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] && !windows[i]->dead) windows[i]->Update(dt);
}

void GenericState::RenderWindowses() {
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] && !windows[i]->dead) windows[i]->Render(GenericPoint<float>(0, 0));
}

void GenericState::AddWindow(UIBase* window) {
    // The list deletes what it holds: a node held twice would be deleted twice.
    if (window == nullptr) {
        OV_LOG("Refusing a null window");
        return;
    }
    if (window->IsOwned()) {
        OV_LOG("Refusing %s: it already has an owner", window->id);
        return;
    }
    window->windowed = true;
    windows.emplace_back(window);
}
