/*
 * Builds a fixed-size dialog with placeholder captions and replaces them with the program's
 * details when the form loads. Two labels act as links: an event filter, installed on the window
 * and its controls, highlights them under the pointer and acts when a mouse button is released on
 * them. The system information button looks up a program's location in the registry and starts it
 * if it is an executable file. Most steps run guarded, so one that fails does not stop those after
 * it.
 */
#include "periphery/frmAbout.h"

#include "core/ErrorSteps.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Registry.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr quint32 kLocalMachine = 0x80000002u;
const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kToolValue = QStringLiteral("PATH");
const QString kToolFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kToolFolderValue = QStringLiteral("MSINFO");
const QString kToolFile = QStringLiteral("MSINFO32.EXE");
// The room the value is read into, its final NUL included.
constexpr int kValueBuffer = 1024;

void place(QWidget* w, double left, double top, double width, double height)
{
    // Positions are given in twips; the horizontal and vertical values are converted separately.
    w->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

void latchFreshen() { quietly([] { frmContainer::LatchFreshenIfLoaded(); }); }

// A program the tool's location names: an existing file that may be run.
bool runnable(const QString& path)
{
    const QFileInfo file(path);
    // A relative path is refused, so the result does not depend on the current directory.
    return file.isAbsolute() && file.isFile() && file.isExecutable();
}

} // namespace

frmAbout::frmAbout() : ui::Form(QStringLiteral("frmAbout"))
{
    setWindowTitle(QStringLiteral("About MyApp"));
    setFixedSize(ui::twips(7740), ui::twipsY(4260));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    place(imgIcon, 120, 120, 480, 480);
    // Without an application icon the style's information icon stands in.
    const QIcon icon = qApp->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                                   : qApp->windowIcon();
    imgIcon->setPixmap(icon.pixmap(ui::twips(480)));

    // The order must match the Info enum, whose values index lblInfo. The entry with no caption is
    // the divider, which gets its line after the loop.
    const struct {
        const char* caption;
        double left, top, width, height;
    } infos[] = {{"Application Title", 1080, 120, 6435, 240},
                 {"App Description", 1080, 840, 6405, 195},
                 {"Contact Info", 1080, 1200, 6435, 1170},
                 {"", 120, 2640, 7515, 45},
                 {"Warning: ...", 1080, 2760, 4455, 1155}};
    for (const auto& info : infos) {
        auto* label = new QLabel(QString::fromLatin1(info.caption), this);
        // The size is read before the label is added, so the names run from lblInfo0 to lblInfo4.
        label->setObjectName(QStringLiteral("lblInfo%1").arg(lblInfo.size()));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        place(label, info.left, info.top, info.width, info.height);
        lblInfo << label;
    }
    lblInfo[InfoDivider]->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    lblWebSite = new QLabel(QStringLiteral("web site"), this);
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    place(lblWebSite, 1080, 2400, 585, 195);
    lblSoundClip = new QLabel(QStringLiteral("Click here to hear the start-up sound again."), this);
    lblSoundClip->setObjectName(QStringLiteral("lblSoundClip"));
    place(lblSoundClip, 1080, 3960, 4065, 195);
    for (QLabel* link : {lblWebSite, lblSoundClip}) {
        link->setCursor(Qt::PointingHandCursor);
        modDeclarations::ResetLabel(link);
    }

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(cmdOK, 6360, 2760, 1260, 375);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    place(cmdSysInfo, 6360, 3187, 1260, 375);
    SetDefaultButton(cmdOK);
    // OK is the cancel button too, so the dialog closes the same way whether it is accepted or
    // dismissed.
    SetCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    QList<QWidget*> watched = {this, imgIcon, lblWebSite, lblSoundClip, cmdOK, cmdSysInfo};
    for (QLabel* label : lblInfo) watched << label;
    for (QWidget* w : watched) {
        // Without tracking, Qt sends mouse moves only while a button is held, and the links would
        // not light up on hovering.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

QString frmAbout::VersionLine(const QString& version, const QString& revision)
{
    QString line = QStringLiteral("Version: ") + version;
    bool number = false;
    const double build = revision.trimmed().toDouble(&number);
    // Version "2.1" with revision "35" gives "Version: 2.1 Build: 35"; revision "0", "" or "beta"
    // gives "Version: 2.1" alone. The blanks are trimmed only for the test, and the revision is
    // added as it was passed.
    if (number && build > 0) line += QStringLiteral(" Build: ") + revision;
    return line;
}

void frmAbout::Form_Load()
{
    // Each step on its own: a label whose step fails keeps its caption.
    quietly([] { modDeclarations::PlaySound(modDeclarations::SoundStart); });
    quietly([this] { modDeclarations::CenterForm(this); });
    quietly([this] { setWindowTitle(QStringLiteral("About ") + clsProgramInfo::ProgramName()); });
    quietly([this] { lblInfo[InfoVersion]->setText(VersionLine(clsProgramInfo::Version(), clsProgramInfo::Revision())); });
    quietly([this] { lblInfo[InfoDescription]->setText(QStringLiteral("Description: ") + clsProgramInfo::ProgramDescription()); });
    quietly([this] { lblInfo[InfoContact]->setText(clsProgramInfo().CompanyContactInfo()); });
    quietly([this] {
        lblInfo[InfoLegal]->setText(clsProgramInfo::LegalNotice() + QStringLiteral("\r\n\r\n") +
                                    clsProgramInfo::LegalNoticeSecond());
    });
    quietly([this] {
        lblWebSite->setText(clsProgramInfo::WebSiteRoot());
        // The label was laid out for its short placeholder; it must grow to show the whole
        // address, and its clickable area grows with it.
        lblWebSite->adjustSize();
    });
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmAbout::cmdOK_Click()
{
    latchFreshen();
    Unload();
}

void frmAbout::cmdSysInfo_Click()
{
    latchFreshen();
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    quietly([this] {
        QString path;
        // The tool's own path is tried first. Once that value is found the folder is not looked
        // up, even when the path cannot be run.
        if (GetKeyValue(kLocalMachine, kToolKey, kToolValue, path)) {
            if (runnable(path)) ui::hook().startProgram(path, {});
            return;
        }
        QString folder;
        if (!GetKeyValue(kLocalMachine, kToolFolderKey, kToolFolderValue, folder)) return;
        // The second value names only a folder, so the file name is added: "/opt/tools" gives
        // "/opt/tools/MSINFO32.EXE".
        const QString file = folder + QLatin1Char('/') + kToolFile;
        if (runnable(file)) ui::hook().startProgram(file, {});
    });
}

bool frmAbout::GetKeyValue(quint32 keyRoot, const QString& keyName, const QString& valueName, QString& keyValue)
{
    std::optional<QVariant> value;
    try {
        const os::Registry registry(clsProgramInfo().Path() + QStringLiteral("/registry.ini"));
        value = registry.value(static_cast<os::Registry::Root>(keyRoot), keyName, valueName);
    } catch (...) {
        // A registry that cannot be read is treated like a missing value.
        value.reset();
    }
    if (!value) {
        keyValue.clear();
        return false;
    }
    switch (value->typeId()) {
    case QMetaType::QString: {
        QString text = value->toString();
        // The limit counts UTF-8 bytes, not characters, plus one for the closing NUL: 1023 bytes
        // still fit, 1024 do not. A NUL already in the text is counted as well, since it is
        // removed only afterwards.
        if (text.toUtf8().size() + 1 > kValueBuffer) {
            keyValue.clear();
            return false;
        }
        // One trailing NUL is dropped, because it would otherwise become part of the path.
        if (text.endsWith(QChar(0))) text.chop(1);
        keyValue = text;
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        keyValue = QString::number(value->toLongLong());
        return true;
    default:
        // Another kind of value leaves the text as the caller passed it.
        return true;
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == lblWebSite) {
            // The pointer can pass straight from one link to the other, so the other link's
            // highlight is cleared here.
            modDeclarations::ResetLabel(lblSoundClip);
            modDeclarations::HighlightLabel(lblWebSite);
        } else if (watched == lblSoundClip) {
            modDeclarations::HighlightLabel(lblSoundClip);
        } else if (watched == imgIcon) {
            latchFreshen();
        } else {
            // The pointer is over something that is not a link, so neither label stays
            // highlighted.
            latchFreshen();
            modDeclarations::ResetLabel(lblWebSite);
            modDeclarations::ResetLabel(lblSoundClip);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // QLabel has no clicked signal, so the release of a mouse button over the label serves as
        // the click.
        if (watched == lblWebSite) {
            latchFreshen();
            quietly([] { clsInternet().LaunchInternet(clsProgramInfo::WebSiteRoot(), QString()); });
        } else if (watched == lblSoundClip) {
            latchFreshen();
            quietly([] { modDeclarations::PlaySound(modDeclarations::SoundStart); });
        }
    }
    // The event is passed on after handling, so the buttons and the form still get their normal
    // mouse behaviour.
    return ui::Form::eventFilter(watched, event);
}
