-- The water level's script: the hooks tell the console how the walk through the aqua goes.
-- What every level's script does is in lua/levelscript.lua.

local told = false -- the grotto's cell speaks once a load
local say

say = dofile("lua/levelscript.lua").define {
    name = "aqua",
    every = 20,
    progress = "%d s by the lake",
    onLoad = function() told = false end,
    update = function()
        -- In the deer's grotto the view keeps between its walls, from the causeway down to its
        -- floor: locked once the falling dog is as low as the view's top comes by itself.
        local p = g_player.getPosition()
        if p.x >= 816 and p.y >= 144 then g_camera.UpdateByPos(800, 80, 832, 96) end
    end,
    cells = {
        grotto = function(px, py)
            if told then return false end
            told = true
            say("thunder rolls over the grotto at %d, %d", px, py)
            return true
        end,
    },
}
