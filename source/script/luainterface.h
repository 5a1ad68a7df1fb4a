#pragma once

// The script side's start, frame and close. The engine's script classes and
// tables are registered here as they come.
class LuaInterface {
public:
    static LuaInterface* Instance();

    void Startup();
    void Update(float dt);
    void Close();
};
