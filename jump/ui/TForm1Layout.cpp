// The controls of the main window, with their designed names and captions.

#include "common/LocaleNumbers.h"
#include "jump/JumperTableModel.h"
#include "jump/ui/DropDownComboBox.h"
#include "jump/ui/TForm1.h"
#include "lists/JumperList.h"
#include "lists/StarterList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace jump {

namespace {

// The three buoy colours are maroon for buoy 3, green for buoy 4 and olive for buoy 6. They colour
// both the line panels over the picture and the text of each buoy box's line buttons.
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kOlive(0x80, 0x80, 0x00);

// Sets the object name and returns the same pointer with its own type, so a control is made, named
// and stored in one expression. The findChild lookups in this window depend on these names.
template <typename Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Labels show names from the project and texts from language files: never markup.
QLabel* label(const QString& name, const QString& text)
{
    auto* result = named(new QLabel(text), name);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QPushButton* button(const QString& name, const QString& text)
{
    return named(new QPushButton(text), name);
}

QGroupBox* group(const QString& name, const QString& title)
{
    return named(new QGroupBox(title), name);
}

QLineEdit* edit(const QString& name, const QString& text)
{
    return named(new QLineEdit(text), name);
}

// A read-only text view. A fontPixels of 0 or less keeps the inherited font; otherwise Courier New
// is used at that pixel size, e.g. 11 px for the top-ten list.
QPlainTextEdit* textView(const QString& name, int fontPixels)
{
    auto* view = named(new QPlainTextEdit, name);
    view->setReadOnly(true);
    if (fontPixels > 0) {
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(fontPixels);
        view->setFont(font);
    }
    return view;
}

// Starts with the text "-", bold and centred at the given point size, e.g. 36 for the distance.
QLabel* bigLabel(const QString& name, int pointSize)
{
    QLabel* big = label(name, QStringLiteral("-"));
    QFont font = big->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    big->setFont(font);
    big->setAlignment(Qt::AlignCenter);
    return big;
}

// Both roles are set, so the colour shows on push buttons (ButtonText) and on labels and titles
// (WindowText).
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The page's controls sit on a content widget that scrolls where the screen leaves less room
// than they need (beside the 720-pixel picture on a 1024 x 768 screen); returns the content.
QWidget* scrollingContent(QWidget* page)
{
    // The page must have no layout yet, because it gets a margin-free one holding only the scroll
    // area. widgetResizable lets the content stretch to the area's size and scroll only once the
    // area is smaller than the content's minimum.
    auto* content = new QWidget;
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(area);
    return content;
}

// The layout of an inner tab's scrolling content, with narrow margins.
QVBoxLayout* scrollingLayout(QWidget* page)
{
    // The layout goes on the scrolling content, not on the page itself.
    auto* layout = new QVBoxLayout(scrollingContent(page));
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// The line buttons and their value labels, narrow enough for six of them beside the picture
// on a 1024-pixel screen.
constexpr int kLineButtonWidth = 30;
// Spacing between line buttons; the buoy box's coordinate row sets its own wider spacing.
constexpr int kLineButtonSpacing = 2;
// Minimum width of the value label between the < and > buttons.
constexpr int kLineValueWidth = 36;

// The step words of the line buttons' names, with their captions.
struct LineButton {
    // The word in the button's object name, Button_<id>_<word>.
    const char* word;
    const char* caption;
    // True for the triple steps, which only landing-line rows get.
    bool landingOnly;
};
// Order is column order from left to right, and the line's value label goes in just before "plus".
// A buoy row gets four buttons, a landing row six.
constexpr LineButton kLineButtons[] = {
    {"minusminusminus", "<<<", true},
    {"minusminus", "<<", false},
    {"minus", "<", false},
    {"plus", ">", false},
    {"plusplus", ">>", false},
    {"plusplusplus", ">>>", true},
};

} // namespace

void TForm1::buildPages()
{
    // The three pages stay hidden until showPageControl; until then the start hint fills the
    // central area.
    pages = named(new QTabWidget, QStringLiteral("PageControl1"));
    pages->setDocumentMode(true); // flat tab buttons
    pages->addTab(buildGeneralPage(), QStringLiteral("Allgemein"));
    pages->addTab(buildOverviewPage(), QStringLiteral("Übersicht"));
    pages->addTab(buildPrintPage(), QStringLiteral("Druckansicht"));
    pages->hide();

    StartHint = label(QStringLiteral("StartHint"), QString());
    StartHint->setAlignment(Qt::AlignCenter);
    QFont hintFont = StartHint->font();
    // One and a half times the default size in whole points, by integer division: 10 pt gives 15,
    // 9 pt gives 13.
    hintFont.setPointSize(hintFont.pointSize() * 3 / 2);
    StartHint->setFont(hintFont);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    layout->addWidget(StartHint);
    setCentralWidget(central);
    // Made now, so that the window does not grow when the first message comes.
    statusBar();
    // Runs after the pages exist, so the line panels match the inner tab shown first.
    showLinesForTab();
}

QWidget* TForm1::buildGeneralPage()
{
    generalPage = named(new QWidget, QStringLiteral("TabSheet2"));

    Box_Bild = group(QStringLiteral("Box_Bild"), QStringLiteral("Bild"));
    // Fills its background, so the colour showCamera puts into its palette is painted.
    Box_Bild->setAutoFillBackground(true);
    cameraOnButton = button(QStringLiteral("Button6"), QStringLiteral("Kamera An"));
    cameraOffButton = button(QStringLiteral("Button8"), QStringLiteral("Kamera Aus"));
    bStop = button(QStringLiteral("bStop"), QStringLiteral("Stop"));
    bLeft = button(QStringLiteral("bLeft"), QStringLiteral("<"));
    bLeft->setToolTip(QStringLiteral("previous Frame"));
    bRight = button(QStringLiteral("bRight"), QStringLiteral(">"));
    bRight->setToolTip(QStringLiteral("next Frame"));
    loadPictureButton = button(QStringLiteral("Button11"), QStringLiteral("Bild laden"));
    removePictureButton = button(QStringLiteral("Button12"), QStringLiteral("Bild entfernen"));
    // Off and Stop stay disabled until showCamera(true), matching a camera that is off at start.
    cameraOffButton->setEnabled(false);
    bStop->setEnabled(false);
    auto* pictureButtons = new QHBoxLayout(Box_Bild);
    for (QPushButton* b : {cameraOnButton, cameraOffButton, bStop, bLeft, bRight, loadPictureButton,
                           removePictureButton})
        pictureButtons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(buildPicture());
    left->addWidget(Box_Bild);
    left->addStretch();

    generalTabs = named(new QTabWidget, QStringLiteral("PageControl2"));
    generalTabs->addTab(buildSettingsTab(), QStringLiteral("Einstellungen"));
    generalTabs->addTab(buildCameraTab(), QStringLiteral("Kamera"));
    generalTabs->addTab(buildInfoTab(), QStringLiteral("Info"));

    auto* layout = new QHBoxLayout(generalPage);
    layout->setContentsMargins(4, 4, 4, 4); // every pixel beside the picture counts
    layout->addLayout(left);
    // Stretch 1 gives the tabs all spare width, while the picture keeps its fixed size.
    layout->addWidget(generalTabs, 1);
    return generalPage;
}

QWidget* TForm1::buildPicture()
{
    PictureArea = named(new QWidget, QStringLiteral("PictureArea"));
    // Fixed at kPictureWidth by kPictureHeight. The capture control, still panel and line panels
    // are placed in it by absolute geometry, not by a layout.
    PictureArea->setFixedSize(kPictureWidth, kPictureHeight);
    PictureArea->setAutoFillBackground(true);
    QPalette black = PictureArea->palette();
    black.setColor(QPalette::Window, Qt::black);
    PictureArea->setPalette(black);

    // The capture control is made first, so the still panel, a later child, lies above it.
    buildCapture();
    // The still picture lies over the live video; the camera shows the video at start.
    stillPanel = named(new QFrame(PictureArea), QStringLiteral("Panel_Image"));
    stillPanel->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    stillPanel->setAutoFillBackground(true);
    stillPanel->setPalette(black);
    stillImage = named(new QLabel, QStringLiteral("Image1"));
    // Any picture is stretched to fill the panel, whatever its own size.
    stillImage->setScaledContents(true);
    auto* imageLayout = new QVBoxLayout(stillPanel);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(stillImage);
    stillPanel->hide();

    // Built last and raised, so the lines lie over both the video and the still picture.
    buildLinePanels();
    return PictureArea;
}

void TForm1::buildLinePanels()
{
    // Makes one 1-pixel-wide frame per entry of kLineFields, named Panel_<id> for linePanel. Each
    // is as tall as its upper or lower strip.
    for (const LineField& line : kLineFields) {
        const QString id = QLatin1String(line.id);
        auto* panel = named(new QFrame(PictureArea), QStringLiteral("Panel_") + id);
        const bool upper = line.strip == Strip::Upper;
        // Placed as the lines start; the session moves them from there.
        panel->setGeometry(leftEdgeOf(LinePositions{}.*line.value), upper ? 0 : kLowerStripTop, 1,
                           upper ? kUpperStripHeight : kLowerStripHeight);
        panel->setAutoFillBackground(true);
        // Buoy lines in their buoy's colour; the landing lines keep the panel's face colour.
        QPalette palette = panel->palette();
        // Chosen by the id's ending: B3 gives maroon, B4 green and B6 olive. Any other id takes
        // the palette's Button colour.
        const QColor colour = id.endsWith(QLatin1String("B3"))   ? kMaroon
                              : id.endsWith(QLatin1String("B4")) ? kGreen
                              : id.endsWith(QLatin1String("B6")) ? kOlive
                                                                 : palette.color(QPalette::Button);
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
        // Lines stay above whatever picture is put into the area later.
        panel->raise();
    }
}

void TForm1::addLineRow(QGridLayout* grid, int row, const char* captionName, const QString& caption,
                        const char* lineId, bool landingLine, const QColor& captionColour)
{
    const QString id = QLatin1String(lineId);
    // Six buttons leave no room beside them for the caption on a small screen.
    const bool captionAbove = landingLine;
    // A landing row takes two grid rows: with row 1, the caption goes into row 2 across all
    // columns (span -1) and the buttons into row 3 from column 0. A buoy row keeps one grid row,
    // with the caption in column 0 and buttons from column 1.
    const int buttonRow = captionAbove ? 2 * row + 1 : row;
    grid->addWidget(label(QLatin1String(captionName), caption), captionAbove ? 2 * row : row, 0, 1,
                    captionAbove ? -1 : 1);
    // Set on the whole grid on every call, with the same value each time.
    grid->setHorizontalSpacing(kLineButtonSpacing);
    int column = captionAbove ? 0 : 1;
    for (const LineButton& step : kLineButtons) {
        if (step.landingOnly && !landingLine)
            continue;
        // The value label, named Label_<id> for lineLabel, comes before the > button. A buoy row
        // then reads caption, <<, <, value, >, >> across columns 0 to 5.
        if (std::string_view(step.word) == "plus") {
            auto* value = label(QStringLiteral("Label_") + id, QString());
            value->setAlignment(Qt::AlignCenter);
            value->setMinimumWidth(kLineValueWidth);
            grid->addWidget(value, buttonRow, column++);
        }
        // Named Button_<id>_<word>, the name keyPressed rebuilds to press these from the number
        // pad.
        QPushButton* b = button(QStringLiteral("Button_%1_%2").arg(id, QLatin1String(step.word)),
                                QLatin1String(step.caption));
        b->setFixedWidth(kLineButtonWidth);
        setTextColour(b, captionColour);
        grid->addWidget(b, buttonRow, column++);
    }
}

QGroupBox* TForm1::buildBuoyBox(const char* name, const char* title, const char* buoy,
                                const QColor& captionColour)
{
    // One buoy's box: its X and Y edits on top, then its upper line AB<buoy> and lower line
    // BB<buoy> as grid rows 1 and 2.
    QGroupBox* box = group(QLatin1String(name), QLatin1String(title));
    auto* grid = new QGridLayout(box);
    const QString b = QLatin1String(buoy);
    auto* coordinates = new QHBoxLayout;
    coordinates->setSpacing(6); // not the narrow spacing of the line buttons below
    coordinates->addWidget(new QLabel(QStringLiteral("X")));
    // Named Edit_XB<buoy> and Edit_YB<buoy>; buildSettingsTab finds them by name.
    coordinates->addWidget(edit(QStringLiteral("Edit_XB") + b, QString()));
    coordinates->addWidget(new QLabel(QStringLiteral("Y")));
    coordinates->addWidget(edit(QStringLiteral("Edit_YB") + b, QString()));
    // Spans the six columns a buoy row uses: the caption, four buttons and the value label.
    grid->addLayout(coordinates, 0, 0, 1, 6);
    // The byte arrays hold the names and ids while addLineRow reads them through constData.
    // addLineRow turns them into QStrings before these locals go out of scope.
    const QByteArray upperName = "Label_obereLinie_Boje" + QByteArray(buoy);
    const QByteArray lowerName = "Label_untereLinie_Boje" + QByteArray(buoy);
    const QByteArray upperId = "AB" + QByteArray(buoy);
    const QByteArray lowerId = "BB" + QByteArray(buoy);
    addLineRow(grid, 1, upperName.constData(), QStringLiteral("obere Linie"), upperId.constData(),
               false, captionColour);
    addLineRow(grid, 2, lowerName.constData(), QStringLiteral("untere Linie"), lowerId.constData(),
               false, captionColour);
    // columnCount is one past the last used column, so the stretch goes to an empty column and the
    // buttons stay packed to the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    return box;
}

QWidget* TForm1::buildSettingsTab()
{
    settingsTab = named(new QWidget, QStringLiteral("TabSheet4"));
    QVBoxLayout* layout = scrollingLayout(settingsTab);

    Box_Kamera = group(QStringLiteral("Box_Kamera"), QStringLiteral("Kamerakoordinaten"));
    auto* cameras = new QGridLayout(Box_Kamera);
    cameras->addWidget(new QLabel(QStringLiteral("X")), 0, 1, Qt::AlignCenter);
    cameras->addWidget(new QLabel(QStringLiteral("Y")), 0, 2, Qt::AlignCenter);
    cameras->addWidget(label(QStringLiteral("Label_KameraA"), QStringLiteral("Kamera A")), 1, 0);
    cameras->addWidget(label(QStringLiteral("Label_KameraB"), QStringLiteral("Kamera B")), 2, 0);
    cameras->addWidget(edit(QStringLiteral("Edit_XCA"), QString()), 1, 1);
    cameras->addWidget(edit(QStringLiteral("Edit_YCA"), QString()), 1, 2);
    cameras->addWidget(edit(QStringLiteral("Edit_XCB"), QString()), 2, 1);
    cameras->addWidget(edit(QStringLiteral("Edit_YCB"), QString()), 2, 2);
    layout->addWidget(Box_Kamera);

    // Each buoy box passes its buoy's colour on to its line buttons' text.
    Box_Boje3 = buildBuoyBox("Box_Boje3", "Boje 3", "3", kMaroon);
    Box_Boje4 = buildBuoyBox("Box_Boje4", "Boje 4", "4", kGreen);
    Box_Boje6 = buildBuoyBox("Box_Boje6", "Boje 6", "6", kOlive);
    for (QGroupBox* box : {Box_Boje3, Box_Boje4, Box_Boje6})
        layout->addWidget(box);

    // Fills the ten edit members through kCoordinateEdits by looking up "Edit_" plus each
    // kSiteFields name among the edits made above, so every name there must match one of them.
    // Each edit gets its field's default text passed through withLocaleSeparator.
    for (std::size_t i = 0; i < kSiteFields.size(); ++i) {
        QLineEdit*& member = this->*kCoordinateEdits[i];
        member = settingsTab->findChild<QLineEdit*>(QStringLiteral("Edit_") +
                                                    QLatin1String(kSiteFields[i].name));
        member->setText(common::withLocaleSeparator(QString::fromUtf8(kSiteFields[i].defaultText)));
    }

    auto* angle = new QHBoxLayout;
    angleLabel = label(QStringLiteral("Label13"), QStringLiteral("Winkel/Angel"));
    // Starts at 0,001, passed through withLocaleSeparator like the coordinates.
    radiansPerPixelEdit =
        edit(QStringLiteral("Edit_WDA"), common::withLocaleSeparator(QStringLiteral("0,001")));
    positionButton = button(QStringLiteral("Btn_calc_Cam"), QStringLiteral("Position"));
    angle->addWidget(angleLabel);
    angle->addWidget(radiansPerPixelEdit);
    angle->addWidget(positionButton);
    layout->addLayout(angle);
    // The stretch keeps the take-over button at the bottom of the tab.
    layout->addStretch();

    takeOverButton = button(QStringLiteral("BitBtn1"), QStringLiteral("&Speichern"));
    layout->addWidget(takeOverButton);
    return settingsTab;
}

QWidget* TForm1::buildCameraTab()
{
    cameraTab = named(new QWidget, QStringLiteral("TabSheet5"));
    QVBoxLayout* layout = scrollingLayout(cameraTab);

    auto* selectors = new QGridLayout;
    // Both selectors are DropDownComboBox, so connectActions can take the focus away when their
    // lists close.
    jumperSelector = named(new DropDownComboBox, QStringLiteral("DBLookupComboBox1"));
    jumperName = label(QStringLiteral("DBText1"), QString());
    jumpSelector = named(new DropDownComboBox, QStringLiteral("ComboBox2"));
    // The jump selector offers exactly the jumps 1 to 5.
    jumpSelector->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4"), QStringLiteral("5")});
    selectors->addWidget(label(QStringLiteral("Label_Startnummer"), QStringLiteral("Startnummer:")),
                         0, 0);
    selectors->addWidget(jumperSelector, 0, 1);
    selectors->addWidget(jumperName, 1, 1);
    selectors->addWidget(label(QStringLiteral("Label_Sprung"), QStringLiteral("Sprung:")), 2, 0);
    selectors->addWidget(jumpSelector, 2, 1);
    Label_Frame = label(QStringLiteral("Label_Frame"), QString());
    selectors->addWidget(Label_Frame, 3, 0, 1, 2);
    selectors->setColumnStretch(1, 1);
    layout->addLayout(selectors);

    Box_Linien = group(QStringLiteral("Box_Linien"), QStringLiteral("Linien"));
    auto* lineGrid = new QGridLayout(Box_Linien);
    // The window's normal button text colour, since the landing lines have no buoy colour.
    const QColor face = palette().color(QPalette::ButtonText);
    // Landing rows, so rows 0 and 1 take grid rows 0 to 3 with six buttons each. AF0 and BF0 are
    // also the ids keyPressed uses for the number pad.
    addLineRow(lineGrid, 0, "Label_obereLinie_Linien", QStringLiteral("obere Linie"), "AF0", true,
               face);
    addLineRow(lineGrid, 1, "Label_untereLinie_Linien", QStringLiteral("untere Linie"), "BF0", true,
               face);
    lineGrid->setColumnStretch(lineGrid->columnCount(), 1);
    layout->addWidget(Box_Linien);

    Box_Anzeige = group(QStringLiteral("Box_Anzeige"), QStringLiteral("Anzeige"));
    auto* display = new QHBoxLayout(Box_Anzeige);
    // The display time starts at 30; each change goes to the session.
    AnzTime = edit(QStringLiteral("AnzTime"), QStringLiteral("30"));
    display->addWidget(label(QStringLiteral("Label_AnzTime"), QStringLiteral("Dauer in Sek.:")));
    display->addWidget(AnzTime);
    layout->addWidget(Box_Anzeige);

    // "Berechnen" over the two other results: the three side by side need more room than a
    // small screen leaves beside the picture.
    auto* actions = new QGridLayout;
    calculateButton = button(QStringLiteral("Button1"), QStringLiteral("Berechnen"));
    invalidButton = button(QStringLiteral("Button5"), QStringLiteral("Ungültig (0m)"));
    timeFaultButton = button(QStringLiteral("Button10"), QStringLiteral("Zeitfehler (T)"));
    actions->addWidget(calculateButton, 0, 0, 1, 2);
    actions->addWidget(invalidButton, 1, 0);
    actions->addWidget(timeFaultButton, 1, 1);
    layout->addLayout(actions);

    Box_Weite = group(QStringLiteral("Box_Weite"), QStringLiteral("Sprungweite"));
    Box_Weite->setAutoFillBackground(true);
    // The distance at 36 points, with the other unit below it at 16 points.
    Label_Weite = bigLabel(QStringLiteral("Label_Weite"), 36);
    (new QVBoxLayout(Box_Weite))->addWidget(Label_Weite);
    layout->addWidget(Box_Weite);
    otherUnitLabel = bigLabel(QStringLiteral("Label14"), 16);
    layout->addWidget(otherUnitLabel);

    topTenList = textView(QStringLiteral("RichEdit3"), 11);
    topTenList->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stretch 1, so the top-ten list takes the height left over on the tab.
    layout->addWidget(topTenList, 1);
    return cameraTab;
}

QWidget* TForm1::buildInfoTab()
{
    infoTab = named(new QWidget, QStringLiteral("TabSheet6"));
    QVBoxLayout* layout = scrollingLayout(infoTab);

    Box_Linien2 = group(QStringLiteral("Box_Linien2"), QStringLiteral("Linien"));
    auto* grid = new QGridLayout(Box_Linien2);
    // Each line's caption above its buttons, as on the "Kamera" tab.
    grid->setHorizontalSpacing(kLineButtonSpacing);
    // Captions go in grid rows 0 and 2 across all columns, and the buttons in rows 1 and 3.
    grid->addWidget(
        label(QStringLiteral("Label_obereLinie_Linien2"), QStringLiteral("obere Linie")), 0, 0, 1,
        -1);
    grid->addWidget(
        label(QStringLiteral("Label_untereLinie_Linien2"), QStringLiteral("untere Linie")), 2, 0, 1,
        -1);
    // Both value labels start at 360 and sit in column 3, between the third and fourth buttons.
    upperLandingLabel = label(QStringLiteral("Label31"), QStringLiteral("360"));
    lowerLandingLabel = label(QStringLiteral("Label32"), QStringLiteral("360"));
    for (QLabel* value : {upperLandingLabel, lowerLandingLabel}) {
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumWidth(kLineValueWidth);
    }
    grid->addWidget(upperLandingLabel, 1, 3);
    grid->addWidget(lowerLandingLabel, 3, 3);
    // SpeedButton numbers in the order they stand, upper line then lower line.
    constexpr int kOrder[2][6] = {{9, 1, 2, 3, 4, 10}, {11, 5, 6, 7, 8, 12}};
    constexpr const char* kCaptions[6] = {"<<<", "<<", "<", ">", ">>", ">>>"};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i) {
            // kOrder turns a position into its SpeedButton number, e.g. the upper row's first
            // button is SpeedButton9, stored at SpeedButtons[8]. Column 3 is skipped, so positions
            // 0 to 5 go to columns 0, 1, 2, 4, 5 and 6.
            const int number = kOrder[row][i];
            auto* b = named(new QToolButton, QStringLiteral("SpeedButton%1").arg(number));
            b->setText(QLatin1String(kCaptions[i]));
            b->setAutoRaise(true);
            b->setFixedWidth(kLineButtonWidth);
            SpeedButtons[number - 1] = b;
            grid->addWidget(b, 2 * row + 1, i < 3 ? i : i + 1);
        }
    }
    grid->setColumnStretch(grid->columnCount(), 1);
    layout->addWidget(Box_Linien2);

    Box_Weite2 = group(QStringLiteral("Box_Weite2"), QStringLiteral("Sprungweite"));
    auto* result = new QGridLayout(Box_Weite2);
    landingDistanceLabel = bigLabel(QStringLiteral("Label33"), 28);
    landingXLabel = label(QStringLiteral("Label36"), QStringLiteral("-"));
    landingYLabel = label(QStringLiteral("Label37"), QStringLiteral("-"));
    result->addWidget(landingDistanceLabel, 0, 0, 1, 4);
    result->addWidget(new QLabel(QStringLiteral("X:")), 1, 0);
    result->addWidget(landingXLabel, 1, 1);
    result->addWidget(new QLabel(QStringLiteral("Y:")), 1, 2);
    result->addWidget(landingYLabel, 1, 3);
    result->addWidget(label(QStringLiteral("Label_Boje4Titel"), QStringLiteral("Boje 4")), 2, 0);
    Label_Boje4 = label(QStringLiteral("Label_Boje4"), QStringLiteral("-"));
    result->addWidget(Label_Boje4, 2, 1, 1, 3);
    CheckBox_Linse =
        named(new QCheckBox(QStringLiteral("Linsenkorrektur")), QStringLiteral("CheckBox_Linse"));
    result->addWidget(CheckBox_Linse, 3, 0, 1, 4);
    // A plain connection: each toggle, whether by a click or by code changing the box, goes
    // straight to the session.
    connect(CheckBox_Linse, &QCheckBox::toggled, this,
            [this](bool on) { session.setLensCorrection(on); });
    layout->addWidget(Box_Weite2);

    calculationListing = textView(QStringLiteral("RichEdit2"), 0);
    // Stretch 2 against the dialog list's 1, so the listing gets twice as much of the spare
    // height.
    layout->addWidget(calculationListing, 2);
    lbDialogs = named(new QListWidget, QStringLiteral("lbDialogs"));
    layout->addWidget(lbDialogs, 1);
    Label_KameraB = label(QStringLiteral("Label_KameraB"), QString());
    layout->addWidget(Label_KameraB);
    return infoTab;
}

QWidget* TForm1::buildOverviewPage()
{
    overviewPage = named(new QWidget, QStringLiteral("TabSheet3"));
    auto* layout = new QHBoxLayout(overviewPage);

    DBGrid1 = named(new QTableView, QStringLiteral("DBGrid1"));
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->verticalHeader()->hide();
    // The model is the session's jumper rows, and only one whole row can be selected at a time.
    DBGrid1->setModel(&session.jumperRows());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Column widths of 44, 135 and 103 pixels; the first is kNumberColumnWidth, which
    // fitNumberColumn may widen.
    DBGrid1->setColumnWidth(0, kNumberColumnWidth);
    DBGrid1->setColumnWidth(1, 135);
    DBGrid1->setColumnWidth(2, 103);
    layout->addWidget(DBGrid1, 1);

    auto* tools = new QGridLayout;
    numberEdit = edit(QStringLiteral("Edit2"), QString());
    // At most four characters for the start number.
    numberEdit->setMaxLength(4);
    nameEdit = edit(QStringLiteral("Edit3"), QString());
    countryBox = named(new QComboBox, QStringLiteral("ComboBox1"));
    // Editable, so a country not in the list can be typed; a new entry is inserted alphabetically.
    // Deutschland is preselected.
    countryBox->setEditable(true);
    countryBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    countryBox->addItems(lists::countries());
    countryBox->setCurrentText(QStringLiteral("Deutschland"));
    tools->addWidget(label(QStringLiteral("Label_Startnummer2"), QStringLiteral("Startnummer:")), 0,
                     0);
    tools->addWidget(numberEdit, 0, 1);
    tools->addWidget(label(QStringLiteral("Label_Name"), QStringLiteral("Name:")), 1, 0);
    tools->addWidget(nameEdit, 1, 1);
    tools->addWidget(label(QStringLiteral("Label_Land"), QStringLiteral("Land:")), 2, 0);
    tools->addWidget(countryBox, 2, 1);
    addJumperButton = button(QStringLiteral("Button3"), QStringLiteral("hinzufügen"));
    deleteJumperButton = button(QStringLiteral("Button4"), QStringLiteral("Springer löschen"));
    importButton = button(QStringLiteral("Button9"), QStringLiteral("Import. from Textfile"));
    exportButton = button(QStringLiteral("Button7"), QStringLiteral("Export. as Textfile"));
    deleteJumperButton->setFocusPolicy(Qt::ClickFocus);
    exportButton->setFocusPolicy(Qt::ClickFocus);
    int row = 3;
    // The four buttons fill rows 3 to 6 across both columns, and the stretch in row 7 pushes them
    // up.
    for (QPushButton* b : {addJumperButton, deleteJumperButton, importButton, exportButton})
        tools->addWidget(b, row++, 0, 1, 2);
    tools->setRowStretch(row, 1);
    layout->addLayout(tools);
    // The grid, deleteJumperButton and exportButton take no Tab stop.
    setTabOrder(numberEdit, nameEdit);
    setTabOrder(nameEdit, countryBox);
    setTabOrder(countryBox, addJumperButton);
    setTabOrder(addJumperButton, importButton);
    return overviewPage;
}

QWidget* TForm1::buildPrintPage()
{
    printPage = named(new QWidget, QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(printPage);
    // Rich text: the starter list has its bold, centred and underlined lines.
    starterList = named(new QTextEdit, QStringLiteral("RichEdit1"));
    starterList->setReadOnly(true);
    starterList->setFont(lists::starterListFont());
    // The vertical scroll bar always shows, so the text width stays the same however long the list
    // gets.
    starterList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    printButton = button(QStringLiteral("Button2"), QStringLiteral("Drucken"));
    layout->addWidget(starterList, 1);
    layout->addWidget(printButton, 0, Qt::AlignLeft);
    return printPage;
}

std::array<QLineEdit*, kSiteFields.size()> TForm1::coordinateEdits() const
{
    // Reads the members through kCoordinateEdits in kSiteFields order; the entries are null until
    // buildSettingsTab has run.
    std::array<QLineEdit*, kSiteFields.size()> edits;
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i] = this->*kCoordinateEdits[i];
    return edits;
}

} // namespace jump
