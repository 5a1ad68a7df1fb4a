-- The side-by-side scene, run by the real game program from a bench game folder (see
-- ../../run.sh): 1,500 script objects, each moving its box in its update and drawn as the
-- 8 x 8 image "dot.png". The game draws them into its 160 x 144 screen texture and
-- stretches that once, 4x, onto the 640 x 576 window (as LOVE's canvas), so the frame is
-- mostly the 1,500 script calls each way and the small draws, not the window's filling.
-- After WARMUP frames it times FRAMES frames, prints the mean and ends the program.
--
-- The game's frame cap stays: GameBehavior sets ConfigManager::MaxFps to 200 in code and
-- no script call or setting changes it, so a frame shorter than 5 ms sleeps the rest.

local COUNT = 1500
local WARMUP = 100
local FRAMES = tonumber(os.getenv("SIDEBYSIDE_FRAMES")) or 1000

local function update(self, dt)
    local x = self:GetX() + dt
    if x > 152 then x = 0 end
    self:SetX(x)
end

local function render(self)
    local at = self.at
    at.x = self:GetX()
    at.y = self:GetY()
    self.dot:Render(at, 0)
end

local function makeScene()
    local scene = LuaGameState()
    scene.frames = 0

    -- Made while the scene is current: the objects go into its pool.
    function scene:begin()
        self.dot = Sprite("dot.png")
        for i = 1, COUNT do
            local o = LuaObject(i % 152, (i * 7) % 136)
            o.data.forceUpdate = true
            o.data.forceRender = true
            o.at = {x = 0, y = 0}
            o.dot = self.dot
            o.Update = update
            o.Render = render
        end
    end

    function scene:update(dt)
        self.frames = self.frames + 1
        if self.frames == WARMUP then self.clock = Stopwatch() end
        if self.frames == WARMUP + FRAMES then
            print(string.format("sidebyside tolvanu frames=%d mean_ms=%.3f", FRAMES, self.clock:Get() / FRAMES))
            io.stdout:flush()
            os.exit(0)
        end
    end

    function scene:render() end
    function scene:finish() end
    function scene:pause() end
    function scene:resume() end
    return scene
end

-- The game queues its title after this script has run, and the title comes over the first
-- state. This first state is only a launcher: as the title comes over it, it queues the
-- scene, which then comes over the title before the title ever begins.
local launcher = LuaGameState()
function launcher:begin() end
function launcher:update(dt) end
function launcher:render() end
function launcher:finish() end
function launcher:resume() end
function launcher:pause()
    if self.launched then return end
    self.launched = true
    makeScene():Setup()
end
launcher:Setup()
