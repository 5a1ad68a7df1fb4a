-- The set-piece level's script. The scenes are the map's own event blocks; the script only
-- says where the player has got to. Every hook is defined here: a hook left out would run an
-- earlier level's.

local played = 0   -- seconds of play, summed from the frame times
local reached = 0  -- the last stretch reported

-- Where each stretch begins (x in pixels) and what it is called in the log.
local STRETCHES = {
    {x = 560, text = "the robot suit"},
    {x = 1152, text = "the gunner's hatch"},
    {x = 1888, text = "the lava walkway"},
    {x = 2848, text = "the bike"},
    {x = 5120, text = "the arena"},
}

function onLoad()
    played = 0
    reached = 0
    g_console.Print("5: loaded")
    return true
end

function begin(a, b, c)
    g_console.Print("5: begins")
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    local nextStretch = STRETCHES[reached + 1]
    if nextStretch ~= nil then
        local p = g_player.getPosition()
        if p.x >= nextStretch.x then
            reached = reached + 1
            g_console.Print(string.format("5: %s reached after %.1f s", nextStretch.text, played))
        end
    end
    return true
end

function finish()
    g_console.Print(string.format("5: finished after %.1f s", played))
    return true
end

-- The map has no script cells; any text no block knows is only reported.
function onMakeObject(px, py, text, n0, n1)
    g_console.Print(string.format("5: nothing is made of '%s' at %d, %d", text, px, py))
    return true
end
