-- The side-by-side scene's window: 640 x 576, vsync off, no audio or joystick modules.
function love.conf(t)
    t.identity = "tolvanu-sidebyside"
    t.window.title = "side by side"
    t.window.width = 640
    t.window.height = 576
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
