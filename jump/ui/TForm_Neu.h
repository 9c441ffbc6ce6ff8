#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class MessageService;
}

namespace jump {

class TForm1;

// The new-project dialog. It does not block the main window; OK creates the project in
// the Save folder and opens it in the main window.
class TForm_Neu : public QDialog {
    Q_OBJECT

public:
    // A failure of OK is shown in an error box of `messages`.
    TForm_Neu(TForm1& mainWindow, common::MessageService& messages);

    // OK: creates and opens the project named in Edit1. An empty name does nothing; a name
    // that is not a plain file name, or one already in the Save folder, is refused with a
    // message. The dialog stays open unless the project was created.
    void createProject();
    // Applies the dialog's language texts.
    void setlanguage();

    QLabel* Label1 = nullptr; // "Projektname:"
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Abbrechen"

protected:
    void showEvent(QShowEvent* event) override;

private:
    TForm1& main_;
    common::MessageService& messages_;
};

} // namespace jump
