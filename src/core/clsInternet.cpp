#include "core/clsInternet.h"

#include "core/Globals.h"
#include "core/ErrorInfo.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "platform/ui/HeldFileRefusal.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>

namespace {

bool webOrMail(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

// The program's name without the ".exe" it is given with.
QString bareName(const QString& name)
{
    QString bare = name;
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) bare.chop(4);
    return bare;
}

// A sibling program of the program folder: "compact.exe" is found as
// "compact" or "compact.exe".
QString siblingProgram(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
    const QString folder = clsProgramInfo().Path() + QLatin1Char('/');
    const QString bare = bareName(name);
    for (const QString& candidate : {folder + bare, folder + name}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return QString();
}

QString missingSiblingText(const QString& program)
{
    return QStringLiteral("The program \"%1\" could not be started: it is not in the program folder %2.")
        .arg(bareName(program), clsProgramInfo().Path());
}

// The domain of each address of a mail link in its ASCII (IDNA) form.
QString mailDomainsInAscii(const QString& addresses)
{
    QStringList each = addresses.split(QLatin1Char(','));
    for (QString& address : each) {
        const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
        if (at < 0) continue;
        const QByteArray ascii = QUrl::toAce(address.mid(at + 1));
        if (!ascii.isEmpty()) address = address.left(at + 1) + QString::fromLatin1(ascii);
    }
    return each.join(QLatin1Char(','));
}

// The location as a shortcut file holds it: plain ASCII in any code page,
// and the same page when opened. The host goes in its ASCII (IDNA) form and
// the rest percent-encoded as UTF-8; what is percent-encoded already stays
// as it is. A location that is no valid address is kept as typed, with only
// its spaces, control and non-ASCII characters percent-encoded.
QByteArray shortcutLocation(const QString& location)
{
    QUrl url(location.trimmed(), QUrl::TolerantMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        url.setPath(mailDomainsInAscii(url.path(QUrl::FullyDecoded)), QUrl::DecodedMode);
    if (url.isValid()) return url.toEncoded();
    QByteArray ascii;
    for (const char byte : location.trimmed().toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        if (b > 0x20 && b < 0x7F) ascii.append(byte);
        else ascii.append('%').append(QByteArray::number(b, 16).rightJustified(2, '0').toUpper());
    }
    return ascii;
}

// How a hand-over ended: refused is a file of the program's own, whose box
// has told the user already.
enum class Launch { Started, Failed, Refused };

Launch outcome(bool started) { return started ? Launch::Started : Launch::Failed; }

Launch launch(const QString& target, const QString& parameters)
{
    const QUrl url(target);
    if (webOrMail(url)) return outcome(ui::hook().openUrl(url));
    if (const QString program = siblingProgram(target); !program.isEmpty())
        return outcome(
            ui::hook().startProgram(program, parameters.isEmpty() ? QStringList() : QStringList{parameters}));
    const QFileInfo file(target);
    if (!file.isAbsolute() || !file.isFile()) return Launch::Failed;
    // Another program is never handed a file of this one's own.
    if (ui::refuseHeldFile(file.absoluteFilePath(), QStringLiteral("opened"))) return Launch::Refused;
    return outcome(ui::hook().openUrl(QUrl::fromLocalFile(file.absoluteFilePath())));
}

} // namespace

bool clsInternet::HasSibling(const QString& program, QString* why)
{
    if (!siblingProgram(program).isEmpty()) return true;
    if (why) *why = missingSiblingText(program);
    return false;
}

bool clsInternet::IsSiblingName(const QString& name)
{
    static const QStringList siblings = {QStringLiteral("backup"), QStringLiteral("compact"),
                                         QStringLiteral("update"), QStringLiteral("hoardenc_us")};
    return siblings.contains(bareName(name), Qt::CaseInsensitive);
}

bool clsInternet::StartSibling(const QString& program, const QString& parameters, SiblingFailure failure,
                               QString* why)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    const QString found = siblingProgram(program);
    const bool started =
        !found.isEmpty() &&
        ui::hook().startProgram(found, parameters.isEmpty() ? QStringList() : QStringList{parameters});
    ui::setScreenPointer(ui::Pointer::Default);
    if (started) return true;

    const QString text = found.isEmpty()
                             ? missingSiblingText(program)
                             : QStringLiteral("The program \"%1\" in the program folder %2 could not be started.")
                                   .arg(bareName(program), clsProgramInfo().Path());
    if (why) *why = text;
    if (failure == SiblingFailure::Show) {
        ui::MsgBox(text, ui::vbExclamation | ui::vbOKOnly, clsProgramInfo::ProgramName());
    } else {
        // Late in the shutdown the program's reporter may be gone already.
        const NumberedError error(53, text);
        if (gErrors)
            gErrors->ErrorRaise(error, QStringLiteral("clsInternet.StartSibling"), QString(), true);
        else
            clsErrors().ErrorRaise(error, QStringLiteral("clsInternet.StartSibling"), QString(), true);
    }
    return false;
}

void clsInternet::LaunchInternet(const QString& location, const QString& parameters)
{
    const QString target = location.isEmpty() ? clsProgramInfo::WebSiteRoot() : location;
    // The program's own helpers are not web locations: a missing one is
    // named, and the clipboard is left as it is.
    if (IsSiblingName(target)) {
        StartSibling(target, parameters);
        return;
    }
    ui::setScreenPointer(ui::Pointer::Hourglass);
    const Launch launched = launch(target, parameters);
    ui::setScreenPointer(ui::Pointer::Default);
    // A refused file has had its one box; the clipboard keeps what it held.
    if (launched != Launch::Failed) return;

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->clipboard()->setText(target);
    ui::MsgBox(QStringLiteral("There was an error trying to open this location in your web browser. Please make sure "
                              "that you have a browser such as MS Internet Explorer configured with Windows 95 dial-up "
                              "networking.") +
                   QStringLiteral("The URL was copied to the clipbard. Paste it into your web browser or email client "
                                  "using Edit|Paste."),
               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Internet Error"));
    ui::setScreenPointer(ui::Pointer::Default);
}

QString clsInternet::SafeFileName(const QString& title)
{
    QString name;
    for (QChar c : title) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) continue;
        name.append(c);
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.trimmed();
}

QString clsInternet::MakeInternetShortcut(const QString& location, const QString& title)
{
    const QString folder = clsProgramInfo().WebcutsPath();
    QDir().mkpath(folder);
    const QString name = SafeFileName(title);
    if (name.isEmpty()) throw NumberedError(52, QStringLiteral("Bad file name or number: '%1'").arg(title));
    const QString file = folder + name + QStringLiteral(".URL");
    // The file system's own words say why a file cannot be written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw NumberedError(75, QStringLiteral("Path/File access error: %1 (%2)").arg(file, out.errorString()));
    out.write("[InternetShortcut]\r\nURL=" + shortcutLocation(location) + "\r\n");
    if (!out.commit())
        throw NumberedError(75, QStringLiteral("Path/File access error: %1 (%2)").arg(file, out.errorString()));
    return file;
}
