/*
 * Keeps one table of every language-file text, each with its section, key, German default, owning
 * window and the kind of target it sets, and routes a language file through it. The table order is
 * also the order in which texts are applied. MessageTexts starts from the table's German defaults.
 * applyLanguage reads the chosen file with common::IniFile and, for one window, stores message
 * entries in MessageTexts and passes all other entries to the caller's setText callback. The other
 * helpers build full messages from those stored texts: a worded file error, a sound failure, or
 * the overwrite question.
 */
#include "settings/Language.h"

#include "common/IniFile.h"
#include "scoreboard/SoundPlayer.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>

namespace settings {

namespace {

using enum LanguageWindow;
using enum TextTarget;

// Section by section in the order the windows apply them; within a section key by key,
// and for a key that labels several controls, control by control.
constexpr LanguageText kTexts[] = {
    {"Menu", "File", "Datei", Main, MenuText, "Datei1"},
    {"Menu", "New", "Neu", Main, MenuText, "Neu1"},
    {"Menu", "Open", "Öffnen", Main, MenuText, "ffnen1"},
    {"Menu", "Close", "Schließen", Main, MenuText, "Schlieen1"},
    {"Menu", "Display", "Anzeige", Main, MenuText, "Anzeige1"},
    {"Menu", "Displaytest", "Anzeigetest", Main, MenuText, "test1"},
    {"Menu", "Display off", "Anzeige aus", Main, MenuText, "Anzeigeaus1"},
    {"Menu", "show distance", "Weite nazeigen", Main, MenuText, "WeiteAnzeigen1"},
    {"Menu", "Options", "Optionen", Main, MenuText, "Optionen1"},
    {"Menu", "Settings", "Einstellungen", Main, MenuText, "Einstellungen1"},

    {"Sheet", "Print", "Druckansicht", Main, TabText, "TabSheet1"},
    {"Sheet", "General", "Allgemein", Main, TabText, "TabSheet2"},
    {"Sheet", "Overview", "Übersicht", Main, TabText, "TabSheet3"},
    {"Sheet", "Settings", "Einstellungen", Main, TabText, "TabSheet4"},
    {"Sheet", "Camera", "Kamera", Main, TabText, "TabSheet5"},

    {"Box", "Cameracoordinates", "Kamerakoordinaten", Main, Caption, "Box_Kamera"},
    {"Box", "Buoy 3", "Boje 3", Main, Caption, "Box_Boje3"},
    {"Box", "Buoy 4", "Boje 4", Main, Caption, "Box_Boje4"},
    {"Box", "Buoy 4", "Boje 4", Main, Caption, "Label_Boje4Titel"},
    {"Box", "Buoy 6", "Boje 6", Main, Caption, "Box_Boje6"},
    {"Box", "Display", "Anzeige", Main, Caption, "Box_Anzeige"},
    {"Box", "Display", "Anzeige", Settings, Caption, "Box_Anzeige"},
    {"Box", "Lines", "Linien", Main, Caption, "Box_Linien"},
    {"Box", "Lines", "Linien", Main, Caption, "Box_Linien2"},
    {"Box", "Picture", "Bild", Main, Caption, "Box_Bild"},
    {"Box", "Distance", "Sprungweite", Main, Caption, "Box_Weite"},
    {"Box", "Distance", "Sprungweite", Main, Caption, "Box_Weite2"},
    {"Box", "Standartsavepath", "Standartspeicherpfad", Settings, Caption, "Box_pfade"},
    {"Box", "Language", "Sprache", Settings, Caption, "Box_Sprache"},

    {"Table", "Number", "Nummer", Main, ColumnTitle, "DBGrid1", 0},
    {"Table", "Name", "Name", Main, ColumnTitle, "DBGrid1", 1},
    {"Table", "Country", "Land", Main, ColumnTitle, "DBGrid1", 2},
    {"Table", "Dist. 1", "Weite 1", Main, ColumnTitle, "DBGrid1", 3},
    {"Table", "Dist. 2", "Weite 2", Main, ColumnTitle, "DBGrid1", 4},
    {"Table", "Dist. 3", "Weite 3", Main, ColumnTitle, "DBGrid1", 5},
    {"Table", "Dist. 4", "Weite 4", Main, ColumnTitle, "DBGrid1", 6},
    {"Table", "Dist. 5", "Weite 5", Main, ColumnTitle, "DBGrid1", 7},
    {"Table", "max Dist.", "max Weite", Main, ColumnTitle, "DBGrid1", 8},

    {"Label", "Camera A", "Kamera A", Main, Caption, "Label_KameraA"},
    {"Label", "Camera B", "Kamera B", Main, Caption, "Label_KameraB"},
    {"Label", "Length in Sec.", "Dauer in Sek.", Main, Caption, "Label_AnzTime"},
    {"Label", "upper line", "obere Linie", Main, Caption, "Label_obereLinie_Boje3"},
    {"Label", "upper line", "obere Linie", Main, Caption, "Label_obereLinie_Boje4"},
    {"Label", "upper line", "obere Linie", Main, Caption, "Label_obereLinie_Boje6"},
    {"Label", "upper line", "obere Linie", Main, Caption, "Label_obereLinie_Linien"},
    {"Label", "upper line", "obere Linie", Main, Caption, "Label_obereLinie_Linien2"},
    {"Label", "lower line", "untere Linie", Main, Caption, "Label_untereLinie_Boje3"},
    {"Label", "lower line", "untere Linie", Main, Caption, "Label_untereLinie_Boje4"},
    {"Label", "lower line", "untere Linie", Main, Caption, "Label_untereLinie_Boje6"},
    {"Label", "lower line", "untere Linie", Main, Caption, "Label_untereLinie_Linien"},
    {"Label", "lower line", "untere Linie", Main, Caption, "Label_untereLinie_Linien2"},
    {"Label", "Startnumber", "Startnummer", Main, Caption, "Label_Startnummer"},
    {"Label", "Startnumber", "Startnummer", Main, Caption, "Label_Startnummer2"},
    {"Label", "Jump", "Sprung", Main, Caption, "Label_Sprung"},
    {"Label", "Name", "Name", Main, Caption, "Label_Name"},
    {"Label", "Country", "Land", Main, Caption, "Label_Land"},
    {"Label", "Angle", "Winkel", Main, Caption, "Label13"},
    {"Label", "Lenscorrection", "Linsenkorrektur", Main, Caption, "CheckBox_Linse"},
    {"Label", "Skilength", "Skilänge", Settings, Caption, "Label_Skilaenge"},
    {"Label", "mechanically", "mechanisch", Settings, Caption, "RadioButton1"},

    {"Button", "Camera On", "Kamera An", Main, Caption, "Button6"},
    {"Button", "Camera Off", "Kamera Aus", Main, Caption, "Button8"},
    {"Button", "Print", "Drucken", Main, Caption, "Button2"},
    {"Button", "load picture", "Bild laden", Main, Caption, "Button11"},
    {"Button", "remove picture", "Bild entfernen", Main, Caption, "Button12"},
    {"Button", "Calculate", "Berechnen", Main, Caption, "Button1"},
    {"Button", "Invalid (0m)", "Ungültig (0m)", Main, Caption, "Button5"},
    {"Button", "Time (T)", "Zeitfehler (T)", Main, Caption, "Button10"},
    {"Button", "Save", "Speichern", Main, Caption, "BitBtn1"},
    {"Button", "add", "hinzufügen", Main, Caption, "Button3"},
    {"Button", "delete person", "Springer löschen", Main, Caption, "Button4"},
    {"Button", "Cancel", "Abbrechen", Settings, Caption, "BitBtn2"},
    {"Button", "Cancel", "Abbrechen", NewProject, Caption, "BitBtn2"},

    {"Name", "Settings", "Einstellungen", Settings, WindowCaption},
    {"Name", "create new project", "Neues Projekt erstellen", NewProject, WindowCaption},

    {"Strings", "Quitmsg", "Wollen Sie Talvoro wirklich Beenden?", Main, Message, nullptr, -1,
     MessageText::Quit},
    {"Strings", "Overwritemsg",
     "Dies berechnet ihnen die Kamerakoordinaten und überschreibt diese!", Main, Message, nullptr,
     -1, MessageText::OverwriteCameras},
    {"Strings", "The jump", "Der Sprung ", Main, Message, nullptr, -1, MessageText::TheJump},
    {"Strings", "does allready exist, overwrite?", " existiert bereits, überschreiben?", Main,
     Message, nullptr, -1, MessageText::AlreadyExists},
    {"Strings", "Delete jumper with jumps",
     "Der Springer \"%1\" hat gespeicherte Sprünge. Springer mit allen Sprüngen löschen?", Main,
     Message, nullptr, -1, MessageText::DeleteJumperWithJumps},
    {"Strings", "List written", "Liste gespeichert: %1", Main, Message, nullptr, -1,
     MessageText::ListWritten},
    {"Strings", "Coordinates taken over", "Koordinaten übernommen", Main, Message, nullptr, -1,
     MessageText::CoordinatesTakenOver},
    {"Strings", "Take coordinates over",
     "Bitte zuerst die Koordinaten auf der Seite \"%1\" mit \"%2\" übernehmen.", Main, Message,
     nullptr, -1, MessageText::TakeCoordinatesOver},
    {"Strings", "Start new", "%1 → %2: ein neues Projekt erstellen", Main, Message, nullptr, -1,
     MessageText::StartNew},
    {"Strings", "Start open", "%1 → %2: ein vorhandenes Projekt öffnen", Main, Message, nullptr, -1,
     MessageText::StartOpen},
    {"Strings", "Take old table over",
     "Die Datei \"%1\" ist eine Projekttabelle des alten Formats (Paradox). Als neues Projekt "
     "\"%2\" im Ordner Save übernehmen? Die alte Datei bleibt unverändert.",
     Main, Message, nullptr, -1, MessageText::TakeOldTableOver},
    {"Strings", "No space", "kein Platz mehr auf dem Datenträger", Main, Message, nullptr, -1,
     MessageText::NoSpace},
    {"Strings", "No permission", "keine Berechtigung zum Schreiben", Main, Message, nullptr, -1,
     MessageText::NoPermission},
    {"Strings", "Read-only", "der Datenträger ist schreibgeschützt", Main, Message, nullptr, -1,
     MessageText::ReadOnly},
    {"Strings", "Sound not played", "Die Sprachdatei \"%1\" kann nicht abgespielt werden: %2", Main,
     Message, nullptr, -1, MessageText::SoundNotPlayed},
    {"Strings", "Sound missing", "die Datei fehlt", Main, Message, nullptr, -1,
     MessageText::SoundMissing},
    {"Strings", "Sound not a file", "sie ist keine gewöhnliche Datei", Main, Message, nullptr, -1,
     MessageText::SoundNotAFile},
    {"Strings", "Sound not playable", "sie ist kein abspielbarer WAV-Ton", Main, Message, nullptr,
     -1, MessageText::SoundNotPlayable},
    {"Strings", "Sound too slow", "sie wurde nicht rechtzeitig geöffnet", Main, Message, nullptr,
     -1, MessageText::SoundTooSlow},
    {"Strings", "No audio output",
     "Die Weite kann nicht angesagt werden: es gibt keine Tonausgabe.", Main, Message, nullptr, -1,
     MessageText::NoAudioOutput},
};

} // namespace

// Walks the whole table and ignores the window, because every message entry belongs to Main. Each
// of the 20 MessageText values has exactly one entry, so every slot gets its German default before
// any language file is read. Non-message entries keep the default message value Quit, so the
// target check keeps them from overwriting that slot.
MessageTexts::MessageTexts()
{
    // If two entries named the same message, the later one would win, since set simply replaces
    // the stored text.
    for (const LanguageText& text : kTexts) {
        if (text.target == Message)
            set(text.message, QString::fromUtf8(text.germanDefault));
    }
}

std::span<const LanguageText> languageTexts()
{
    // The span points into the static table, so it stays valid for the whole run. LanguageApplier
    // walks it to find controls that a window lacks.
    return kTexts;
}

QString languageFilePath(const QString& programDir, const QString& languageName)
{
    // Plain concatenation with no separator added, so programDir must already end with one. For
    // example, "/opt/app/" and "English" give "/opt/app/Language/English.lf".
    return programDir + QLatin1String("Language/") + languageName + QLatin1String(".lf");
}

bool applyLanguage(const QString& programDir, const QString& languageName, LanguageWindow window,
                   MessageTexts& messages,
                   const std::function<void(const LanguageText&, const QString&)>& setText)
{
    const QString path = languageFilePath(programDir, languageName);
    // isFile rejects both a missing path and a folder of that name. It returns before anything is
    // set, so the messages and controls keep their current texts.
    if (!QFileInfo(path).isFile())
        return false;
    const common::IniFile file(path);
    // Table order is kept, so a key that labels several controls sets them in turn. Entries for
    // other windows are skipped. Only Main has message entries, so the Settings and NewProject
    // windows never touch messages.
    for (const LanguageText& text : kTexts) {
        if (text.window != window)
            continue;
        // Each key falls back to its German default. Suppose a file lacks a key that another
        // language file had set. Switching to that file restores the German text; the earlier
        // translation does not remain.
        const QString value =
            file.readString(QString::fromUtf8(text.section), QString::fromUtf8(text.key),
                            QString::fromUtf8(text.germanDefault));
        // Message entries never reach setText, so the callback only has to handle control targets.
        if (text.target == Message)
            messages.set(text.message, value);
        else
            setText(text, value);
    }
    return true;
}

// Matches the reason as text, not as a number. For each known error number, qt_error_string gives
// its system wording, and an exact match selects the translated text. Both a full disk and an
// exceeded quota become NoSpace, and EACCES and EPERM both become NoPermission. Any reason that
// matches none of them is returned unchanged.
QString fileErrorReason(const MessageTexts& messages, const QString& systemReason)
{
    // The file layer words the reason from the error number; the same number gives the same
    // words here.
    const std::pair<int, MessageText> known[] = {
        {ENOSPC, MessageText::NoSpace},      {EDQUOT, MessageText::NoSpace},
        {EACCES, MessageText::NoPermission}, {EPERM, MessageText::NoPermission},
        {EROFS, MessageText::ReadOnly},
    };
    // The first match wins. If two error numbers produced the same wording, the earlier pair in
    // the list would decide.
    for (const auto& [error, text] : known) {
        if (systemReason == qt_error_string(error))
            return messages[text];
    }
    return systemReason;
}

// Only a missing audio output gives a message without the file name. Every other failure fills
// SoundNotPlayed with the file as %1 and the reason as %2. With the German defaults, Missing for
// "drei.wav" gives: Die Sprachdatei "drei.wav" kann nicht abgespielt werden: die Datei fehlt.
QString soundErrorText(const MessageTexts& messages, const scoreboard::SoundError& error)
{
    // NotPlayable keeps this starting value, as does any failure value the switch does not list.
    MessageText why = MessageText::SoundNotPlayable;
    switch (error.failure()) {
    case scoreboard::SoundFailure::NoOutput:
        return messages[MessageText::NoAudioOutput]; // the same for every word
    case scoreboard::SoundFailure::Missing:
        why = MessageText::SoundMissing;
        break;
    case scoreboard::SoundFailure::NotAFile:
        why = MessageText::SoundNotAFile;
        break;
    case scoreboard::SoundFailure::NotPlayable:
        break;
    case scoreboard::SoundFailure::TooSlow:
        why = MessageText::SoundTooSlow;
        break;
    }
    // The two-argument arg fills %1 and %2 in one pass. A file name that itself contains "%2" is
    // therefore not substituted a second time.
    return messages[MessageText::SoundNotPlayed].arg(error.file(), messages[why]);
}

QString overwriteJumpQuestion(const MessageTexts& messages, int jump, bool afterCalculation)
{
    // With jump 3 and afterCalculation true, this gives "Der Sprung 3" followed by two blanks,
    // then "existiert bereits, überschreiben?". With false, only the single blank that
    // AlreadyExists starts with remains.
    return messages[MessageText::TheJump] + QString::number(jump) +
           (afterCalculation ? QStringLiteral(" ") : QString()) +
           messages[MessageText::AlreadyExists];
}

} // namespace settings
