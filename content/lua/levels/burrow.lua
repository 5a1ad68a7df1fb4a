-- The mole level's script. Only the engine's script API is used: the hooks tell the console
-- how the walk through the burrow goes. Every hook is defined here: a hook left out would run
-- an earlier level's.

local played = 0      -- seconds of play, summed from the frame times
local nextReport = 20 -- when the next progress line is due
local told = false    -- the dojo's cell speaks once a load
local shelf = nil     -- the script's event block on the gunner's shelf

-- The left end of the shelf over the draught hall, where the heavy gunner guards the floppy.
local SHELF_X, SHELF_Y = 1200, 112
local OVERLAP = 1

function onLoad()
    played = 0
    nextReport = 20
    told = false
    shelf = nil
    g_console.Print("burrow: loaded")
    return true
end

-- The dog that climbs to the shelf is told of it once.
local function onShelf(self, dt, event)
    if event == OVERLAP and self.data.stateId == 0 then
        self.data.stateId = 1
        g_console.Print("burrow: up on the gunner's shelf")
        self:Kill()
    end
    return true
end

function begin(a, b, c)
    g_console.Print("burrow: begins (" .. tostring(a) .. ", " .. tostring(b) .. ", " .. tostring(c) .. ")")
    shelf = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, SHELF_X, SHELF_Y)
    shelf.call = onShelf
    return true
end

-- dt is in frame-time units, ten to a second.
function update(dt)
    played = played + dt / 10
    if played >= nextReport then
        g_console.Print(string.format("burrow: %d s underground", nextReport))
        nextReport = nextReport + 20
    end
    return true
end

function finish()
    g_console.Print(string.format("burrow: finished after %.1f s", played))
    shelf = nil
    return true
end

-- The map's script cells and the texts no block knows.
function onMakeObject(px, py, text, n0, n1)
    if text == "dojo" and not told then
        told = true
        g_console.Print(string.format("burrow: the dojo's gong sounds from %d, %d", px, py))
    else
        g_console.Print(string.format("burrow: nothing is made of '%s' at %d, %d", text, px, py))
    end
    return true
end
