#pragma once

#include <QString>

#include <optional>

namespace replay {

// A saved run is a folder below ProgramDir/save/ holding picture-20.jpg ... pictureM.jpg:
// picture i is frame FirstFrame + i of the recording.
inline constexpr int kFirstSavedPicture = -20;
// Ondivo saves a fixed range, whatever the run length.
inline constexpr int kShowToolLastSavedPicture = 549;
inline constexpr const char* kSavedPictureExt = ".jpg";

// ProgramDir + "save/".
QString saveFolder(const QString& programDir);
// ProgramDir + "save/" + name + "/"; only for names runNameProblem() accepts.
QString runFolder(const QString& programDir, const QString& name);
// "picture" + i + ".jpg", negative numbers with their minus sign.
QString savedPictureName(int picture);

// Ondivo Slalom's last saved picture: the smallest integer not below CourseFrames + 50.
int slalomLastSavedPicture(double courseFrames);

// Why a typed name cannot name a run folder (it would reach outside save/ or into another
// run), or nullopt when it can. The empty name is the caller's business (nothing is saved).
std::optional<QString> runNameProblem(const QString& name);

// The run folder of that name exists already.
QString nameExistsMessage(); // "This name allready exist."

// Nothing was recorded in this round and no run is loaded to be saved or exported.
enum class RunUse { Save, Export };
QString noRunMessage(RunUse use);

// A save in progress writes into a hidden folder of save/ named by this prefix; one a killed
// program left behind is removed at the next start.
inline constexpr char kUnfinishedSavePrefix[] = ".saving-";
// Removes the unfinished saves in ProgramDir + "save/" (never through a link).
void removeUnfinishedSaves(const QString& programDir);

} // namespace replay
