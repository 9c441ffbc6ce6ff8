#pragma once

#include <QString>

#include <array>
#include <functional>
#include <span>

namespace scoreboard {
class SoundError;
}

namespace settings {

// The windows whose texts come from the language file.
enum class LanguageWindow { Main, Settings, NewProject };

// What a language text is set as.
enum class TextTarget {
    Caption,       // a label's or button's text, a group's title
    WindowCaption, // the window's own title
    TabText,       // the tab of a page, the page named
    ColumnTitle,   // a grid's column title
    MenuText,      // a menu's title or a menu item's text
    Message,       // a program-wide message text
};

// The program-wide message texts. %1, %2, %3 in a text stand for what its user puts in.
enum class MessageText {
    Quit,
    OverwriteCameras,
    TheJump,
    AlreadyExists,
    DeleteJumperWithJumps, // %1 the jumper's name
    ListWritten,           // %1 the file
    CoordinatesTakenOver,
    TakeCoordinatesOver, // %1 the settings tab, %2 the take-over button
    StartNew,            // %1 the file menu, %2 its item that creates a project
    StartOpen,           // %1 the file menu, %2 its item that opens one
    TakeOldTableOver,    // %1 the old table's file, %2 the new project's name
    NoSpace,             // why a file cannot be written: the disk is full
    NoPermission,        // ... writing there is not permitted
    ReadOnly,            // ... the disk is read-only
    SoundNotPlayed,      // %1 the word file, %2 why
    SoundMissing,        // why a word file cannot be played: it is missing
    SoundNotAFile,       // ... it is a folder, a pipe or a device
    SoundNotPlayable,    // ... it is no WAV sound the media system can play
    SoundTooSlow,        // ... it did not open in time
    NoAudioOutput,       // there is no audio output to play any word on
};
inline constexpr std::size_t kMessageTextCount = std::size_t(MessageText::NoAudioOutput) + 1;

// The program-wide message texts: German defaults until a language file sets them. One set
// is built in a program's main and handed to whatever words a message.
class MessageTexts {
public:
    MessageTexts();
    QString operator[](MessageText which) const { return texts_[std::size_t(which)]; }
    void set(MessageText which, const QString& text) { texts_[std::size_t(which)] = text; }

private:
    std::array<QString, kMessageTextCount> texts_;
};

// One text of a language file and where it goes. A key that labels several controls has
// one entry per control, in the order they are set.
struct LanguageText {
    const char* section;
    const char* key;
    const char* germanDefault; // UTF-8
    LanguageWindow window;
    TextTarget target;
    const char* objectName = nullptr; // the control (or page, menu, grid); unused for messages
    int column = -1;                  // ColumnTitle: the grid column from 0
    MessageText message = MessageText::Quit;
};

// Every text of the language files, in the order the windows apply them.
std::span<const LanguageText> languageTexts();

// ProgramDir + "Language/" + name + ".lf".
QString languageFilePath(const QString& programDir, const QString& languageName);

// Reads the language file of `languageName` and sets each text of `window` in order: the
// message texts into `messages`, every other text through `setText`. A missing file changes
// nothing (returns false); a key the file lacks gives its German default.
bool applyLanguage(const QString& programDir, const QString& languageName, LanguageWindow window,
                   MessageTexts& messages,
                   const std::function<void(const LanguageText&, const QString&)>& setText);

// Why a file could not be written, in the program's language for a full disk, a missing
// permission and a read-only disk; any other system reason as the system gives it.
QString fileErrorReason(const MessageTexts& messages, const QString& systemReason);

// Why a word of the spoken distance cannot be played, naming the file.
QString soundErrorText(const MessageTexts& messages, const scoreboard::SoundError& error);

// The question before a stored jump is overwritten: "Der Sprung " + jump + " " +
// " existiert bereits, überschreiben?" after a calculation; without the middle blank when
// a jump is declared invalid.
QString overwriteJumpQuestion(const MessageTexts& messages, int jump, bool afterCalculation);

} // namespace settings
