-- The set-piece level's script. The scenes are the map's own event blocks; the script only
-- says where the player has got to. What every level's script does is in lua/levelscript.lua.

local reached = 0 -- the last stretch reported
local say

-- Where each stretch begins (x in pixels) and what it is called in the log.
local STRETCHES = {
    {x = 560, text = "the robot suit"},
    {x = 1152, text = "the gunner's hatch"},
    {x = 1888, text = "the lava walkway"},
    {x = 2848, text = "the bike"},
    {x = 5120, text = "the arena"},
}

-- The map has no script cells; any text no block knows is only reported.
say = dofile("lua/levelscript.lua").define {
    name = "5",
    onLoad = function() reached = 0 end,
    begins = function() return "begins" end,
    update = function(dt, played)
        local nextStretch = STRETCHES[reached + 1]
        if nextStretch == nil then return end
        local p = g_player.getPosition()
        if p.x >= nextStretch.x then
            reached = reached + 1
            say("%s reached after %.1f s", nextStretch.text, played)
        end
    end,
}
