-- The water level's script: the hooks tell the console how the walk through the aqua goes.
-- What every level's script does is in lua/levelscript.lua.

local told = false -- the grotto's cell speaks once a load
local say

say = dofile("lua/levelscript.lua").define {
    name = "aqua",
    every = 20,
    progress = "%d s by the lake",
    onLoad = function() told = false end,
    cells = {
        grotto = function(px, py)
            if told then return false end
            told = true
            say("thunder rolls over the grotto at %d, %d", px, py)
            return true
        end,
    },
}
