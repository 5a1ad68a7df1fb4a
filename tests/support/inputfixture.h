#pragma once

#include <gtest/gtest.h>

#include "input/inputmanager.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

namespace testkit {

// SDL under the dummy drivers and a freshly started hub; the hub is closed
// before SDL quits, as the application does.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        SdlSession::FlushEvents();
        input->init();
    }
    void TearDown() override { input->Close(); }

    // One frame of the hub; frame time in tenths of a second.
    void Frame(float dt = 1.0f) { input->Update(dt); }

    SdlSession sdl;
    LogCapture log;
    InputManager* input = InputManager::GetInstance();
};

}  // namespace testkit
