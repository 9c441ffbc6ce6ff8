/*
 * Checks that JumperTableModel shows a ProjectTable's rows as nine columns with editable cells,
 * and that its edits reach the stored file. The model is built on an empty table and follows rows
 * added, reopened or closed on that table afterwards. The `column` helper reads the file directly,
 * so it checks what the edits really stored.
 */
#include "jump/JumperTableModel.h"
#include "jump/ProjectTable.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using jump::ProjectTable;

TEST(JumperTableModel, EditsNumberNameAndCountryInPlace)
{
    QTemporaryDir dir;
    ProjectTable table;
    // `column` reopens the same file path, so its results show the stored data and not the model's
    // view of it.
    table.create(dir.filePath("Cup.db"));
    const auto column = [&dir](const char* field) {
        return testing_support::storedColumn(dir.filePath("Cup.db"), field);
    };
    testing_support::ScriptedMessages messages;
    jump::JumperTableModel model(table, messages);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nummer");
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "WeiteMax");

    // The rows are added through the table after the model exists, so a count of 2 shows the model
    // follows the table's changes.
    table.addJumpers({testing_support::jumper("1", "Huber", "Polen"),
                      testing_support::jumper("2", "Maier", "Italien")});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Maier");

    EXPECT_TRUE(model.setData(model.index(1, 1), "Meier"));
    EXPECT_TRUE(model.setData(model.index(0, 2), "Spanien"));
    // Column 3 refuses this text, while the Name and Land edits above are accepted.
    EXPECT_FALSE(model.setData(model.index(0, 3), "99,9"));
    EXPECT_FALSE(model.flags(model.index(0, 8)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    table.close();
    table.open(dir.filePath("Cup.db"));
    EXPECT_EQ(column("Name"), QStringList({"Huber", "Meier"}));
    EXPECT_EQ(column("Land"), QStringList({"Spanien", "Italien"}));
    EXPECT_EQ(column("Weite1"), QStringList({"", ""}));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Meier");

    EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, "Number"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Number");
    // Once the table is closed the model reports no rows.
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
}
