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
-- The title and its menus are drawn in this palette, whatever a level loaded last.
local FRONT_PALETTE = "pallet:1.txt"
-- The lives a new game starts with, given back to a slot whose game is over.
local START_LIVES = 6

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

-- The title's theme; only the title's start entry leads here, so there is one.
local function titleTheme()
    return g_level.GetTitleBGM(Sound)
end

-- A game lost at 0 lives keeps the slot's progress and gets the lives of a new game
-- for the next try, so that no slot is left unplayable.
local function restoreLives(slot)
    if g_player.GetLives() > 0 then return end
    g_player.SetLives(START_LIVES)
    g_level.SaveOnFile(slot)
    g_console.Print("main: the game in slot " .. slot .. " is over; it goes on with " .. START_LIVES .. " lives")
end

-- A saved slot goes on from where it was; any other starts a new game in it. The
-- level brings its own music: the title's theme waits until the player is back.
local function startInSlot(slot)
    if not (g_level.GetHasSave(slot) and g_level.LoadFromFile(slot)) then
        g_level.Reset()
    end
    restoreLives(slot)
    g_console.Print("main: the wolf's level starts in slot " .. slot)
    titleTheme():Stop()
    g_level.StartLevel(FIRST_LEVEL, slot)
end

-- The game is over for now (the level was won, quit or lost): the front end gets its
-- palette and its theme back before the title shows again.
local function backAtTitle(slot)
    if g_player.GetLives() <= 0 and g_level.LoadFromFile(slot) then restoreLives(slot) end
    g_level.SetPallete(FRONT_PALETTE)
    local theme = titleTheme()
    if not theme:IsPlaying() then theme:Play(true) end
    g_console.Print("main: back at the title from slot " .. slot)
end

-- The slot menu: a state of its own over the title. Up and down choose, jump, attack
-- or start confirm, Escape goes back. The chosen game's levels run over it, a restart
-- replacing a level there; it runs again only once no level follows, and then ends the
-- game and closes, so the title comes back.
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
        -- Nothing updates this state while a level is queued: the game is over.
        if self.playing then
            backAtTitle(self.playing)
            self.playing = nil
            self.data.canClose = true
            return
        end
        if g_input.KeyPress(ESCAPE) then
            self.data.canClose = true
            return
        end
        if g_controls.KeyPress(UP) then self:move(-1) end
        if g_controls.KeyPress(DOWN) then self:move(1) end
        if g_controls.KeyPress(ATTACK) or g_controls.KeyPress(JUMP) or g_controls.KeyPress(START) then
            g_sound.PlayOnce(CLICK_SOUND)
            startInSlot(self.selection + 1)
            self.playing = self.selection + 1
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
        self.selector:Render({x = 24, y = 45 + 18 * self.selection}, 0)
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
    titleTheme():Stop()
    g_level.StartLevel(FIRST_LEVEL, slot)
end

-- The engine's API is all the top level sees: a timer shows it is there.
local intro = Timer()
intro:SetDuration(25)
intro:Restart()
g_console.Print("main.lua ready, intro timer at " .. intro:Get())
