/*
 * Converts a TGraphConfig to and from one comma-separated line of key=value items, and keeps
 * capture file paths inside the program's folder. SaveToText builds the item list and toCommaText
 * joins it, quoting items that hold blanks, control characters, quotes or commas. LoadFromText
 * resets through Clear, splits with fromCommaText and looks each key up with valueOf, so key order
 * and unknown keys do not matter. GUIDs and VCompState travel as upper-case hex through BinToHex
 * and HexToBin. The path helpers use lstat, so only regular files, or names not yet there, are
 * written over or removed.
 */
#include "capture/GraphConfig.h"

#include "common/LocaleNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace capture {

namespace {

const QString kDefaultTempFile = QStringLiteral("captemp.avi");
const QString kDefaultCaptureFile = QStringLiteral("capture.avi");
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kComma = QLatin1Char(',');
const char* const kCameraBKey = "VCapSourceB";

// Blanks are codes 1 to 32; code 0 is left out because fromCommaText cuts the text at it before
// any skipping.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Any control character, space, quote or comma forces quotes, since an unquoted item ends at the
// first of these when read back; an empty item needs none and reads back as the empty run between
// two commas.
bool needsQuotes(const QString& item)
{
    for (QChar c : item) {
        if (c.unicode() <= 32 || c == kQuote || c == kComma)
            return true;
    }
    return false;
}

// The value of the first item "key=value" whose key matches without regard to case.
QString valueOf(const QStringList& items, const QString& key)
{
    for (const QString& item : items) {
        // Items without '=' are skipped; the value is everything after the first '=', so it may
        // itself contain '='.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq >= 0 && item.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1);
    }
    return {};
}

int intOf(const QStringList& items, const QString& key, int fallback)
{
    // A missing key gives an empty value, which takes the fallback whenever tryParseInt yields
    // nothing for it.
    return common::tryParseInt(valueOf(items, key)).value_or(fallback);
}

// The unsigned fields are written in their whole 32-bit range; a signed text of the same
// 32 bits reads as well.
std::uint32_t unsignedOf(const QStringList& items, const QString& key, std::uint32_t fallback)
{
    // Example: "-1" parses as signed and becomes 4294967295; "4294967295" fails the signed parse
    // but succeeds with toUInt; anything else gives the fallback.
    const QString text = valueOf(items, key);
    if (const auto value = common::tryParseInt(text))
        return std::uint32_t(*value);
    bool ok = false;
    const std::uint32_t value = text.toUInt(&ok, 10);
    return ok ? value : fallback;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // Any other character, a blank included, gives -1, which HexToBin takes as the end of the hex.
    return -1;
}

} // namespace

QString captureFilePath(const QString& programDir, const QString& name)
{
    // Example: "a/../../b.avi" cleans to "../b.avi", which climbs above the folder, so only
    // "b.avi" is kept; "sub/c.avi" stays as it is under programDir.
    const QString path = QDir::cleanPath(ownCaptureFileName(name));
    if (path == QLatin1String("..") || path.startsWith(QLatin1String("../")))
        return programDir + QFileInfo(path).fileName();
    return programDir + path;
}

// Example: "/tmp/x.avi" becomes "x.avi"; relative names, even with "..", pass through unchanged
// and are bounded later by captureFilePath.
QString ownCaptureFileName(const QString& name)
{
    // Only the program's folder is written: a name elsewhere means that name in it.
    return QDir::isAbsolutePath(name) ? QFileInfo(name).fileName() : name;
}

bool replaceableCaptureFile(const QString& path)
{
    struct stat st {};
    // lstat does not follow symbolic links, so a link is refused even when it points at a regular
    // file; a missing file is accepted, while any other lstat failure, such as denied permission,
    // refuses.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

void removeCaptureFile(const QString& path)
{
    struct stat st {};
    // Missing paths and anything not a regular file, links included, are left alone without an
    // error.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        QFile::remove(path);
}

QString toCommaText(const QStringList& items)
{
    QStringList written;
    for (const QString& item : items) {
        if (needsQuotes(item)) {
            QString quoted = item;
            // Inner quotes are doubled, the form fromCommaText turns back into one quote.
            quoted.replace(kQuote, QStringLiteral("\"\""));
            written << kQuote + quoted + kQuote;
        } else {
            written << item;
        }
    }
    return written.join(kComma);
}

QStringList fromCommaText(const QString& text)
{
    QStringList items;
    // A character of code 0 ends the text, as it ends a C string.
    const qsizetype end = text.contains(QChar(0)) ? text.indexOf(QChar(0)) : text.size();
    qsizetype p = 0;
    while (p < end && isBlank(text[p]))
        ++p;
    while (p < end) {
        QString item;
        // A quoted item runs to the next single quote; a doubled quote stands for one quote, and a
        // missing closing quote takes the rest of the text.
        if (text[p] == kQuote) {
            ++p;
            while (p < end) {
                if (text[p] == kQuote) {
                    if (p + 1 < end && text[p + 1] == kQuote) {
                        item += kQuote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // An unquoted item stops at a blank or comma; text right after a closing quote that is
            // neither starts a new item.
            while (p < end && text[p].unicode() > 32 && text[p] != kComma)
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (p < end && isBlank(text[p]))
            ++p;
        // A comma that is the last character adds a trailing empty item, so "a," gives "a" and "";
        // "a,,b" gives "a", "", "b".
        if (p < end && text[p] == kComma) {
            if (p + 1 == end)
                items << QString();
            do
                ++p;
            while (p < end && isBlank(text[p]));
        }
    }
    // Both an empty list and a list of one empty string are written as empty text and read back as
    // an empty list.
    return items;
}

QString BinToHex(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    // Two upper-case digits per byte, high nibble first: byte 0x3A gives "3A".
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const auto b = std::uint8_t(byte);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0F]);
    }
    return out;
}

QByteArray HexToBin(const QString& text)
{
    // An odd length gets a leading '0': "ABC" reads as "0ABC", giving bytes 0x0A and 0xBC.
    const QString even = text.size() % 2 ? QStringLiteral("0") + text : text;
    QByteArray out(even.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int high = hexDigit(even[2 * i]);
        const int low = hexDigit(even[2 * i + 1]);
        // At the first pair with a non-hex character the loop stops and the remaining bytes keep
        // their zero fill, so "12zz34" gives 0x12, 0x00, 0x00.
        if (high < 0 || low < 0)
            break;
        out[i] = char(high << 4 | low);
    }
    return out;
}

QString GuidToHex(const Guid& guid)
{
    return BinToHex(guid.bytes());
}

Guid HexToGuid(const QString& text)
{
    // Guid::fromBytes gets whatever length HexToBin produced, empty for a missing key.
    return Guid::fromBytes(HexToBin(text));
}

void TGraphConfig::Clear()
{
    WantCapture = WantPreview = WantBitmaps = WantAudio = WantDVAudio = false;
    WantAudioPreview = true;
    DoPreallocFile = false;
    PreallocFileSize = 0;
    UseTempFile = false;
    // Both capture file names get fixed defaults here and again in LoadFromText when the text has
    // none, so they are never empty.
    TempCaptureFileName = kDefaultTempFile;
    CaptureFileName = kDefaultCaptureFile;
    ACapMode = {};
    VCapMode = {};
    DVResolution = dvrFull;
    PixelFormat = pf24bit;
    VCapSource.clear();
    VCapSourceB.clear();
    ACapSource.clear();
    VComp.clear();
    AComp.clear();
}

QString TGraphConfig::SaveToText() const
{
    QStringList items;
    // Switches are written only when off, as "key=0"; LoadFromText reads a missing switch as 1, so
    // an absent switch means on.
    const std::pair<bool, const char*> switches[] = {
        {WantBitmaps, "WantBitmaps=0"},       {WantCapture, "WantCapture=0"},
        {WantPreview, "WantPreview=0"},       {WantDVAudio, "WantDVAudio=0"},
        {WantAudio, "WantAudio=0"},           {WantAudioPreview, "WantAudioPreview=0"},
        {DoPreallocFile, "DoPreallocFile=0"}, {UseTempFile, "UseTempFile=0"},
    };
    for (const auto& [on, item] : switches) {
        if (!on)
            items << QString::fromLatin1(item);
    }
    auto add = [&items](const char* key, const QString& value) {
        items << QString::fromLatin1(key) + QLatin1Char('=') + value;
    };
    add("PreallocFileSize", QString::number(PreallocFileSize));
    add("TempCaptureFileName", TempCaptureFileName);
    add("CaptureFileName", CaptureFileName);
    add("DVResolution", QString::number(DVResolution));
    add("PixelFormat", QString::number(PixelFormat));
    add("VCapSource", VCapSource);
    add("ACapSource", ACapSource);
    add("AComp", AComp);
    add("VComp", VComp);
    add("ACapModeMediaSubType", GuidToHex(ACapMode.SubType));
    add("ACapModeSampleRate", QString::number(ACapMode.SampleRate));
    // This key carries AvgByteRate here and in LoadFromText, so both places must change together.
    add("ACapModeAvgSampleRate", QString::number(ACapMode.AvgByteRate));
    add("ACapModeSampleSize", QString::number(ACapMode.SampleSize));
    add("ACapModeChannels", QString::number(ACapMode.Channels));
    add("VCapModeMediaSubType", GuidToHex(VCapMode.SubType));
    add("VCapModeWidth", QString::number(VCapMode.Width));
    add("VCapModeHeight", QString::number(VCapMode.Height));
    add("VCapModeBits", QString::number(VCapMode.BitCount));
    add("VCompState", BinToHex(VCompState));
    // Only where there is a camera B, so texts without one stay as they were.
    if (!VCapSourceB.isEmpty())
        add(kCameraBKey, VCapSourceB);
    return toCommaText(items);
}

void TGraphConfig::LoadFromText(const QString& text)
{
    // Clearing first leaves defaults for every key the text lacks.
    Clear();
    const QStringList items = fromCommaText(text);
    // A switch is on for any value above 0 and when missing or unparsable; "0" or a negative
    // number turns it off.
    auto flag = [&items](const char* key) { return intOf(items, QString::fromLatin1(key), 1) > 0; };
    auto number = [&items](const char* key, int fallback) {
        return intOf(items, QString::fromLatin1(key), fallback);
    };
    auto value = [&items](const char* key) { return valueOf(items, QString::fromLatin1(key)); };
    auto unsignedNumber = [&items](const char* key) {
        return unsignedOf(items, QString::fromLatin1(key), 0);
    };

    WantBitmaps = flag("WantBitmaps");
    WantCapture = flag("WantCapture");
    WantPreview = flag("WantPreview");
    WantAudio = flag("WantAudio");
    WantAudioPreview = flag("WantAudioPreview");
    WantDVAudio = flag("WantDVAudio");
    DoPreallocFile = flag("DoPreallocFile");
    UseTempFile = flag("UseTempFile");
    PreallocFileSize = unsignedNumber("PreallocFileSize");

    TempCaptureFileName = value("TempCaptureFileName");
    if (TempCaptureFileName.isEmpty())
        TempCaptureFileName = kDefaultTempFile;
    CaptureFileName = value("CaptureFileName");
    if (CaptureFileName.isEmpty())
        CaptureFileName = kDefaultCaptureFile;

    // The check runs on the byte after the cast, so larger numbers are truncated first; anything
    // above dvrDC falls back to dvrFull, as PixelFormat above pfCustom falls back to pf24bit.
    DVResolution = std::uint8_t(number("DVResolution", dvrFull));
    if (DVResolution > dvrDC)
        DVResolution = dvrFull;
    PixelFormat = std::uint8_t(number("PixelFormat", pf24bit));
    if (PixelFormat > pfCustom)
        PixelFormat = pf24bit;

    VCapSource = value("VCapSource");
    // A missing key leaves camera B empty, meaning none, so texts written without it still load.
    VCapSourceB = value(kCameraBKey);
    ACapSource = value("ACapSource");
    AComp = value("AComp");
    VComp = value("VComp");

    ACapMode.SubType = HexToGuid(value("ACapModeMediaSubType"));
    ACapMode.SampleRate = unsignedNumber("ACapModeSampleRate");
    ACapMode.AvgByteRate = unsignedNumber("ACapModeAvgSampleRate");
    ACapMode.SampleSize = unsignedNumber("ACapModeSampleSize");
    ACapMode.Channels = unsignedNumber("ACapModeChannels");
    VCapMode.SubType = HexToGuid(value("VCapModeMediaSubType"));
    VCapMode.Width = number("VCapModeWidth", 0);
    VCapMode.Height = number("VCapModeHeight", 0);
    VCapMode.BitCount = number("VCapModeBits", 0);

    // A missing key gives an empty VCompState; this is where it is reset, since Clear leaves it.
    VCompState = HexToBin(value("VCompState"));
}

} // namespace capture
