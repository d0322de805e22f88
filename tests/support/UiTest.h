#pragma once

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/ScriptedHost.h"
#include "toolkit/MessageLoop.h"

namespace koprana {

// Fixture for everything that shows windows: a virtual clock, the scripted host and an
// empty message queue, installed for the test and removed after it.
class UiTest : public ::testing::Test {
protected:
    UiTest() : clockGuard_(clock), hostGuard_(host) { MessageLoop::Instance().Clear(); }
    ~UiTest() override { MessageLoop::Instance().Clear(); }

    VirtualClock clock;
    ScriptedHost host{clock};

private:
    ScopedClock clockGuard_;
    ScopedHost hostGuard_;
};

}  // namespace koprana
