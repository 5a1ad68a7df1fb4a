-- The fire level's script: the hooks tell the console how the climb through the fire
-- level goes. What every level's script does is in lua/levelscript.lua.
--
-- Where things are, in level pixels (a tile is 16):
--   the Blobbest's chamber  x 5712 to 5871, floor y 288; the fight starts at x 5728
--   the flamingo's arena    x 6080 to 6559, flat floor y 288, its boss cell (6400, 256)

local chamberX = 5712
local arenaX = 6080

-- The map has no script cells: its named blocks' texts come back to onMakeObject only.
dofile("lua/levelscript.lua").define {
    name = "fogo",
    every = 20,
    progress = "%d s in the heat",
    begins = function() return string.format("begins; the chamber at %d, the arena at %d", chamberX, arenaX) end,
}
