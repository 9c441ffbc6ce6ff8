#pragma once

#include <QString>

namespace testing_support {

// The audio output a test or benchmark hands its program: a clocked fake, so sounds take
// their time and nobody hears them. A program started as a process takes it as
// TALVORO_AUDIO_SINK.
inline QString fakeAudioSink()
{
    return QStringLiteral("fakesink sync=true");
}

} // namespace testing_support
