-- The mole level's script: the hooks tell the console how the walk through the burrow goes.
-- What every level's script does is in lua/levelscript.lua.

local shelf = nil  -- the script's event block on the gunner's shelf
local say

-- Over the stone at the left end of the shelf over the draught hall, where the heavy gunner
-- guards the floppy.
local SHELF_X, SHELF_Y = 1200, 96
local OVERLAP = 1

-- The dog that climbs to the shelf is told of it once.
local function onShelf(self, dt, event)
    if event == OVERLAP and self.data.stateId == 0 then
        self.data.stateId = 1
        say("up on the gunner's shelf")
        self:Kill()
    end
    return true
end

say = dofile("lua/levelscript.lua").define {
    name = "burrow",
    every = 20,
    progress = "%d s underground",
    onLoad = function() shelf = nil end,
    begin = function()
        shelf = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, SHELF_X, SHELF_Y)
        shelf.call = onShelf
    end,
    finish = function() shelf = nil end,
    tells = {dojo = "the dojo's gong sounds from %d, %d"},
}
