-- The demo level's script. The level is built before the game's own tables are used:
-- objects are made in "begin", when the level is the current state. Every hook is
-- defined here: a hook left out would run an earlier level's.

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 10 -- when the next progress line is due
local cells = 0       -- map cells handed to onMakeObject
local marker = nil    -- the event block that notes the player passing

-- Where the marker stands: on the ground between the start and the first stair, in the player's way.
local MARKER_X, MARKER_Y = 112, 144
local REGISTER, OVERLAP = 0, 1

function onLoad()
    played = 0
    nextReport = 10
    cells = 0
    marker = nil
    g_console.Print("demo: loaded")
    return true
end

-- The marker's events: its own Register call, then the player walking into it, once.
local function onMarker(self, dt, event)
    if event == REGISTER then
        g_console.Print(string.format("demo: a marker waits at %d, %d", self:GetX(), self:GetY()))
    elseif event == OVERLAP and self.data.stateId == 0 then
        self.data.stateId = 1
        local p = g_player.getPosition()
        g_console.Print(string.format("demo: the player reached the marker at %d, %d", p.x, p.y))
        self:Kill()
    end
    return true
end

function begin(a, b, c)
    g_console.Print("demo: begins (" .. tostring(a) .. ", " .. tostring(b) .. ", " .. tostring(c) .. ")")
    g_console.Print("demo: " .. g_player.GetLives() .. " lives, difficulty " .. g_level.GetDificulty())
    marker = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, MARKER_X, MARKER_Y)
    marker.call = onMarker
    marker:Register()
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    if played >= nextReport then
        local p = g_player.getPosition()
        g_console.Print(string.format("demo: %d s into the walk", nextReport))
        g_console.Print(string.format("demo: the player is at %d, %d", p.x, p.y))
        nextReport = nextReport + 10
    end
    return true
end

function finish()
    g_console.Print(string.format("demo: finished after %.1f s", played))
    marker = nil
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
