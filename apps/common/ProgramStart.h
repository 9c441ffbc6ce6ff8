#pragma once

#include <QString>

namespace apps {

// The audio output a program plays through, as a GStreamer description: TALVORO_AUDIO_SINK
// where it is set (tests and scripts choose a silent one), else the system's. Each main reads
// it once and hands it down.
QString chosenAudioSink();

} // namespace apps
