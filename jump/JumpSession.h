#pragma once

#include "jump/JumpView.h"
#include "jump/ProjectTable.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <QString>

class QDate;
class QTextDocument;

namespace jump {

// Talvoro's use cases beside its window: the open project, the site with its lines, and the
// actions on them. Questions and file choices go to the message service, what is shown goes
// to the view; no widget is touched.
class JumpSession {
public:
    explicit JumpSession(JumpView& view) : view_(view) {}
    JumpSession(const JumpSession&) = delete;
    JumpSession& operator=(const JumpSession&) = delete;

    ProjectTable table; // the open project, closed until one is created or opened
    SiteGeometry site;
    LinePositions lines;

    // "Zeitfehler (T)": marks jump `n` of the current jumper as a time fault, finds the
    // jumper `jumperNumber` again and ranks anew, since the faulted distance no longer counts.
    void timeFault(int n, const QString& jumperNumber);
    // Shows the top ten anew; afterwards the first row with the name of the row that was
    // current is current.
    void rankAnew();

    // "Übersicht": adds a jumper with these texts; nothing is checked.
    void addJumper(const QString& number, const QString& name, const QString& country);
    // Deletes the current jumper; one with a made jump only after a Yes, and then the top
    // ten is shown anew.
    void deleteJumper();
    // Exports every jumper with the site and its lines into `folder`, under the file name
    // chosen in the save dialog; the table is left on its last row and the status names the
    // file written.
    void exportJumpers(const QString& folder);
    // Adds the names of the file chosen in the open dialog, which starts in `folder`.
    void importJumpers(const QString& folder);
    // The starter list of every jumper (`druckansicht`); the table is left on its first row.
    void buildStarterList(QTextDocument& document, const QString& projectName, const QDate& today);

private:
    JumpView& view_;
};

} // namespace jump
