-- The mole level's script: the hooks tell the console how the walk through the burrow goes.
-- What every level's script does is in lua/levelscript.lua.

local told = false -- the dojo's cell speaks once a load
local say

say = dofile("lua/levelscript.lua").define {
    name = "burrow",
    every = 20,
    progress = "%d s underground",
    onLoad = function() told = false end,
    cells = {
        dojo = function(px, py)
            if told then return false end
            told = true
            say("the dojo's gong sounds from %d, %d", px, py)
            return true
        end,
    },
}
