#pragma once
// Internal to the video kit.
namespace framvex {
// Whether register_frameinput has been called in this process.
bool FrameInputRegistered();
}  // namespace framvex
