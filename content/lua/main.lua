-- Runs once at start-up, before the first state exists and before the game adds its
-- own tables (g_level, g_player, g_controls ...): the top level uses only the engine's
-- script API, and the game's tables are used inside the functions the game calls later.

-- The first level a new or saved game plays; the demo is reached with "--level".
local FIRST_LEVEL = "tolvanu:wolf.xml"
local SLOTS = 3
-- The game's actions (their keys come from the settings).
local UP, DOWN, JUMP, ATTACK, START = 0, 1, 4, 6, 8
local ESCAPE = 27
local MOVE_SOUND = "tolvanu:menu select.wav"
local CLICK_SOUND = "tolvanu:menu/menu click.wav"

-- The base shades of the art, darkest first, as packed colours.
local function shade(n)
    local base = {{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}}
    local c = base[n]
    return g_render.FormatRGBA(c[1], c[2], c[3], 255)
end

-- What a slot holds: its lives, or "empty". Reading the lives loads the slot; the
-- choice loads or resets again, so nothing read here is kept.
local function slotLabel(slot)
    if not g_level.GetHasSave(slot) or not g_level.LoadFromFile(slot) then
        return "slot " .. slot .. "   empty"
    end
    return "slot " .. slot .. "   lives " .. g_player.GetLives()
end

-- A saved slot goes on from where it was; any other starts a new game in it.
local function startInSlot(slot)
    if not (g_level.GetHasSave(slot) and g_level.LoadFromFile(slot)) then
        g_level.Reset()
    end
    g_console.Print("main: the wolf's level starts in slot " .. slot)
    g_level.StartLevel(FIRST_LEVEL, slot)
end

-- The slot menu: a state of its own over the title. Up and down choose, jump, attack
-- or start confirm, Escape goes back; it closes in the frame it starts the level, so
-- the level ends back at the title.
local slotFont = nil -- one font for every opening; its sheet comes from each menu's cache

local function makeSlotMenu()
    local menu = LuaGameState()
    menu.selection = 0

    function menu:begin()
        -- Made while this state is current: its pictures live in its own cache.
        local colours = g_level.GetColorReplacer(ColorReplacer)
        slotFont = slotFont or CustomFont("tolvanu:letras.kratt")
        self.font = slotFont
        self.font:SetSprite(Sprite("tolvanu:letras.png", colours))
        self.selector = Sprite("tolvanu:select.png", colours)
        self.back = colours:Get(shade(1))
        self.labels = {}
        for slot = 1, SLOTS do self.labels[slot] = slotLabel(slot) end
        colours:destroy()
    end

    function menu:move(step)
        self.selection = (self.selection + step) % SLOTS
        g_sound.PlayOnce(MOVE_SOUND)
    end

    function menu:update(dt)
        if g_input.KeyPress(ESCAPE) then
            self.data.canClose = true
            return
        end
        if g_controls.KeyPress(UP) then self:move(-1) end
        if g_controls.KeyPress(DOWN) then self:move(1) end
        if g_controls.KeyPress(ATTACK) or g_controls.KeyPress(JUMP) or g_controls.KeyPress(START) then
            g_sound.PlayOnce(CLICK_SOUND)
            startInSlot(self.selection + 1)
            self.data.canClose = true
        end
    end

    local function centred(font, text, y)
        local size = font:GetSizes(text)
        font:Render(text, {x = math.floor(80 - size.x / 2), y = y}, 255)
    end

    function menu:render()
        local c = self.back
        g_render.DrawFillSquare({x = 0, y = 0, w = 160, h = 144},
                                g_render.GetR(c), g_render.GetG(c), g_render.GetB(c), 255)
        centred(self.font, "choose a slot", 16)
        for slot = 1, SLOTS do centred(self.font, self.labels[slot], 32 + 18 * slot) end
        self.selector:Render({x = 24, y = 50 + 18 * self.selection}, 0)
        centred(self.font, "esc  back", 126)
    end

    -- The state's instance outlives it in the title's table: let go of what it holds.
    function menu:finish()
        self.selector:destroy()
        self.selector = nil
        self.labels = nil
    end
    function menu:pause() end
    function menu:resume() end
    return menu
end

-- The title's start entry.
function callBeginSaveSelect()
    makeSlotMenu():Setup()
end

-- The title's own slot screen (which it never shows) has loaded or reset the slot.
function callBeginGame(slot, isNew, erased)
    g_level.StartLevel(FIRST_LEVEL, slot)
end

-- The engine's API is all the top level sees: a timer shows it is there.
local intro = Timer()
intro:SetDuration(25)
intro:Restart()
g_console.Print("main.lua ready, intro timer at " .. intro:Get())
