/*
 * Runs the browsing side of a file picker made of a volume combo, a folder list and a file list.
 * Its state is path_, set by SetPath, and pattern_, set by SetPattern; both end in FillFiles,
 * which rebuilds the file list from the two together. ShowGraphics and ShowSound fill the type
 * combo, which sets the first pattern, and then open the dialog modally. Loading starts from
 * LastOEPath and unloading writes the current folder back to it.
 */
#include "editor/frmOE.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "editor/frmOEFileList.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFields.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// Empty until a first unload. SetPath refuses an empty folder by throwing, and that throw is what
// sends Form_Load to the home folder.
QString LastOEPath;

namespace {

const QString kNoPreview = QStringLiteral("No Preview Available");

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A folder-list item's folder.
constexpr int kFolderRole = Qt::UserRole;

} // namespace

frmOE::frmOE() : ui::Form(QStringLiteral("frmOE"))
{
    setWindowTitle(QStringLiteral("Object Explorer"));

    drvOLE = new QComboBox(this);
    drvOLE->setObjectName(QStringLiteral("drvOLE"));
    // It names the folder shown, a path of any length: the path is cut to
    // the box rather than widen the window.
    drvOLE->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under this size policy the width follows these 16 characters plus the icon, not the longest
    // entry.
    drvOLE->setMinimumContentsLength(16);
    dirOLE = new QListWidget(this);
    dirOLE->setObjectName(QStringLiteral("dirOLE"));
    filOLE = new frmOEFileList(this);
    filOLE->setObjectName(QStringLiteral("filOLE"));
    lblType = new QLabel(QStringLiteral("File Type:"), this);
    lblType->setObjectName(QStringLiteral("lblType"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    ui::makeTypedIn(*cboType);
    lblType->setBuddy(cboType);
    fraPreview = new QGroupBox(QStringLiteral("Preview"), this);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    imgPreview = new QLabel(fraPreview);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setAlignment(Qt::AlignCenter);
    // Hidden from the start, so the preview opens with its caption until a picture is ready.
    imgPreview->hide();
    lblCaptions = new QLabel(kNoPreview, fraPreview);
    lblCaptions->setObjectName(QStringLiteral("lblCaptions"));
    lblCaptions->setAlignment(Qt::AlignCenter);
    lblCaptions->setWordWrap(true);
    cmdPlay = new QPushButton(QStringLiteral(">> &Play"), this);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));

    const char* captions[] = {"&OK", "&Cancel", "&Apply"};
    const char* tips[] = {"Insert the object and close the window", "Close the window without creating an object",
                          "Insert the object and leave the window open"};
    // The index ties caption, tip, object name and handler argument together: i = 2 gives
    // "&Apply", the name cmdAction2 and the call cmdAction_Click(2). Reordering the texts alone
    // would leave a button doing something other than it says. LayOut places the buttons by the
    // same index, with Apply above Cancel.
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromLatin1(tips[i]));
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    SetCancelButton(cmdAction[1]);

    // A combo emits activated only for a choice by the user, so filling the combos or setting
    // their index from code does not enter these handlers.
    connect(cboType, QOverload<int>::of(&QComboBox::activated), this, [this] { cboType_Click(); });
    connect(drvOLE, QOverload<int>::of(&QComboBox::activated), this, [this] { drvOLE_Change(); });
    connect(dirOLE, &QListWidget::itemActivated, this, [this] { dirOLE_Change(); });
    connect(filOLE, &QListWidget::itemSelectionChanged, this, [this] { filOLE_Click(); });
    // While a file is dragged the dialog steps aside: the windows behind a
    // modal dialog take no drops.
    connect(filOLE, &frmOEFileList::DragStarting, this, [this] { QWidget::hide(); });
    // An accepted drop ends the dialog. A drag given up brings it back, but only while the form is
    // still loaded.
    connect(filOLE, &frmOEFileList::DragEnded, this, [this](Qt::DropAction action) {
        if (action != Qt::IgnoreAction) filOLE_CompleteDrag();
        else if (IsLoaded()) QWidget::show();
    });
    connect(cmdPlay, &QPushButton::clicked, this, [this] { cmdPlay_Click(); });

    LayOut();

    // Moving the mouse over the window or its controls, and Enter in the
    // type combo, are seen here.
    setMouseTracking(true);
    installEventFilter(this);
    // findChildren searches all levels but returns only widgets that exist by now, so this must
    // follow the creation of the controls. It also reaches the type combo's inner line edit, whose
    // key presses eventFilter looks for.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    for (QListWidget* list : {dirOLE, static_cast<QListWidget*>(filOLE)}) {
        // Mouse moves over the rows go to the viewport, not to the list. Installing the same
        // filter twice on one object does not make it see an event twice.
        list->viewport()->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
    }
}

// Volumes and folders on the left, the files and their type in the middle,
// the preview and Play beside them, and the buttons in one column.
void frmOE::LayOut()
{
    auto* preview = new QVBoxLayout(fraPreview);
    preview->addWidget(imgPreview, 1);
    preview->addWidget(lblCaptions, 1);
    // The label takes the picture's room, so that the dialog keeps its size
    // whether a picture is shown or not.
    imgPreview->setMinimumSize(160, 120);
    lblCaptions->setMinimumSize(imgPreview->minimumSize());

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAction[0]);
    buttons->addWidget(cmdAction[2]);
    buttons->addWidget(cmdAction[1]);
    buttons->addStretch();

    // Three rows by four columns: the folder list fills rows 1 and 2 under the drive box, the file
    // list rows 0 and 1 above the type row, so both columns end level. The button column has no
    // stretch; extra width is shared 3:3:2 by the others.
    auto* grid = new QGridLayout(this);
    grid->addWidget(drvOLE, 0, 0);
    grid->addWidget(dirOLE, 1, 0, 2, 1);
    grid->addWidget(filOLE, 0, 1, 2, 1);
    auto* type = new QHBoxLayout;
    type->addWidget(lblType);
    type->addWidget(cboType, 1);
    grid->addLayout(type, 2, 1);
    grid->addWidget(fraPreview, 0, 2, 2, 1);
    grid->addWidget(cmdPlay, 2, 2);
    grid->addLayout(buttons, 0, 3, 3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    resize(760, 360);
}

void frmOE::Form_Load()
{
    // Each step has its own guard, so a failure to centre the window or to read the volumes still
    // lets the folder lists fill.
    ErrorSteps::Quietly([this] { CenterForm(); });
    ErrorSteps::Quietly([this] { FillDrives(); });
    // At the first opening, or when the last folder is gone, the lists
    // start in the home folder.
    try {
        SetPath(LastOEPath);
    } catch (...) {
        ErrorSteps::Quietly([this] { SetPath(QDir::homePath()); });
    }
    // Must follow both FillDrives, which adds the first entry without text, and SetPath, which
    // settles the path_ written into it.
    ErrorSteps::Quietly([this] { SelectDriveOfPath(); });
    // Choosing the type turns it back.
    ui::setScreenPointer(ui::Pointer::Hourglass);
}

void frmOE::Form_Unload(bool&)
{
    // Done on every unload, so a cancelled dialog keeps its folder for the next opening too.
    LastOEPath = path_;
    rtfTarget = nullptr;
}

void frmOE::ShowGraphics()
{
    mbGraphics = true;
    // Each entry ends in its pattern, set off by a blank. Several patterns are joined by
    // semicolons without blanks, because cboType_Click takes only what follows the last blank.
    FillTypes({QStringLiteral("All Files *.*"), QStringLiteral("Bitmaps Images *.bmp"),
               QStringLiteral("Gif Images *.gif"), QStringLiteral("Jpeg Images *.jpg"),
               QStringLiteral("Mpeg Movies *.mpg"), QStringLiteral("Quicktime Videos *.avi"),
               QStringLiteral("Pictures *.bmp;*.gif;*.jpg;*.jpeg;*.png")});
    cmdPlay->hide();
    Show(ui::vbModal);
}

void frmOE::ShowSound()
{
    FillTypes({QStringLiteral("All Files *.*"), QStringLiteral("Wave Sounds *.wav"),
               QStringLiteral("Midi Sounds *.mid"), QStringLiteral("MP3 Sounds *.mp3")});
    cmdPlay->show();
    Show(ui::vbModal);
}

void frmOE::FillTypes(const QStringList& items)
{
    cboType->clear();
    cboType->addItems(items);
    // Entry 1 is the first one after "All Files", so pictures start with *.bmp and sounds with
    // *.wav; the list needs at least two entries. Setting the index emits no activated signal,
    // hence the direct call that applies the pattern.
    cboType->setCurrentIndex(1);
    cboType_Click();
}

void frmOE::cboType_Click()
{
    const char* source = "frmOE.cboType_Click";
    ErrorSteps::Logged(source, [] { latchFreshen(); }, 999);
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Logged(
        source,
        [this] {
            // In "Wave Sounds *.wav" the last blank is at index 11, so mid(12) yields "*.wav". A
            // text without a blank gives index -1 and is taken whole, from position 0.
            const QString item = cboType->currentText();
            // The pattern ends the type's text.
            SetPattern(item.startsWith(QLatin1String("All")) ? QStringLiteral("*.*")
                                                             : item.mid(item.lastIndexOf(QLatin1Char(' ')) + 1));
        },
        999);
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmOE::cboType_KeyDown(int& keyCode, int)
{
    if (keyCode != 13) return;
    const char* source = "frmOE.cboType_KeyDown";
    ErrorSteps::Logged(source, [] { latchFreshen(); }, 999);
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Typed text is the pattern as it stands, with no description cut off. Entering "*.png; *.gif"
    // works because FillFiles splits at the semicolon and trims each part.
    ErrorSteps::Logged(source, [this] { SetPattern(cboType->currentText()); }, 999);
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmOE::SetPattern(const QString& pattern)
{
    pattern_ = pattern;
    FillFiles();
}

void frmOE::FillDrives()
{
    QList<QStorageInfo> volumes;
    // Volumes that are not ready are left out; the rest are sorted by root path, so their order
    // does not depend on how the system lists them.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) volumes << volume;
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
    drvOLE->clear();
    // The first entry is the folder the lists show; the volumes follow.
    drvOLE->addItem(style()->standardIcon(QStyle::SP_DirOpenIcon), QString());
    for (const QStorageInfo& volume : volumes) {
        // The root is stored as the entry's data because the label may carry the volume name:
        // "/media/usb [DATA]" is shown, while "/media/usb" is what drvOLE_Change opens.
        const QString root = volume.rootPath();
        const QString name = volume.name();
        drvOLE->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon),
                        name.isEmpty() ? root : root + QStringLiteral(" [") + name + QLatin1Char(']'), root);
    }
}

void frmOE::SelectDriveOfPath()
{
    // The combo is empty if FillDrives failed before adding its first entry; then there is no
    // entry to rewrite.
    if (drvOLE->count() == 0) return;
    // Entry 0 is rewritten in place: the text gets the platform's separators for reading, while
    // the data keeps the form SetPath works with.
    drvOLE->setItemText(0, QDir::toNativeSeparators(path_));
    drvOLE->setItemData(0, path_);
    drvOLE->setCurrentIndex(0);
}

void frmOE::SetPath(const QString& folder)
{
    // The checks and the reading of subfolders all come before the first change to path_ or the
    // lists. A throw therefore leaves the previous folder fully on show, and the handlers rely on
    // that when they carry on after a failure.
    if (folder.isEmpty()) throw NumberedError(76, QStringLiteral("Path not found"));
    const QFileInfo info(folder);
    if (!info.isDir()) throw NumberedError(76, QStringLiteral("Path not found: ") + folder);
    QDir dir(info.absoluteFilePath());
    if (!info.isReadable() || !dir.isReadable())
        throw NumberedError(75, QStringLiteral("Path/File access error: ") + folder);
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    path_ = QDir::cleanPath(dir.absolutePath());

    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    dirOLE->clear();
    // The shown folder heads the list, then the way up and its folders.
    auto* shown = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon), QDir::toNativeSeparators(path_));
    // Every row carries its full folder as data, since its text may be just ".." or a bare name.
    // dirOLE_Change reads only this data, so activating the head row simply reads the same folder
    // again.
    shown->setData(kFolderRole, path_);
    dirOLE->addItem(shown);
    // A root has no parent, so it gets no ".." row. Elsewhere absolutePath() gives the containing
    // folder: for "/data/pics" it is "/data".
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(folderIcon, QStringLiteral(".."));
        up->setData(kFolderRole, QFileInfo(path_).absolutePath());
        dirOLE->addItem(up);
    }
    for (const QString& name : folders) {
        auto* item = new QListWidgetItem(folderIcon, name);
        item->setData(kFolderRole, dir.filePath(name));
        dirOLE->addItem(item);
    }
    FillFiles();
}

void frmOE::FillFiles()
{
    QStringList filters;
    // Empty parts are dropped and blanks trimmed: "*.bmp; *.gif;" becomes the two filters "*.bmp"
    // and "*.gif".
    for (QString part : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        // "*.*" means every file, also those without a point in the name.
        filters << (part == QLatin1String("*.*") ? QStringLiteral("*") : part);
    }
    filOLE->clear();
    // The list keeps its own copy of the folder to build drag links, while SelectedFile joins the
    // names with path_. Both must change together with the names, or one would point to the wrong
    // file.
    filOLE->SetFolder(path_);
    // Stops here with an empty list when there is no folder yet or no filter is left; QDir would
    // otherwise take an empty path as the current directory and an empty filter list as every
    // file.
    if (path_.isEmpty() || filters.isEmpty()) return;
    QDir dir(path_);
    dir.setNameFilters(filters);
    // Hidden files stay out, as hidden folders do in SetPath, because neither asks for
    // QDir::Hidden.
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    filOLE->addItems(dir.entryList());
}

void frmOE::drvOLE_Change()
{
    latchFreshen();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    const QString root = drvOLE->currentData().toString();
    try {
        SetPath(root);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("There was an error accessing this drive.\r\nDescription: ") +
                       ErrorInfo::from(e).description +
                       QStringLiteral("\r\n\r\nPlease make sure that the drive is ready and try again."),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Error!"));
        // SetPath threw before touching path_, so this puts the combo back on the folder the lists
        // still show.
        ErrorSteps::Quietly([this] { SelectDriveOfPath(); });
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmOE::dirOLE_Change()
{
    latchFreshen();
    const QListWidgetItem* item = dirOLE->currentItem();
    if (!item) return;
    // Copied out before SetPath runs, because SetPath clears the list and deletes this item.
    const QString folder = item->data(kFolderRole).toString();
    // An unreadable folder is passed over in silence and the lists stay as they were; the next
    // step then writes path_ into the drive box either way.
    ErrorSteps::Quietly([&] { SetPath(folder); });
    ErrorSteps::Quietly([this] { SelectDriveOfPath(); });
}

QString frmOE::SelectedFile() const
{
    const QList<QListWidgetItem*> selected = filOLE->selectedItems();
    // The empty string is the callers' sign that nothing is selected: preview, Play and insertion
    // each test for it. Otherwise folder and name are joined, as "/data/pics" and "a.png" to
    // "/data/pics/a.png".
    if (selected.isEmpty() || path_.isEmpty()) return QString();
    return QDir(path_).filePath(selected.first()->text());
}

bool frmOE::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) latchFreshen();
    if (event->type() == QEvent::KeyPress && watched == cboType->lineEdit()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The main Enter key and the one on the keypad are different Qt keys; both are passed on
        // as 13, the one code cboType_KeyDown accepts.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            int code = 13;
            cboType_KeyDown(code, 0);
            // Ends the key press here, so Enter applies the pattern and has no further effect in
            // the line edit or the dialog.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}
