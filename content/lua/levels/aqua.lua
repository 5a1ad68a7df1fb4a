-- The water level's script. Only the engine's script API is used: the hooks tell the console
-- how the walk through the aqua goes. Every hook is defined here: a hook left out would run
-- an earlier level's.

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 20 -- when the next progress line is due
local told = false    -- the dojo's cell speaks once a load

function onLoad()
    played = 0
    nextReport = 20
    told = false
    g_console.Print("aqua: loaded")
    return true
end

function begin(a, b, c)
    g_console.Print("aqua: begins (" .. tostring(a) .. ", " .. tostring(b) .. ", " .. tostring(c) .. ")")
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    -- In the deer's grotto the view keeps between its walls, from the causeway down to its
    -- floor: locked once the falling dog is as low as the view's top comes by itself.
    local p = g_player.getPosition()
    if p.x >= 816 and p.y >= 144 then g_camera.UpdateByPos(800, 80, 832, 96) end
    if played >= nextReport then
        g_console.Print(string.format("aqua: %d s by the lake", nextReport))
        nextReport = nextReport + 20
    end
    return true
end

function finish()
    g_console.Print(string.format("aqua: finished after %.1f s", played))
    return true
end

-- The map's script cells and the texts no block knows.
function onMakeObject(px, py, text, n0, n1)
    if text == "grotto" and not told then
        told = true
        g_console.Print(string.format("aqua: thunder rolls over the grotto at %d, %d", px, py))
    else
        g_console.Print(string.format("aqua: nothing is made of '%s' at %d, %d", text, px, py))
    end
    return true
end
