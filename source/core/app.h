#pragma once

// The narrow way from the engine's services to the running application: its
// renderer, its window, its behaviour and what the current state owns. Answers
// sensibly before init and after Close. Includes no SDL, OpenAL or Lua header and
// nothing of core/app, so any layer may use it.
struct SDL_Renderer;
struct SDL_Window;
class AssetMannager;
class Behavior;
class Particle;
class PoolManager;
template <class T>
class SPP;

namespace app {

// Null until the screen starts and after it closes.
SDL_Renderer* Renderer();
SDL_Window* Window();
// True once a started application has let its renderer go: the textures went with it.
bool RendererGone();
// The behaviour the application events go to: the game's, or the engine's default one.
::Behavior* Behavior();
bool HasBegun();

// What the state on top of the stack owns; null while the stack is empty (see
// Game::GetCurrentState), so every caller copes.
bool HasState();
AssetMannager* StateAssets();
// Its second pool manager, where levels and scripts keep their pools.
PoolManager* StatePools();
SPP<Particle>* StateParticles();
bool IsQuitting();
void RequestQuit();

// A reader that goes away (the end of a pipe) must not end the program: the write
// fails instead of raising SIGPIPE, where the system has one.
void IgnoreBrokenPipes();

}  // namespace app
