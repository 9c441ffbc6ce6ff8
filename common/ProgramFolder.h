#pragma once

#include <QString>

#include <optional>

namespace common {

class MessageService;

// What decides where one program keeps its settings, projects, runs and frames.
struct ProgramFolderPlaces {
    QString overrideDir;    // TALVORO_PROGRAM_DIR: used as it is whenever it is set
    QString programFileDir; // the folder of the program file
    QString userDataHome;   // $XDG_DATA_HOME, or ~/.local/share; empty without a home
    QString folderName;     // "Talvoro", "OndivoSlalom", "Ondivo"
    QString shippedDataDir; // what a new user folder starts with

    // The places of the running program (the home is HOME, else the account's from the
    // password database); the shipped data of an installed program lies in
    // share/talvoro/<folderName>/ beside its bin/.
    static ProgramFolderPlaces ofThisProgram(const QString& folderName);
};

struct ProgramFolderChoice {
    QString dir;    // with a trailing '/'; empty when there is none
    QString error;  // why there is none, for the user
    QString notice; // for the user at start when the folder cannot be written
};

// The program folder: the override when set; else the program file's own folder when it is
// a portable one (it holds the frame store "temp") that can be written; else
// userDataHome/folderName, created on the first start and given whatever of the shipped data
// it lacks (never overwriting a file the user has there; each file appears whole or not at
// all). Where that folder cannot be set up (no home, a full disk, a link to a missing disk),
// whatever this start made is removed and `error` says why.
ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces& places);

// Chooses the running program's folder, which its main hands down. Without one it shows the
// reason through `messages` and returns nullopt: the program ends, having written nothing.
// A folder it cannot write into is used after a notice.
std::optional<QString> useProgramFolder(MessageService& messages, const QString& folderName);

} // namespace common
