#pragma once

#include <map>
#include <memory>
#include <vector>

#include "graphics/assetmanager.h"
#include "objects/poolmanager.h"
#include "ui/uibase.h"

class GameObject;
class Particle;
template <class T>
class SPP;

// One screen of the game with its own world: its pools, its asset cache, its
// windows and the objects to draw this frame by layer.
class GenericState {
public:
    GenericState();
    GenericState(const GenericState&) = delete;
    GenericState& operator=(const GenericState&) = delete;
    virtual ~GenericState();

    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void Pause(GenericState*) {}
    virtual void Resume(GenericState*) {}

    // The second pool manager, where levels and scripts keep their pools; null here.
    virtual PoolManager* GetStatePoolManager() { return nullptr; }

    void UpdateInstances(float dt);
    void RenderInstances();
    void UpdateWindowses(float dt);
    void RenderWindowses();
    // The state takes the window and deletes it when it ends; a null window or a
    // node that already has an owner is refused with a log line.
    void AddWindow(UIBase* window);

    SPP<Particle>* particlePool = nullptr;
    std::map<int, std::vector<GameObject*>> depthMap;
    std::vector<GameObject*> ownedObjects;
    PoolManager poolManager{false, true};
    AssetMannager assetManager;
    int stateId = -1;
    bool finished = false;
    bool quitRequested = false;
    std::vector<std::unique_ptr<UIBase>> windows;
    long topFrames = 0;
};

// The base of the game's own states; their pools live in statePoolManager.
class State : public GenericState {
public:
    State() = default;
    ~State() override = default;

    void Pause(GenericState*) override {}
    void Resume(GenericState*) override {}
    PoolManager* GetStatePoolManager() override { return &statePoolManager; }

    PoolManager statePoolManager{false, true};
};
