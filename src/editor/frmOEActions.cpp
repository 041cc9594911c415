// The object explorer's preview, Play, the buttons and the drag out of the
// file list.
#include "editor/frmOE.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "editor/frmOEFileList.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/HeldFiles.h"
#include "platform/ui/HeldFileRefusal.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace {

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// Files shown as pictures: the usual kinds and whatever else can be read as
// one. Metafiles cannot be drawn here.
bool pictureKind(const QString& file)
{
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    if (suffix == "wmf" || suffix == "emf") return false;
    static const QList<QByteArray> usual = {"gif", "jpg", "jpeg", "bmp", "dib", "ico", "cur", "png"};
    return usual.contains(suffix) || QImageReader::supportedImageFormats().contains(suffix);
}

QImage readPicture(const QString& file)
{
    // A file of the program's own is never read, not even for a look.
    if (!pictureKind(file) || os::HeldFiles::names(file)) return {};
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

void frmOE::filOLE_Click()
{
    latchFreshen();
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    ErrorSteps::Quietly([this] { ShowPreview(SelectedFile()); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// A picture the preview can show replaces the label; for any other file,
// or a picture that cannot be read, the label is shown.
void frmOE::ShowPreview(const QString& file)
{
    const QImage picture = file.isEmpty() ? QImage() : readPicture(file);
    if (picture.isNull()) {
        imgPreview->hide();
        lblCaptions->show();
        return;
    }
    const QSize room = imgPreview->size().expandedTo(imgPreview->minimumSize());
    QPixmap shown = QPixmap::fromImage(picture);
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgPreview->setPixmap(shown);
    lblCaptions->hide();
    imgPreview->show();
}

void frmOE::cmdPlay_Click()
{
    latchFreshen();
    try {
        const QString file = SelectedFile();
        if (file.isEmpty()) throw NumberedError(53, QStringLiteral("No file is selected"));
        clsInternet().LaunchInternet(file, QString());
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(11, QStringLiteral("Play Multimedia in Object Explorer"), QString(), false,
                                ErrorInfo::from(e));
    }
}

bool frmOE::InsertSelected()
{
    const QString file = SelectedFile();
    if (file.isEmpty() || ui::refuseHeldFile(file, QStringLiteral("inserted"))) return false;
    if (!rtfTarget) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    // In picture mode pictures go into the text; movies and any other file
    // are embedded, as every file is in sound mode.
    if (mbGraphics && !readPicture(file).isNull()) rtfTarget->InsertPicture(file);
    else rtfTarget->InsertFileObject(file);
    return true;
}

void frmOE::cmdAction_Click(int index)
{
    latchFreshen();
    if (index == 1) {
        ErrorSteps::Quietly([this] { Unload(); });
        return;
    }
    const bool close = index == 0;
    if (SelectedFile().isEmpty()) {
        // Without a file a sound has nothing to insert: the dialog stays.
        if (!mbGraphics) ui::Beep();
        else if (close) ErrorSteps::Quietly([this] { Unload(); });
        return;
    }
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        InsertSelected();
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(10, QStringLiteral("Create Ole Object"), QString(), false, ErrorInfo::from(e));
    }
    if (close) ErrorSteps::Quietly([this] { Unload(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// A file dropped somewhere (onto the entry, which embeds it) ends the
// dialog; its folder is kept for the next opening.
void frmOE::filOLE_CompleteDrag()
{
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    ErrorSteps::Quietly([this] { Unload(); });
    ui::setScreenPointer(ui::Pointer::Default);
}
