#pragma once

// The narrow way from the engine's services to the running application: its
// renderer, its window and its behaviour. Answers sensibly before init and after
// Close. Includes no SDL, OpenAL or Lua header, so any layer may use it.
struct SDL_Renderer;
struct SDL_Window;
class DefaultBehavior;

namespace app {

// Null until the screen starts and after it closes.
SDL_Renderer* Renderer();
SDL_Window* Window();
// True once a started application has let its renderer go: the textures went with it.
bool RendererGone();
// The behaviour the application events go to: the game's, or the engine's default one.
DefaultBehavior* Behavior();
bool HasBegun();
bool IsQuitting();
void RequestQuit();

// SIGINT and SIGTERM are noted here and then passed on to the handler that was
// there (SDL's, which queues the quit event). Installed once SDL has its own.
void CatchQuitSignals();
// True once either signal came: running scripts are stopped then.
bool QuitSignalled();
// A reader that goes away (the end of a pipe) must not end the program: the write
// fails instead of raising SIGPIPE, where the system has one.
void IgnoreBrokenPipes();

}  // namespace app
