#pragma once

#include "tests/support/FakeAudioSink.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testing_support {

// A mono 8 kHz 16-bit PCM file of `ms` milliseconds of silence.
inline void writeWav(const QString& path, int ms)
{
    const quint32 samples = 8 * ms;
    const quint32 dataBytes = samples * 2;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    file.write(QByteArray(int(dataBytes), '\0'));
}

// A small PNG picture under `path`, whatever its name says: a file that is no sound.
inline void writePicture(const QString& path)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path, "PNG"));
}

// The twelve spoken words every language folder holds.
inline const QStringList allWords = {"0", "1", "2", "3", "4",     "5",
                                     "6", "7", "8", "9", "komma", "leer"};

// Language/<language>/<word>.wav in `programDir`, each word `ms` milliseconds of silence.
inline void writeRecordings(const QString& programDir, const QString& language, int ms)
{
    const QString folder = programDir + QStringLiteral("/Language/") + language;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& word : allWords)
        writeWav(folder + '/' + word + ".wav", ms);
}

} // namespace testing_support
