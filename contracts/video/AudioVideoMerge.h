#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VideoTypes.h"

namespace framvex {

class TLog;

struct TAVMergeOption {
  std::string LibDir;
  std::string TempDir;
  std::string VideoFile;
  std::vector<std::string> AudioFiles;
  std::string OutputFile;
  TVideoOutputConfig VideoConfig;  // its audio fields set the music's encoding
  bool LoopAudio = false;
  std::function<void(uint8_t percent)> OnProgress;  // may throw to abort the merge
  std::function<void(const std::string& text)> OnError;
  std::shared_ptr<TLog> Log;  // kept for the merge's life
};

// Copies the video stream of VideoFile and the music of AudioFiles[0], decoded, resampled and
// encoded with the VideoConfig audio settings, into OutputFile; the music is repeated to the
// video's length when LoopAudio is set and always cut at the video's end.
class TAudioVideoMerge {
public:
  TAudioVideoMerge();
  ~TAudioVideoMerge();
  void CopyAVMOption(const TAVMergeOption& option);
  // Returns when done. Progress runs 0 to 100 by the output's time, never backwards.
  // Failures are reported through OnError (and leave no OutputFile; a file that was there is
  // touched only once the output is opened); an exception thrown by OnProgress passes through
  // after the output is removed. The muxer is ALL_VFS[VideoConfig.VideoFormat].Muxer; an
  // empty AudioCodec takes the muxer's default audio codec.
  void StartMerge();

private:
  TAVMergeOption FOption;
};

// Why the merge could not take MusicFile's sound (it cannot be opened, holds no audio, or none
// FFmpeg decodes), as the merge would say it; empty when it can.
std::string MusicSourceProblem(const std::string& musicFile);

}  // namespace framvex
