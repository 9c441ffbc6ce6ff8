#pragma once

#include "jump/values/Jump.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace jump {

// The row of a project table: one jumper with five jump blocks. The field names, kinds,
// sizes and order are the stored file format; SQL names come only from this list.
class JumperRecord {
public:
    enum class Kind {
        AutoIncrement, // ID: assigned on insertion, from 1
        Text,          // cut to `size` characters on write
        Graphic,       // BLOB, created and left empty (jump pictures live as files)
        Float,         // 64-bit
        Integer,       // 32-bit
    };

    struct Field {
        QString name;
        Kind kind;
        int size; // characters of a text field, else 0
        bool required;
    };

    static constexpr int jumpCount = kJumpCount;
    static constexpr int fieldCount = 95;

    // Name of the one table inside a project file.
    static QString tableName() { return QStringLiteral("JumperRecord"); }

    // The 95 fields in their stored order.
    static const std::vector<Field>& fields();

    // Index into fields() of a field name, compared without case as the table engine does;
    // -1 for a name that is not a field of the record.
    static int indexOf(QStringView name);

    // Field name of a jump block: stem + jump number ("Weite", 3 → "Weite3").
    static QString jumpField(const QString& stem, int jump);
};

} // namespace jump
