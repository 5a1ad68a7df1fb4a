-- The side-by-side scene for LOVE 11.4, the same as Tolvanu's (../tolvanu/lua/main.lua):
-- 1,500 script objects, each moving its box in its update and drawn as the 8 x 8 image
-- "dot.png", into a 160 x 144 canvas scaled 4x with nearest filtering onto 640 x 576.
-- After WARMUP frames it times FRAMES frames, prints the mean and quits. Its own run
-- loop has no frame sleep (the default one sleeps 1 ms a frame).

local COUNT = 1500
local WARMUP = 100
local FRAMES = tonumber(os.getenv("SIDEBYSIDE_FRAMES")) or 1000

local dot, canvas
local objects = {}

local function update(self, dt)
    local box = self.box
    local x = box.x + dt
    if x > 152 then x = 0 end
    box.x = x
end

local function draw(self)
    love.graphics.draw(dot, math.floor(self.box.x), math.floor(self.box.y))
end

function love.load()
    love.graphics.setDefaultFilter("nearest", "nearest")
    canvas = love.graphics.newCanvas(160, 144)
    dot = love.graphics.newImage("dot.png")
    for i = 1, COUNT do
        objects[i] = {box = {x = i % 152, y = (i * 7) % 136, w = 8, h = 8}, update = update, draw = draw}
    end
end

local function frame(dt)
    -- The game's frame time is in units of 100 ms: the same speed in pixels per frame.
    for i = 1, #objects do objects[i]:update(dt * 10) end
    love.graphics.setCanvas(canvas)
    love.graphics.clear(0, 0, 0, 1)
    for i = 1, #objects do objects[i]:draw() end
    love.graphics.setCanvas()
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.draw(canvas, 0, 0, 0, 4, 4)
    love.graphics.present()
end

function love.run()
    love.load()
    love.timer.step()
    local frames, start = 0, nil
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        frame(love.timer.step())
        frames = frames + 1
        if frames == WARMUP then start = love.timer.getTime() end
        if frames == WARMUP + FRAMES then
            local ms = (love.timer.getTime() - start) * 1000 / FRAMES
            print(string.format("sidebyside love frames=%d mean_ms=%.3f", FRAMES, ms))
            io.stdout:flush()
            return 0
        end
    end
end
