-- Runs once at start-up, before the first state exists and before the game adds its
-- own tables (g_level, g_player, g_controls ...): the top level uses only the engine's
-- script API, and the game's tables are used inside the functions the game calls later.

-- The opening level a new game plays first; the demo is reached with "--level".
local FIRST_LEVEL = "tolvanu:wolf.xml"
-- Its save location's progress entry, as GetCompletionStatus counts (location + 1).
local FIRST_ENTRY = 1
-- The stages chosen after it, each with its save location.
local STAGES = {
    {name = "volcano", level = "tolvanu:2.xml", location = 1},
    {name = "lake", level = "tolvanu:3.xml", location = 2},
    {name = "works", level = "tolvanu:5.xml", location = 3},
    {name = "burrow", level = "tolvanu:4.xml", location = 4},
}
-- Pixels between the longest stage name and the stage choice's "done" column.
local DONE_GAP = 10
-- The progress entries a slot may hold: the opening level's and the stages'.
local LAST_LOCATION = 4
local PROGRESS_ENTRIES = 10
-- A slot file's size up to the end of its progress bytes.
local SLOT_BYTES = 84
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
-- How long the credits stay at least, in frame-time units (ten to a second).
local CREDITS_TIME = 30

-- The base shades of the art, darkest first, as packed colours.
local function shade(n)
    local base = {{27, 45, 9}, {64, 106, 21}, {121, 202, 40}, {202, 237, 167}}
    local c = base[n]
    return g_render.FormatRGBA(c[1], c[2], c[3], 255)
end

-- What a slot holds: its lives and the levels it has done, or "empty". Reading them
-- loads the slot; the choice loads or resets again, so nothing read here is kept.
local function slotLabel(slot)
    if not g_level.GetHasSave(slot) or not g_level.LoadFromFile(slot) then
        return "slot " .. slot .. "   empty"
    end
    -- The levels done of the whole game: the opening level and the stages.
    local done = g_level.GetCompletionStatus(FIRST_ENTRY) and 1 or 0
    for _, stage in ipairs(STAGES) do
        if g_level.GetCompletionStatus(stage.location + 1) then done = done + 1 end
    end
    return "slot " .. slot .. "  lives " .. g_player.GetLives() .. "  " .. done .. "/" .. (#STAGES + 1)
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

-- Whether every stage is completed in the loaded slot.
local function allStagesDone()
    for _, stage in ipairs(STAGES) do
        if not g_level.GetCompletionStatus(stage.location + 1) then return false end
    end
    return true
end

-- The slot file's size, or nil when it cannot be read.
local function slotFileSize(slot)
    local file = io.open("saves/" .. slot .. ".sv", "rb")
    if not file then return nil end
    local size = file:seek("end")
    file:close()
    return size
end

-- Where the progress bytes begin in a slot file.
local PROGRESS_AT = SLOT_BYTES - PROGRESS_ENTRIES

-- What is wrong with the loaded slot's progress table, or nil when nothing is: a file
-- that ends before its table holds no progress at all.
local function progressFault(slot)
    local size = slotFileSize(slot)
    if size and size <= PROGRESS_AT then
        return "its progress table is cut short (" .. size .. " of " .. SLOT_BYTES .. " bytes)"
    end
    return nil
end

-- A file cut inside its table still holds its first entries: they stand, and the slot's
-- reader has read the missing ones as not done. The next save writes the table whole.
local function noteCutProgress(slot)
    local size = slotFileSize(slot)
    if not size or size >= SLOT_BYTES then return end
    local held = size - PROGRESS_AT
    g_console.Print("main: slot " .. slot .. ": its progress table is cut short (" .. size .. " of " .. SLOT_BYTES ..
                    " bytes); the first " .. held .. " of its " .. PROGRESS_ENTRIES ..
                    " entries stand, the rest are read as not done")
end

-- Entries past the game's levels (a slot written by another version) name nothing to
-- play: they are passed over, and the progress of the real levels stands.
local function noteStrayProgress(slot)
    local stray = {}
    for location = LAST_LOCATION + 1, PROGRESS_ENTRIES - 1 do
        if g_level.GetCompletionStatus(location + 1) then stray[#stray + 1] = location end
    end
    if #stray == 0 then return end
    g_console.Print("main: slot " .. slot .. ": its progress names levels that do not exist (save locations " ..
                    table.concat(stray, ", ") .. "); they are ignored")
end

-- A progress table that cannot be trusted is dropped: the slot keeps its lives, counters
-- and difficulty and plays again from the opening level, which saves it whole.
local function dropProgress(slot, fault)
    local lives = g_player.GetLives()
    local difficulty = g_level.GetDificulty()
    local counters = {}
    for i = 0, 15 do counters[i] = g_player.GetSavedStorage(i) end
    g_level.Reset()
    g_player.SetLives(lives)
    g_level.SetDificulty(difficulty)
    for i = 0, 15 do g_player.SetSavedStorage(i, counters[i]) end
    g_console.Print("main: slot " .. slot .. ": " .. fault .. "; it starts again at the wolf's level")
end

-- A level brings its own music: the title's theme waits until the player is back.
local function startLevel(level, slot)
    titleTheme():Stop()
    g_level.StartLevel(level, slot)
end

-- The stage choice has no tune of its own: the title's theme plays there.
local function playTitleTheme()
    local theme = titleTheme()
    if not theme:IsPlaying() then theme:Play(true) end
end

-- A saved slot goes on from where it was; any other starts a new game in it.
-- Answers whether the slot's opening level is already done.
local function startInSlot(slot)
    if g_level.GetHasSave(slot) and g_level.LoadFromFile(slot) then
        local fault = progressFault(slot)
        if fault then
            dropProgress(slot, fault)
        else
            noteCutProgress(slot)
            noteStrayProgress(slot)
        end
    else
        g_level.Reset()
    end
    restoreLives(slot)
    if g_level.GetCompletionStatus(FIRST_ENTRY) then
        g_console.Print("main: slot " .. slot .. " goes on at the stage choice")
        return true
    end
    g_console.Print("main: the wolf's level starts in slot " .. slot)
    startLevel(FIRST_LEVEL, slot)
    return false
end

-- The game is over for now (the level was won, quit or lost): the front end gets its
-- palette and its theme back before the title shows again.
local function backAtTitle(slot)
    if g_player.GetLives() <= 0 and g_level.LoadFromFile(slot) then restoreLives(slot) end
    g_level.SetPallete(FRONT_PALETTE)
    playTitleTheme()
    g_console.Print("main: back at the title from slot " .. slot)
end

-- The menus' look: one font for every opening (its sheet comes from each menu's cache),
-- the darkest shade behind, texts centred.
local menuFont = nil

local function dressMenu(menu)
    -- Made while the menu is current: its pictures live in its own cache.
    local colours = g_level.GetColorReplacer(ColorReplacer)
    menuFont = menuFont or CustomFont("tolvanu:letras.kratt")
    menu.font = menuFont
    menu.font:SetSprite(Sprite("tolvanu:letras.png", colours))
    menu.selector = Sprite("tolvanu:select.png", colours)
    menu.back = colours:Get(shade(1))
    return colours
end

local function centred(font, text, y)
    local size = font:GetSizes(text)
    font:Render(text, {x = math.floor(80 - size.x / 2), y = y}, 255)
end

-- The rows of a menu start at one x, that of the widest row centred, so they line up;
-- the selector stands just before them (it is 6 wide, a gap of 4).
local function rowsLeft(font, texts)
    local widest = 0
    for _, text in ipairs(texts) do widest = math.max(widest, font:GetSizes(text).x) end
    return math.floor(80 - widest / 2)
end

-- The rows start at `left` when it is given.
local function renderRows(menu, texts, selection, left)
    left = left or rowsLeft(menu.font, texts)
    for i, text in ipairs(texts) do menu.font:Render(text, {x = left, y = 32 + 18 * i}, 255) end
    menu.selector:Render({x = math.max(0, left - 10), y = 45 + 18 * selection}, 0)
end

local function fillBack(c)
    g_render.DrawFillSquare({x = 0, y = 0, w = 160, h = 144},
                            g_render.GetR(c), g_render.GetG(c), g_render.GetB(c), 255)
end

local function confirmed()
    return g_controls.KeyPress(ATTACK) or g_controls.KeyPress(JUMP) or g_controls.KeyPress(START)
end

-- A confirm key still held from the screen before (the press that chose the slot or
-- ended a level) must not choose here: a menu listens once all of them are up.
local function confirmHeld()
    return g_controls.IsKeyDown(ATTACK) or g_controls.IsKeyDown(JUMP) or g_controls.IsKeyDown(START)
end

local function armed(menu)
    if not menu.armed and not confirmHeld() then menu.armed = true end
    return menu.armed
end

-- The credits, once every stage is completed: a key after a moment closes them.
local function makeCredits()
    local page = LuaGameState()

    function page:begin()
        local colours = g_level.GetColorReplacer(ColorReplacer)
        self.picture = Sprite("tolvanu:credits.png", colours)
        colours:destroy()
        self.shown = 0
        g_console.Print("main: the credits")
    end
    function page:update(dt)
        self.shown = self.shown + dt
        if not armed(self) then return end
        if self.shown >= CREDITS_TIME and (confirmed() or g_input.KeyPress(ESCAPE)) then
            self.data.canClose = true
        end
    end
    function page:render()
        self.picture:Render({x = 0, y = 0}, 0)
    end
    function page:finish()
        self.picture:destroy()
        self.picture = nil
    end
    function page:pause() end
    function page:resume() end
    return page
end

-- The stage choice of a slot: up and down choose, a confirm starts the stage's level
-- (a completed one may be played again), Escape goes back to the title. A finished
-- level comes back here; once every stage is completed the credits show, then the title.
local function makeStageMenu(slot)
    local menu = LuaGameState()
    menu.selection = 0
    menu.slot = slot

    -- The first stage not yet completed is chosen, on opening and back from a stage.
    function menu:chooseFirstOpen()
        for i, stage in ipairs(STAGES) do
            if not g_level.GetCompletionStatus(stage.location + 1) then
                self.selection = i - 1
                return
            end
        end
    end

    function menu:begin()
        g_level.SetPallete(FRONT_PALETTE)
        dressMenu(self):destroy()
        self:chooseFirstOpen()
        playTitleTheme()
        g_console.Print("main: the stage choice of slot " .. self.slot)
    end

    function menu:move(step)
        self.selection = (self.selection + step) % #STAGES
        g_sound.PlayOnce(MOVE_SOUND)
    end

    function menu:update(dt)
        if self.ending then
            self.data.canClose = true
            return
        end
        -- Back from a level or from the credits.
        if self.playing then
            self.playing = nil
            self.armed = false
            g_level.SetPallete(FRONT_PALETTE)
            if g_player.GetLives() <= 0 then
                self.data.canClose = true
                return
            end
            if allStagesDone() and not self.creditsShown then
                self.creditsShown = true
                self.ending = true
                g_console.Print("main: every stage is completed in slot " .. self.slot)
                makeCredits():Setup()
                return
            end
            self:chooseFirstOpen()
            playTitleTheme()
            g_console.Print("main: back at the stage choice of slot " .. self.slot)
        end
        armed(self)
        if g_input.KeyPress(ESCAPE) then
            self.data.canClose = true
            return
        end
        if g_controls.KeyPress(UP) then self:move(-1) end
        if g_controls.KeyPress(DOWN) then self:move(1) end
        if self.armed and confirmed() then
            local stage = STAGES[self.selection + 1]
            g_sound.PlayOnce(CLICK_SOUND)
            g_console.Print("main: the stage " .. stage.name .. " starts in slot " .. self.slot)
            self.playing = true
            startLevel(stage.level, self.slot)
        end
    end

    function menu:render()
        fillBack(self.back)
        centred(self.font, "choose a stage", 16)
        -- "done" stands in a column of its own past the longest name, the whole centred.
        local names, widest = {}, 0
        for i, stage in ipairs(STAGES) do
            names[i] = stage.name
            widest = math.max(widest, self.font:GetSizes(stage.name).x)
        end
        local column = widest + DONE_GAP
        local left = math.floor(80 - (column + self.font:GetSizes("done").x) / 2)
        renderRows(self, names, self.selection, left)
        for i, stage in ipairs(STAGES) do
            if g_level.GetCompletionStatus(stage.location + 1) then
                self.font:Render("done", {x = left + column, y = 32 + 18 * i}, 255)
            end
        end
        centred(self.font, "esc  title", 126)
    end

    function menu:finish()
        self.selector:destroy()
        self.selector = nil
    end
    function menu:pause() end
    function menu:resume() end
    return menu
end

-- The slot menu: a state of its own over the title. Up and down choose, jump, attack
-- or start confirm, Escape goes back. The chosen game's opening level runs over it, a
-- restart replacing a level there, then the stage choice once the opening level is done;
-- it runs again only once neither follows, and then ends the game and closes, so the
-- title comes back.
local function makeSlotMenu()
    local menu = LuaGameState()
    menu.selection = 0

    function menu:begin()
        dressMenu(self):destroy()
        self.labels = {}
        for slot = 1, SLOTS do
            self.labels[slot] = slotLabel(slot)
            g_console.Print("main: " .. self.labels[slot])
        end
    end

    function menu:move(step)
        self.selection = (self.selection + step) % SLOTS
        g_sound.PlayOnce(MOVE_SOUND)
    end

    function menu:openStages(slot)
        self.choosing = true
        makeStageMenu(slot):Setup()
    end

    function menu:update(dt)
        -- Nothing updates this state while a level or the stage choice is over it.
        if self.playing then
            local slot = self.playing
            if not self.choosing and g_player.GetLives() > 0 and g_level.GetCompletionStatus(FIRST_ENTRY) then
                self:openStages(slot)
                return
            end
            backAtTitle(slot)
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
        if confirmed() then
            g_sound.PlayOnce(CLICK_SOUND)
            local slot = self.selection + 1
            self.playing = slot
            if startInSlot(slot) then self:openStages(slot) end
        end
    end

    function menu:render()
        fillBack(self.back)
        centred(self.font, "choose a slot", 16)
        renderRows(self, self.labels, self.selection)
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
