-- Runs once at start-up, before the first state exists and before the game adds
-- its own tables: only the engine's script API is here yet.
local intro = Timer()
intro:SetDuration(25)
intro:Restart()
g_console.Print("main.lua ready, intro timer at " .. intro:Get())
