#include "platform/ui/DisplayAtStart.h"

#include <QByteArray>
#include <QString>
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
    std::string line;  // the whole line to write should the display not open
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

void whileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard<std::mutex> guard(opening->lock);
    if (type == QtFatalMsg) {
        // The toolkit would abort right after this: it could not open its
        // display. Nothing of the program is made yet.
        std::fputs(opening->line.c_str(), stderr);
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
    opening->line = std::string(program) + ": " + FailureLine(argc, argv) + "\n";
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
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.isEmpty() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    // Kept: a thread of the toolkit may still be in the handler's lock.
}

} // namespace ui
