/*
 * Builds the project table's field list once, in stored order, and a name lookup over it that
 * ignores case. fields() fills a function-local static from buildFields on its first call. indexOf
 * builds its own static hash from fields() on its first call, so the list always exists before the
 * index. Jump-block names come from jumpField, which both the builder and callers use, so a name
 * such as Weite3 is spelled in one place only.
 */
#include "jump/JumperRecord.h"

#include <QHash>

namespace jump {

namespace {

// The list is four head fields, then 2 + 8 + 6 + 2 = 18 fields per jump, then WeiteMax. With five
// jumps that is 4 + 90 + 1 = 95, which the assertion below checks against fieldCount.
std::vector<JumperRecord::Field> buildFields()
{
    using Kind = JumperRecord::Kind;
    std::vector<JumperRecord::Field> fields{
        {QStringLiteral("ID"), Kind::AutoIncrement, 0, true},
        {QStringLiteral("Name"), Kind::Text, 50, false},
        {QStringLiteral("Land"), Kind::Text, 30, false},
        {QStringLiteral("Nummer"), Kind::Text, 30, false},
    };
    // Buoy 4 is not stored; the landing lines AF0/BF0 are stored without their 0.
    const char* const geometry[] = {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6"};
    const char* const lines[] = {"AF", "BF", "AB3", "BB3", "AB6", "BB6"};
    const char* const landing[] = {"XF", "YF"};
    // For jump 2 this loop yields Weite2, Bild2, XCA2 … YB62, AF2 … BB62, XF2, YF2, in that order,
    // which is the stored order.
    for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
        const auto name = [n](const char* stem) {
            return JumperRecord::jumpField(QString::fromLatin1(stem), n);
        };
        fields.push_back({name("Weite"), Kind::Text, 10, false});
        fields.push_back({name("Bild"), Kind::Graphic, 0, false});
        for (const char* stem : geometry)
            fields.push_back({name(stem), Kind::Float, 0, false});
        for (const char* stem : lines)
            fields.push_back({name(stem), Kind::Integer, 0, false});
        for (const char* stem : landing)
            fields.push_back({name(stem), Kind::Float, 0, false});
    }
    fields.push_back({QStringLiteral("WeiteMax"), Kind::Text, 10, false});
    Q_ASSERT(int(fields.size()) == JumperRecord::fieldCount);
    return fields;
}

QHash<QString, int> buildIndex()
{
    QHash<QString, int> index;
    const auto& fields = JumperRecord::fields();
    for (int i = 0; i < int(fields.size()); ++i)
        index.insert(fields[i].name.toLower(), i);
    return index;
}

} // namespace

const std::vector<JumperRecord::Field>& JumperRecord::fields()
{
    static const std::vector<Field> fields = buildFields();
    return fields;
}

int JumperRecord::indexOf(QStringView name)
{
    static const QHash<QString, int> index = buildIndex();
    // The query is lowercased the same way, and a name missing from the hash gives -1.
    return index.value(name.toString().toLower(), -1);
}

QString JumperRecord::jumpField(const QString& stem, int jump)
{
    return stem + QString::number(jump);
}

} // namespace jump
