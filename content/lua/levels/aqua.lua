-- The water level's script: the hooks tell the console how the walk through the aqua goes.
-- What every level's script does is in lua/levelscript.lua.

dofile("lua/levelscript.lua").define {
    name = "aqua",
    every = 20,
    progress = "%d s by the lake",
    update = function()
        -- In the deer's grotto the view keeps between its walls, from the causeway down to its
        -- floor: locked once the falling dog is as low as the view's top comes by itself.
        local p = g_player.getPosition()
        if p.x >= 816 and p.y >= 144 then g_camera.UpdateByPos(800, 80, 832, 96) end
    end,
    tells = {grotto = "thunder rolls over the grotto at %d, %d"},
}
