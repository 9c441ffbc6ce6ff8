/*
 * Falls back to autoaudiosink when TALVORO_AUDIO_SINK is unset or empty.
 */
#include "apps/common/ProgramStart.h"

namespace apps {

QString chosenAudioSink()
{
    const QString sink = qEnvironmentVariable("TALVORO_AUDIO_SINK");
    return sink.isEmpty() ? QStringLiteral("autoaudiosink") : sink;
}

} // namespace apps
