-- What every level script shares. A level script loads this file and calls `define` once
-- with what its level does; `define` sets the five hooks the level calls ("onLoad",
-- "begin", "update", "finish", "onMakeObject") anew, so that no hook of an earlier level
-- runs in this one. Only the engine's script API is used (g_console), and the game's
-- tables only inside what a level hands in, which the game calls once it has them.
--
-- Each line of the log starts with the level's name: "wolf: loaded".

local levelscript = {}

-- The texts of the blocks the map makes itself. A map cell of named blocks also hands
-- "onMakeObject" its first text for each of its other texts (a block's parameter such as
-- "big" names no block), so such a text was made: nothing is said of it.
local MADE_BY_THE_MAP = {
    beltright = true, beltleft = true, brittle = true, slippery = true, ice = true,
    piston = true, moving = true, movingsmall = true, floater = true, fading = true,
}
levelscript.MADE_BY_THE_MAP = MADE_BY_THE_MAP

-- level.name     the log lines' front
-- level.every    seconds between progress lines, and level.progress(s) the line's text
--                for s seconds (a format with one %d, or a function printing its own)
-- level.onLoad() what else the level starts afresh
-- level.begins(a, b, c)  the begin line's text; "begins (a, b, c)" when not given
-- level.begin(a, b, c)   what else the level does as it begins
-- level.update(dt, played)  what else the level does each frame
-- level.finish() what else the level does as it ends
-- level.cells    the map's script cells by text: cells[text](px, py, n0, n1) says what
--                the cell is and returns true, or false to be reported as made of nothing
-- level.tells    cells that speak once a load: tells[text] is the line (a format of the
--                cell's px, py) its first cell says; a later one is made of nothing
-- Returns say(format, ...), which prints a line of the level's own.
function levelscript.define(level)
    local name = level.name
    local played = 0         -- seconds of play, summed from the frame times
    local nextReport = level.every
    local told = {}          -- the texts of level.tells said since the load

    local function say(format, ...)
        g_console.Print(name .. ": " .. string.format(format, ...))
    end

    function onLoad()
        played = 0
        nextReport = level.every
        told = {}
        if level.onLoad then level.onLoad() end
        say("loaded")
        return true
    end

    function begin(a, b, c)
        if level.begins then
            say("%s", level.begins(a, b, c))
        else
            say("begins (%s, %s, %s)", tostring(a), tostring(b), tostring(c))
        end
        if level.begin then level.begin(a, b, c) end
        return true
    end

    -- dt is in frame-time units, ten to a second.
    function update(dt)
        played = played + dt / 10
        if nextReport ~= nil and played >= nextReport then
            if type(level.progress) == "function" then
                level.progress(nextReport)
            else
                say(level.progress, nextReport)
            end
            nextReport = nextReport + level.every
        end
        if level.update then level.update(dt, played) end
        return true
    end

    function finish()
        say("finished after %.1f s", played)
        if level.finish then level.finish() end
        return true
    end

    -- The map's script cells and the texts no block knows.
    function onMakeObject(px, py, text, n0, n1)
        local cell = level.cells and level.cells[text]
        if cell and cell(px, py, n0, n1) then return true end
        local line = level.tells and level.tells[text]
        if line and not told[text] then
            told[text] = true
            say(line, px, py)
            return true
        end
        if not MADE_BY_THE_MAP[text] then say("nothing is made of '%s' at %d, %d", text, px, py) end
        return true
    end

    return say
end

return levelscript
