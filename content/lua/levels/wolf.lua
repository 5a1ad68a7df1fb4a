-- The wolf level's script: the hooks tell the console how the walk to the den goes.
-- What every level's script does is in lua/levelscript.lua.

dofile("lua/levelscript.lua").define {
    name = "wolf",
    every = 15,
    progress = "%d s in the snow",
    tells = {den = "tracks lead up to the den from %d, %d"},
}
