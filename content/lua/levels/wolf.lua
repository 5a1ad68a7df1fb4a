-- The wolf level's script: the hooks tell the console how the walk to the den goes.
-- What every level's script does is in lua/levelscript.lua.

local warned = false -- the cave's cell speaks once a load
local say

say = dofile("lua/levelscript.lua").define {
    name = "wolf",
    every = 15,
    progress = "%d s in the snow",
    onLoad = function() warned = false end,
    cells = {
        den = function(px, py)
            if warned then return false end
            warned = true
            say("tracks lead up to the den from %d, %d", px, py)
            return true
        end,
    },
}
