/*
 * Builds the non-modal new-project dialog in code and ties it to the main window, which is its Qt
 * parent and supplies the program folder, the language name and the message texts. Each time the
 * dialog is shown it reapplies its language texts, resizes to fit them and centres itself over the
 * main window. OK hands the typed name to the main window and closes only on success, while
 * Abbrechen closes without doing anything.
 */
#include "jump/ui/TForm_Neu.h"

#include "common/ActionGuard.h"
#include "jump/ui/TForm1.h"
#include "settings/ui/LanguageApplier.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jump {

TForm_Neu::TForm_Neu(TForm1& mainWindow, common::MessageService& messages)
    : QDialog(&mainWindow), main_(mainWindow), messages_(messages)
{
    setObjectName(QStringLiteral("Form_Neu"));
    setWindowTitle(QStringLiteral("Neues Projekt erstellen"));
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Projektname:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 1, 0, 1, 2);

    // OK goes through the message service, unlike Abbrechen, so a failure raised while creating is
    // reported in its error box.
    common::onSignal(messages_, BitBtn1, &QPushButton::clicked, this, [this] { createProject(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TForm_Neu::showEvent(QShowEvent* event)
{
    // The texts come first so that adjustSize measures the translated captions, and the move then
    // centres using that fitted size.
    setlanguage();
    // Centred over the main window each time it is shown.
    adjustSize();
    move(main_.geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TForm_Neu::setlanguage()
{
    settings::setLanguage(this, settings::LanguageWindow::NewProject, main_.programDir(),
                          main_.languageName(), main_.messageTexts);
}

void TForm_Neu::createProject()
{
    // The dialog closes only when the main window reports success, so a refused name stays in
    // Edit1 for correction.
    if (main_.createProject(Edit1->text()))
        close();
}

} // namespace jump
