-- The wolf level's script. Only the engine's script API is used: the game's own tables
-- come later, so for now the hooks tell the console how the walk to the den goes.
-- Every hook is defined here: a hook left out would run an earlier level's.

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 15 -- when the next progress line is due
local warned = false  -- the cave's cell speaks once a load

function onLoad()
    played = 0
    nextReport = 15
    warned = false
    g_console.Print("wolf: loaded")
    return true
end

function begin(a, b, c)
    g_console.Print("wolf: begins (" .. tostring(a) .. ", " .. tostring(b) .. ", " .. tostring(c) .. ")")
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    if played >= nextReport then
        g_console.Print(string.format("wolf: %d s in the snow", nextReport))
        nextReport = nextReport + 15
    end
    return true
end

function finish()
    g_console.Print(string.format("wolf: finished after %.1f s", played))
    return true
end

-- The map's script cells and the texts no block knows.
function onMakeObject(px, py, text, n0, n1)
    if text == "den" and not warned then
        warned = true
        g_console.Print(string.format("wolf: tracks lead up to the den from %d, %d", px, py))
    else
        g_console.Print(string.format("wolf: nothing is made of '%s' at %d, %d", text, px, py))
    end
    return true
end
