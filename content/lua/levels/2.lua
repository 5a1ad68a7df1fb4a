-- The fire level's script. Only the engine's script API is used; the hooks tell the
-- console how the climb through the volcano goes. Every hook is defined here: a hook
-- left out would run an earlier level's.
--
-- Where things are, in level pixels (a tile is 16):
--   the Blobbest's chamber  x 5712 to 5871, floor y 288; the fight starts at x 5728
--   the flamingo's arena    x 6080 to 6559, flat floor y 288, its boss cell (6400, 192)

local chamberX = 5712
local arenaX = 6080

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 20 -- when the next progress line is due

function onLoad()
    played = 0
    nextReport = 20
    g_console.Print("fogo: loaded")
    return true
end

function begin(a, b, c)
    g_console.Print(string.format("fogo: begins; the chamber at %d, the arena at %d", chamberX, arenaX))
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    if played >= nextReport then
        g_console.Print(string.format("fogo: %d s in the heat", nextReport))
        nextReport = nextReport + 20
    end
    return true
end

function finish()
    g_console.Print(string.format("fogo: finished after %.1f s", played))
    return true
end

-- The map's script cells and the texts no block knows; this map has none yet.
function onMakeObject(px, py, text, n0, n1)
    g_console.Print(string.format("fogo: nothing is made of '%s' at %d, %d", text, px, py))
    return true
end
