#pragma once

#include "engine/Engine.h"

// The engine's state is read-only outside the engine. A test that starts its story from a state
// the engine would reach only after many ticks (a user being timed, a window count) sets it here.
struct EngineStateForTests
{
    static EngineState &of(Engine &engine) { return engine.m_state; }
};
