-- The demo level's script. The level is built before the game's own tables are used:
-- objects are made in "begin", when the level is the current state. What every level's
-- script does is in lua/levelscript.lua.

local marker = nil -- the event block that notes the player passing
local say

-- Where the marker stands: on the ground between the start and the first stair, in the player's way.
local MARKER_X, MARKER_Y = 112, 144
local REGISTER, OVERLAP = 0, 1

-- The marker's events: its own Register call, then the player walking into it, once.
local function onMarker(self, dt, event)
    if event == REGISTER then
        say("a marker waits at %d, %d", self:GetX(), self:GetY())
    elseif event == OVERLAP and self.data.stateId == 0 then
        self.data.stateId = 1
        local p = g_player.getPosition()
        say("the player reached the marker at %d, %d", p.x, p.y)
        self:Kill()
    end
    return true
end

say = dofile("lua/levelscript.lua").define {
    name = "demo",
    every = 10,
    progress = function(seconds)
        local p = g_player.getPosition()
        say("%d s into the walk", seconds)
        say("the player is at %d, %d", p.x, p.y)
    end,
    onLoad = function() marker = nil end,
    begin = function()
        say("%s lives, difficulty %s", g_player.GetLives(), g_level.GetDificulty())
        marker = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, MARKER_X, MARKER_Y)
        marker.call = onMarker
        marker:Register()
    end,
    finish = function() marker = nil end,
    cells = {
        lamp = function(px, py, n0)
            say("a lamp of reach %d at %d, %d", n0, px, py)
            return true
        end,
        endsign = function(px, py)
            say("the sign at %d, %d says the walk ends here", px, py)
            return true
        end,
    },
}
