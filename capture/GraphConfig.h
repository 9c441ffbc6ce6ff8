#pragma once

#include "capture/CaptureTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace capture {

// Everything that makes a capture set-up repeatable, with its one-line text form
// (kept in the programs' settings file).
class TGraphConfig {
public:
    TGraphConfig() { Clear(); }

    QString VCapSource;
    QString VCapSourceB; // camera B, composed into the lower strip; empty for none
    QString ACapSource;
    QString VComp;
    QString AComp;
    TACapMode ACapMode;
    TVCapMode VCapMode;
    QByteArray VCompState;
    bool WantCapture = false;
    bool WantPreview = false;
    bool WantBitmaps = false;
    bool WantAudio = false;
    bool WantDVAudio = false;
    bool WantAudioPreview = true;
    std::uint8_t PixelFormat = pf24bit;
    std::uint8_t DVResolution = dvrFull;
    QString CaptureFileName;
    bool UseTempFile = false;
    QString TempCaptureFileName;
    bool DoPreallocFile = false;
    std::uint32_t PreallocFileSize = 0;

    // The defaults; VCompState stays as it is.
    void Clear();
    QString SaveToText() const;
    // Never fails: unknown keys are ignored, bad numbers take their defaults.
    void LoadFromText(const QString& text);
};

// Where a capture file name of the configuration lies: always in `programDir` (with a
// trailing '/'), a relative name never above it, an absolute one as the same file name in it.
QString captureFilePath(const QString& programDir, const QString& name);
// The name a configuration keeps: relative, so a copied folder records into its own files and
// no folder but the program's is written.
QString ownCaptureFileName(const QString& name);
// Whether a capture file may be written over or deleted: missing, or a regular file (never a
// device, FIFO, folder or link).
bool replaceableCaptureFile(const QString& path);
// Deletes a capture file when it is a regular file; anything else stays untouched.
void removeCaptureFile(const QString& path);

// The comma text of a string list: quoted where an item needs it.
QString toCommaText(const QStringList& items);
QStringList fromCommaText(const QString& text);

QString BinToHex(const QByteArray& bytes);
QByteArray HexToBin(const QString& text);
QString GuidToHex(const Guid& guid);
Guid HexToGuid(const QString& text);

} // namespace capture
