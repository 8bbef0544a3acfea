#pragma once
// A video run whose task asks the encoder for more than it takes would fail only after the
// overwrite question, with the encoder's technical text.
#include <string>

namespace tolbex {

class TGSProj;

// The message for the user when a checked task's video is beyond what the encoder and the
// format take (frame size, frame rate, bit rate), or its music gives no sound (each music
// file asked once); empty when every checked task's is fine.
std::string FindEncoderLimitProblem(const TGSProj& project);

}  // namespace tolbex
