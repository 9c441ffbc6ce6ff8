#pragma once

#include "capture/MediaPlatform.h"

#include <QStringList>

#include <cstdio>

namespace common {
class MessageService;
}

namespace cli {

// Exit statuses shared by every command.
enum Status { Ok = 0, Failed = 1, Usage = 2 };

// What main hands every command.
struct Context {
    capture::MediaPlatform& platform; // the capture devices'
    common::MessageService& messages; // what the logic would show in a box
    QString programDir;               // Talvoro's program folder, with a trailing '/'
    QString audioSink;                // the audio output, a GStreamer description
};

// Each command takes its own arguments (without the command name) and main's context, and
// returns a Status. Results go to standard output, failures to standard error.
struct Command {
    const char* name;
    const char* synopsis; // one line for --help
    int (*run)(const QStringList& args, const Context& context);
    bool paints = false; // draws text into pictures, which needs the GUI application
};

// talvoro-cli position: camera positions from the buoys and the buoy lines of both strips.
int runPosition(const QStringList& args, const Context& context);
extern const char* const kPositionSynopsis;

// talvoro-cli calc: the jump triangulation on given site and line values.
int runCalc(const QStringList& args, const Context& context);
extern const char* const kCalcSynopsis;

// talvoro-cli scoreboard: one board command on a serial line, bytes and pauses as the program's.
int runScoreboard(const QStringList& args, const Context& context);
extern const char* const kScoreboardSynopsis;

// talvoro-cli announce: the spoken distance from a folder of word recordings.
int runAnnounce(const QStringList& args, const Context& context);
extern const char* const kAnnounceSynopsis;

// talvoro-cli devices: capture devices, their modes, and compressors.
int runDevices(const QStringList& args, const Context& context);
extern const char* const kDevicesSynopsis;

// talvoro-cli grab: frames of a capture device as bitmap files.
int runGrab(const QStringList& args, const Context& context);
extern const char* const kGrabSynopsis;

// talvoro-cli demo-site: the truth of the demo site's landings, or one of its frames.
int runDemoSite(const QStringList& args, const Context& context);
extern const char* const kDemoSiteSynopsis;

// talvoro-cli accuracy: the measuring method's error over a grid of landing points.
int runAccuracy(const QStringList& args, const Context& context);
extern const char* const kAccuracySynopsis;

// talvoro-cli import-project: an old Paradox project table as a new project.
int runImportProject(const QStringList& args, const Context& context);
extern const char* const kImportProjectSynopsis;

} // namespace cli
