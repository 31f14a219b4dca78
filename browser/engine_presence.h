#pragma once
// Whether the page engine can be had on this machine, asked before any window is made, so
// that a machine without it gets a message naming what to install instead of windows whose
// pages never come.
#include <string>

namespace browser {

// Empty when the engine is there; else the message for the player (what is missing and
// what to install).
std::string MissingEngineMessage();

}  // namespace browser
