#pragma once

#include "settings/AppSettings.h"
#include "settings/Language.h"
#include "settings/LineChoices.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace common {
class MessageService;
}

namespace settings {

// The settings dialog: the scoreboard's serial line and kind, the ski length, the unit
// shown first, the standard save folder and the language. It shows the main window's
// settings and hands each change to the main window (changeSettings), which writes them to
// the file when it closes.
class TForm_Settings : public QDialog {
    Q_OBJECT
public:
    struct MainWindowHooks {
        // Sets the serial line to the settings' line and opens it.
        std::function<void(const SerialSettings&)> configureLine;
        // Applies the texts of the settings' language to the main window.
        std::function<void()> applyLanguage;
        // Takes the settings with one change over.
        std::function<void(const AppSettings&)> changeSettings;
    };

    // A value OK fails to take over is shown in an error box of `boxes`.
    TForm_Settings(const AppSettings& settings, MessageTexts& messages,
                   common::MessageService& boxes, QString programDir, MainWindowHooks hooks,
                   QWidget* parent = nullptr);

    // The menu item: shows the line's values, runs the dialog and, after OK, takes the
    // line's values over once more.
    void execute();

    void setport();
    void getport();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setlanguage();
    void languageChanged(const QString& name);
    void okClicked();
    void change(const std::function<void(AppSettings&)>& edit);

    const AppSettings& settings_;
    MessageTexts& messages_;
    common::MessageService& boxes_;
    QString programDir_;
    MainWindowHooks hooks_;
    QStringList ports_;

    QComboBox* CBPort;
    QComboBox* CBBaud;
    QComboBox* CBParity;
    QComboBox* CBFlow;
    QComboBox* CBData;
    QComboBox* CBStop;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit2;
    QCheckBox* cb_Meter;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
};

} // namespace settings
