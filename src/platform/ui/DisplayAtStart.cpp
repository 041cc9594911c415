#include "platform/ui/DisplayAtStart.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace ui {

namespace {

// A message of the toolkit's held back while it opens its display.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct Opening {
    std::mutex lock;
    std::string program;
    std::string displayLine;  // the line should the display not open
    std::vector<Held> held;
};

Opening* opening = nullptr;

// The value of the toolkit's command-line option `option` ("-display"),
// else nullptr.
const char* optionValue(int argc, char** argv, const char* option)
{
    const std::string dashes = std::string("-") + option;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0 || dashes == argv[i]) return argv[i + 1];
    return nullptr;
}

const char* nonEmpty(const char* text) { return text && *text ? text : nullptr; }

// One line of a message of the toolkit's: its lines joined, spaces folded.
QString oneLine(const QString& text) { return text.simplified(); }

// A platform plugin the toolkit tried while it opened its display.
struct Tried {
    QString name;
    bool found = false;   // there, but it did not start
    QStringList own;      // what the plugin said itself before it was given up
    QStringList notes;    // the toolkit's own notes on it (a library it lacks)
};

// The plugins the toolkit tried, in order, from its held messages.
std::vector<Tried> pluginsTried(const std::vector<Held>& held)
{
    static const QRegularExpression notFound(QStringLiteral("^Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression notLoaded(
        QStringLiteral("^Could not load the Qt platform plugin \"([^\"]*)\".*even though it was found"));
    std::vector<Tried> tried;
    Tried next;
    for (const Held& message : held) {
        if (message.type == QtDebugMsg) continue;
        const bool toolkits = message.category == "qt.qpa.plugin";
        const QRegularExpressionMatch missing = toolkits ? notFound.match(message.text) : QRegularExpressionMatch();
        const QRegularExpressionMatch failed = toolkits ? notLoaded.match(message.text) : QRegularExpressionMatch();
        if (missing.hasMatch() || failed.hasMatch()) {
            next.name = (missing.hasMatch() ? missing : failed).captured(1);
            next.found = failed.hasMatch();
            tried.push_back(next);
            next = Tried();
        } else if (toolkits) {
            next.notes << oneLine(message.text);
        } else if (message.category.startsWith("qt.qpa.") ||
                   message.text.contains(QLatin1String("display"), Qt::CaseInsensitive)) {
            // A plugin's own word: in its category, or on its display.
            next.own << oneLine(message.text);
        }
    }
    return tried;
}

// The line for a start the toolkit gave up (without the program's name),
// from what it said: its fatal message `fatal` and the messages it gave
// before, held back. The toolkit names every platform plugin it tried in
// a message of its plugin category: "Could not find the Qt platform plugin
// "x"" when it has none of that name, and "Could not load … "x" … even
// though it was found" when the plugin is there but did not start. A
// window-system plugin that did not start and said why itself just before
// (xcb: "could not connect to display :1"; wayland: that it could not make
// its wl_display) could not open its display: that is the display's line.
// A plugin that is not there, or did not start for a reason the toolkit
// gives (a library it lacks), is told by its name with what the toolkit
// said. The last plugin tried that was there decides: it was the
// toolkit's last hope.
std::string failureLine(const std::string& displayLine, const QString& fatal, const std::vector<Held>& held)
{
    const std::vector<Tried> tried = pluginsTried(held);
    const auto lastFound = std::find_if(tried.rbegin(), tried.rend(), [](const Tried& t) { return t.found; });
    if (lastFound != tried.rend()) {
        if (!lastFound->own.isEmpty() && lastFound->name.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0)
            return displayLine;
        if (!lastFound->own.isEmpty() && lastFound->name.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive)) {
            const QByteArray named = qgetenv("WAYLAND_DISPLAY");
            return "cannot open the Wayland display \"" + (named.isEmpty() ? QByteArray("wayland-0") : named).toStdString() +
                   "\"";
        }
        QString line = QStringLiteral("cannot start: the platform plugin \"%1\" was found but could not be loaded")
                           .arg(lastFound->name);
        const QStringList said = lastFound->own + lastFound->notes;
        if (!said.isEmpty()) line += QStringLiteral(": ") + said.join(QStringLiteral("; "));
        return line.toStdString();
    }
    QStringList missing;
    for (const Tried& t : tried) missing << QLatin1Char('"') + t.name + QLatin1Char('"');
    missing.removeDuplicates();
    if (missing.isEmpty()) return "cannot start: " + oneLine(fatal.section(QLatin1Char('\n'), 0, 0)).toStdString();
    QString line = missing.size() == 1 ? QStringLiteral("cannot start: the platform plugin %1 could not be found")
                                       : QStringLiteral("cannot start: the platform plugins %1 could not be found");
    line = line.arg(missing.join(QStringLiteral(", ")));
    static const QRegularExpression available(QStringLiteral("Available platform plugins are: *([^\\n]*[^.\\s])"));
    const QRegularExpressionMatch offered = available.match(fatal);
    if (offered.hasMatch()) line += QStringLiteral(" (available: %1)").arg(offered.captured(1));
    return line.toStdString();
}

// The line for a platform plugin that started without a single screen to
// draw on (linuxfb without a framebuffer): its name, and what it said.
std::string screenlessLine(const std::vector<Held>& held)
{
    // What it said of its screen: the rest (the run-time folder, fonts) is
    // beside the point.
    const QString plugin = QGuiApplication::platformName();
    QStringList said;
    for (const Held& message : held) {
        const QString text = oneLine(message.text);
        if (message.type != QtDebugMsg && (text.contains(plugin, Qt::CaseInsensitive) ||
                                           text.contains(QLatin1String("screen"), Qt::CaseInsensitive) ||
                                           text.contains(QLatin1String("framebuffer"), Qt::CaseInsensitive)))
            said << text;
    }
    said.removeDuplicates();
    QString line = QStringLiteral("cannot start: the platform plugin \"%1\" has no screen to draw on")
                       .arg(plugin);
    if (!said.isEmpty()) line += QStringLiteral(": ") + said.join(QStringLiteral("; "));
    return line.toStdString();
}

void whileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard<std::mutex> guard(opening->lock);
    if (type == QtFatalMsg) {
        // The toolkit would abort right after this: it could not start.
        // Nothing of the program is made yet.
        const std::string line = opening->program + ": " + failureLine(opening->displayLine, text, opening->held) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    opening->held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

std::string DisplayAtStart::FailureLine(int argc, char** argv)
{
    const char* name = nonEmpty(optionValue(argc, argv, "-display"));
    if (!name) name = nonEmpty(std::getenv("DISPLAY"));
    if (!name) return "cannot open a display: DISPLAY is not set";
    return std::string("cannot open the display \"") + name + "\"";
}

DisplayAtStart::DisplayAtStart(const char* program, int argc, char** argv)
{
    opening = new Opening;
    opening->program = program;
    opening->displayLine = FailureLine(argc, argv);
    previous_ = qInstallMessageHandler(whileOpening);
}

DisplayAtStart::~DisplayAtStart()
{
    qInstallMessageHandler(previous_);
    std::vector<Held> held;
    {
        const std::lock_guard<std::mutex> guard(opening->lock);
        held.swap(opening->held);
    }
    // The toolkit started, but with nothing to draw on: its first window
    // would abort the process. Nothing of the program is made yet.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::screens().isEmpty()) {
        const std::string line = opening->program + ": " + screenlessLine(held) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.isEmpty() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    // Kept: a thread of the toolkit may still be in the handler's lock.
}

} // namespace ui
