/*
 * Connects the jump data model to the table engine: file handling and the four row signals go
 * straight to TableEngine, while rows travel as Values vectors indexed by JumperRecord. A Columns
 * table, built once on first use, maps each text and each jump block's fields to those indices.
 * Reads turn a row's Values into Jumper, Standing or StoredGeometry. Jump writes copy the row,
 * pass each field through TableEngine::storedValue, recompute the best distance from every jump
 * text, then append or update the row and reopen the file.
 */
#include "jump/ProjectTable.h"

#include "common/RuntimeError.h"
#include "jump/TableEngine.h"

#include <algorithm>
#include <utility>

namespace jump {

using Values = ProjectTable::Values;

// The engine is made before the connections, so the owned engine's row signals reach listeners of
// this object unchanged.
ProjectTable::ProjectTable(QObject* parent)
    : QObject(parent), engine_(std::make_unique<TableEngine>())
{
    connect(engine_.get(), &TableEngine::rowsReset, this, &ProjectTable::rowsReset);
    connect(engine_.get(), &TableEngine::rowChanged, this, &ProjectTable::rowChanged);
    connect(engine_.get(), &TableEngine::rowInserted, this, &ProjectTable::rowInserted);
    connect(engine_.get(), &TableEngine::rowRemoved, this, &ProjectTable::rowRemoved);
}

// Defaulted here, where TableEngine is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
ProjectTable::~ProjectTable() = default;

void ProjectTable::createFile(const QString& path, const std::vector<Values>& rows)
{
    // Static: it uses no engine instance and leaves the open table untouched.
    TableEngine::createFile(path, rows);
}

void ProjectTable::create(const QString& path)
{
    engine_->create(path);
}

void ProjectTable::open(const QString& path)
{
    engine_->open(path);
}

void ProjectTable::close()
{
    engine_->close();
}

bool ProjectTable::isOpen() const
{
    return engine_->isOpen();
}

const QString& ProjectTable::filePath() const
{
    return engine_->filePath();
}

int ProjectTable::rowCount() const
{
    return engine_->rowCount();
}

namespace {

// The landing lines AF0 and BF0 are stored without their 0, and a project keeps them only
// with their jumps.
bool isLandingLine(const LineField& line)
{
    // Compares member pointers, so the test is by which field the entry names, not by any stored
    // value.
    return line.value == &LinePositions::AF0 || line.value == &LinePositions::BF0;
}

// The field indices of a jump block; its geometry by kSiteFields and kLineFields index, none
// for buoy 4, which is not stored.
struct JumpColumns {
    std::size_t distance = 0;
    // Empty where JumperRecord has no field of that name for the block, as for buoy 4.
    std::array<std::optional<std::size_t>, kSiteFields.size()> site{};
    std::array<std::optional<std::size_t>, kLineFields.size()> lines{};
    std::size_t XF = 0;
    std::size_t YF = 0;
};

std::size_t column(const QString& name)
{
    return std::size_t(JumperRecord::indexOf(name));
}

// The field name for jump n is built by JumperRecord::jumpField from the stem and n, then looked
// up.
std::size_t jumpColumn(const char* stem, int n)
{
    return column(JumperRecord::jumpField(QString::fromLatin1(stem), n));
}

std::optional<std::size_t> storedColumn(QString stem, int n)
{
    // indexOf gives a negative index for a name the record lacks; that becomes nullopt rather than
    // an index.
    const int index = JumperRecord::indexOf(JumperRecord::jumpField(stem, n));
    return index >= 0 ? std::optional(std::size_t(index)) : std::nullopt;
}

// The field indices of the row's texts and jump blocks, looked up once.
struct Columns {
    Columns()
        : number(column(QStringLiteral("Nummer"))), name(column(QStringLiteral("Name"))),
          country(column(QStringLiteral("Land"))), best(column(QStringLiteral("WeiteMax")))
    {
        // Jumps are numbered from 1, and block n sits at n - 1.
        for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
            JumpColumns& block = jumps[std::size_t(n - 1)];
            block.distance = jumpColumn("Weite", n);
            for (std::size_t i = 0; i < kSiteFields.size(); ++i)
                block.site[i] = storedColumn(QLatin1String(kSiteFields[i].name), n);
            for (std::size_t i = 0; i < kLineFields.size(); ++i) {
                const QString id = QLatin1String(kLineFields[i].id);
                // Landing lines are looked up by their id without the final character, so "AF0" is
                // sought as the jump field of "AF".
                block.lines[i] =
                    storedColumn(isLandingLine(kLineFields[i]) ? id.chopped(1) : id, n);
            }
            block.XF = jumpColumn("XF", n);
            block.YF = jumpColumn("YF", n);
        }
    }

    const JumpColumns& jump(int n) const { return jumps[std::size_t(n - 1)]; }

    std::size_t number;
    std::size_t name;
    std::size_t country;
    std::size_t best;
    std::array<JumpColumns, JumperRecord::jumpCount> jumps;
};

const Columns& columns()
{
    // A function-local static: the name lookups run on the first call only, and later calls share
    // the result.
    static const Columns columns;
    return columns;
}

QVariant stored(std::size_t index, const QVariant& value)
{
    // Values go through the engine's conversion for that field, which cuts texts to the field's
    // size as a write does.
    return TableEngine::storedValue(int(index), value);
}

QString textIn(const Values& values, std::size_t index)
{
    // A null value reads as an empty string.
    return values[index].toString();
}

void recomputeBest(Values& values)
{
    // The best is rebuilt from every jump's text, so a new distance or a time fault changes
    // WeiteMax in the same write.
    std::array<JumpDistance, JumperRecord::jumpCount> distances;
    for (int n = 1; n <= JumperRecord::jumpCount; ++n)
        distances[std::size_t(n - 1)] =
            JumpDistance::fromStored(textIn(values, columns().jump(n).distance));
    values[columns().best] = stored(columns().best, bestDistance(distances).text());
}

void checkJump(int n)
{
    // A jump number outside 1..jumpCount is refused with the message of a missing field, e.g. n =
    // 0 names the field for Weite and 0.
    if (n < 1 || n > JumperRecord::jumpCount)
        throw common::RuntimeError(
            tableMsg::fieldNotFound(JumperRecord::jumpField(QStringLiteral("Weite"), n)));
}

} // namespace

int ProjectTable::firstRowWithNumber(const QString& text) const
{
    return firstRowWith(columns().number, text);
}

int ProjectTable::firstRowWithName(const QString& text) const
{
    return firstRowWith(columns().name, text);
}

// A linear scan from the first row, so with repeated texts the earliest row wins.
int ProjectTable::firstRowWith(std::size_t index, const QString& text) const
{
    const int count = rowCount();
    for (int i = 0; i < count; ++i) {
        if (textIn(engine_->valuesAt(i), index) == text)
            return i;
    }
    return -1;
}

// Fields with no column keep Jump's defaults; line values are stored as whole numbers and read
// back as float.
Jumper ProjectTable::jumper(int position) const
{
    const Values& values = engine_->valuesAt(position);
    const Columns& c = columns();
    Jumper jumper;
    jumper.number = textIn(values, c.number);
    jumper.name = textIn(values, c.name);
    jumper.country = textIn(values, c.country);
    jumper.best = JumpDistance::fromStored(textIn(values, c.best));
    for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
        const JumpColumns& block = c.jump(n);
        Jump& jump = jumper.jumps[std::size_t(n - 1)];
        jump.distance = JumpDistance::fromStored(textIn(values, block.distance));
        for (std::size_t i = 0; i < kSiteFields.size(); ++i) {
            if (block.site[i])
                jump.site.*kSiteFields[i].value = values[*block.site[i]].toFloat();
        }
        for (std::size_t i = 0; i < kLineFields.size(); ++i) {
            if (block.lines[i])
                jump.lines.*kLineFields[i].value = float(values[*block.lines[i]].toInt());
        }
        // A null XF or YF leaves the optional empty instead of reading as 0.
        if (!values[block.XF].isNull())
            jump.XF = values[block.XF].toDouble();
        if (!values[block.YF].isNull())
            jump.YF = values[block.YF].toDouble();
    }
    return jumper;
}

std::vector<Jumper> ProjectTable::jumpers() const
{
    std::vector<Jumper> all;
    all.reserve(std::size_t(rowCount()));
    // rowCount is asked on each pass, so the loop follows the engine's count.
    for (int position = 0; position < rowCount(); ++position)
        all.push_back(jumper(position));
    return all;
}

std::vector<Standing> ProjectTable::standings() const
{
    const int count = rowCount();
    std::vector<Standing> all;
    all.reserve(std::size_t(count));
    for (int position = 0; position < count; ++position) {
        const Values& values = engine_->valuesAt(position);
        all.push_back({textIn(values, columns().name),
                       JumpDistance::fromStored(textIn(values, columns().best))});
    }
    return all;
}

std::optional<StoredGeometry> ProjectTable::lastMeasuredGeometry() const
{
    const Columns& c = columns();
    // Rows keep their insertion order, so the row of ID 1 can only be the first: the search
    // ends there.
    const JumpColumns& first = c.jump(1);
    // Rows are walked from the last one back, so the most recently added row with a measured first
    // jump is returned.
    for (int position = rowCount() - 1; position >= 0; --position) {
        const Values& values = engine_->valuesAt(position);
        // Measured: camera A's X, the first coordinate.
        if (values[*first.site[0]].toDouble() == 0)
            continue;
        StoredGeometry stored;
        stored.position = position;
        for (std::size_t i = 0; i < kSiteFields.size(); ++i) {
            if (first.site[i])
                stored.site[i] = values[*first.site[i]].toDouble();
        }
        // A file may hold any number; a line value only lies within 1..720.
        for (std::size_t i = 0; i < kLineFields.size(); ++i) {
            if (first.lines[i] && !isLandingLine(kLineFields[i]))
                stored.lines[i] = std::clamp(values[*first.lines[i]].toInt(), 1, kPictureWidth);
        }
        return stored;
    }
    return std::nullopt;
}

void ProjectTable::storeJump(int position, int n, const Jump& jump)
{
    checkJump(n);
    // With no rows, the write starts from an all-null row of fieldCount values, and position is
    // not read.
    Values values =
        rowCount() == 0 ? Values(JumperRecord::fieldCount) : engine_->valuesAt(position);
    const JumpColumns& block = columns().jump(n);
    values[block.distance] = stored(block.distance, jump.distance.text());
    for (std::size_t i = 0; i < kSiteFields.size(); ++i) {
        if (block.site[i])
            values[*block.site[i]] = stored(*block.site[i], jump.site.*kSiteFields[i].value);
    }
    for (std::size_t i = 0; i < kLineFields.size(); ++i) {
        if (block.lines[i]) // whole pixels
            values[*block.lines[i]] = stored(*block.lines[i], jump.lines.*kLineFields[i].value);
    }
    // An absent XF or YF is written as null, clearing what the row held before.
    values[block.XF] = jump.XF ? stored(block.XF, *jump.XF) : QVariant();
    values[block.YF] = jump.YF ? stored(block.YF, *jump.YF) : QVariant();
    recomputeBest(values);
    storeRow(position, std::move(values));
}

void ProjectTable::markTimeFault(int position, int n)
{
    checkJump(n);
    Values values =
        rowCount() == 0 ? Values(JumperRecord::fieldCount) : engine_->valuesAt(position);
    const std::size_t index = columns().jump(n).distance;
    // The mark is added to the distance text the row already holds, not to a fresh one.
    values[index] =
        stored(index, JumpDistance::fromStored(textIn(values, index)).withTimeFault().text());
    recomputeBest(values);
    storeRow(position, std::move(values));
}

void ProjectTable::storeRow(int position, const Values& values)
{
    // An empty table gets its first row appended; otherwise the row at position is replaced.
    if (rowCount() == 0)
        engine_->appendRows({values});
    else
        engine_->updateRow(position, values);
    // The file is reopened after every write of a jump or time fault.
    engine_->reopen();
}

void ProjectTable::addJumpers(const std::vector<Jumper>& jumpers)
{
    const Columns& c = columns();
    std::vector<Values> rows;
    rows.reserve(jumpers.size());
    for (const Jumper& jumper : jumpers) {
        // Only number, name and country are set; the row's other fields stay null.
        Values& values = rows.emplace_back(JumperRecord::fieldCount);
        values[c.number] = stored(c.number, jumper.number);
        values[c.name] = stored(c.name, jumper.name);
        values[c.country] = stored(c.country, jumper.country);
    }
    // All rows go to the engine in one call.
    engine_->appendRows(rows);
    engine_->reopen();
}

void ProjectTable::setJumperText(int position, JumperText field, const QString& text)
{
    const Columns& c = columns();
    // Any field other than Number or Name selects the country column.
    const std::size_t index = field == JumperText::Number ? c.number
                              : field == JumperText::Name ? c.name
                                                          : c.country;
    Values values = engine_->valuesAt(position);
    values[index] = stored(index, text);
    // Unlike storeRow, the text edit is written without reopening the file.
    engine_->updateRow(position, values);
}

void ProjectTable::deleteJumper(int position)
{
    // The removal, and the refusal on an empty table, are left to the engine.
    engine_->removeRow(position);
}

} // namespace jump
