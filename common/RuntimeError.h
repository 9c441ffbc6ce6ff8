#pragma once

#include <QString>

#include <exception>
#include <string>

namespace common {

// The one error that ends a user action: its text is shown to the user as it stands.
// Conversion, arithmetic and table failures all travel as this type.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(QString text);
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString text_;
    std::string utf8_;
};

// The runtime's own message texts, in one place.
namespace msg {
QString invalidFloat(const QString& input);    // "'%s' ist kein gültiger Gleitkommawert"
QString invalidInteger(const QString& input);  // "'%s' ist kein gültiger Integerwert"
QString floatDivisionByZero();                 // "Gleitkommadivision durch Null"
QString invalidFloatOperation();               // "Ungültige Gleitkommaoperation"
QString cannotCreateFile(const QString& path); // "Datei %s kann nicht erstellt werden"
QString cannotOpenFile(const QString& path);   // "Datei %s kann nicht geöffnet werden"
} // namespace msg

} // namespace common
