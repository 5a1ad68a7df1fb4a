-- The demo level's script. Only the engine's script API is used: the game's own tables
-- come later, so for now the hooks tell the console what happens and keep the time.
-- Every hook is defined here: a hook left out would not run an earlier level's.

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 10 -- when the next progress line is due
local cells = 0       -- map cells handed to onMakeObject

function onLoad()
    played = 0
    nextReport = 10
    cells = 0
    g_console.Print("demo: loaded")
    return true
end

function begin(a, b, c)
    g_console.Print("demo: begins (" .. tostring(a) .. ", " .. tostring(b) .. ", " .. tostring(c) .. ")")
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    if played >= nextReport then
        g_console.Print(string.format("demo: %d s into the walk", nextReport))
        nextReport = nextReport + 10
    end
    return true
end

function finish()
    g_console.Print(string.format("demo: finished after %.1f s", played))
    return true
end

-- The map's script cells and the texts no block knows.
function onMakeObject(px, py, text, n0, n1)
    cells = cells + 1
    if text == "lamp" then
        g_console.Print(string.format("demo: a lamp of reach %d at %d, %d", n0, px, py))
    elseif text == "endsign" then
        g_console.Print(string.format("demo: the sign at %d, %d says the walk ends here", px, py))
    else
        g_console.Print(string.format("demo: nothing is made of '%s' at %d, %d", text, px, py))
    end
    return true
end
