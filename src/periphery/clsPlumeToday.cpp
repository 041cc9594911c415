#include "periphery/clsPlumeToday.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "editor/frmRTF.h"
#include "periphery/clsQuotes.h"
#include "periphery/clsTips.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kLF = QStringLiteral("\n");

QString& pageFile()
{
    static QString file;
    return file;
}

// A new private file in the temporary folder; it stays until the log-out
// deletes it.
QString newPageFile()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillory-welcome-XXXXXX.rtf"));
    file.setAutoRemove(false);
    if (!file.open()) throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    return file.fileName();
}

// Writes the page whole or not at all: into a new private file beside it,
// then moved over it, so that a failed write leaves the previous page. The
// page is rebuilt at every log-in, so it is not forced to the disk.
void writePage(const QString& rtf)
{
    // The log-out deletes the page: the next session gets a new file.
    if (pageFile().isEmpty() || !QFileInfo::exists(pageFile())) pageFile() = newPageFile();
    QTemporaryFile next(pageFile() + QStringLiteral(".XXXXXX"));
    if (!next.open()) throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    // The rich text as the bytes it is made of, every character kept.
    const QByteArray bytes = rtf::bytesOf(rtf);
    if (next.write(bytes) != bytes.size() || !next.flush())
        throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    if (std::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(pageFile()).constData()) != 0)
        throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    next.setAutoRemove(false);
}

// Logs a failure of one step, silently, under code 999 (its own description).
void logFailure(const std::exception& e, const char* source, const QString& more = QString())
{
    if (!gErrors) return;
    gErrors->ErrorRaise(999, QString::fromLatin1(source), more, true, ErrorInfo::from(e));
}

void logged(const char* source, const std::function<void()>& step, const QString& more = QString())
{
    try {
        step();
    } catch (const std::exception& e) {
        logFailure(e, source, more);
    }
}

QDate today() { return os::Clock::now().date(); }

void unloadHiddenForm()
{
    ErrorSteps::Quietly([] {
        if (frmRTF* form = ui::loadedInstance<frmRTF>()) form->Unload();
    });
}

// The hidden rich-text form's box, loaded afresh so that it starts empty.
ui::RichTextBox& hiddenBox()
{
    unloadHiddenForm();
    return *ui::defaultInstance<frmRTF>().rtfUse;
}

} // namespace

clsPlumeToday::~clsPlumeToday() { rtfBox = nullptr; }

QString clsPlumeToday::PageFile() { return pageFile(); }

void clsPlumeToday::RefreshWelcomePage()
{
    const char* source = "clsPlumeToday.RefreshWelcomePage";
    try {
        clsQuotes quotes;
        clsTips tips;
        QString quote, tip, goals, facts;
        logged(source, [&] { quote = quotes.GetQuote() + kCRLF; });
        logged(source, [&] { tip = tips.GetTip() + kCRLF; });
        logged(source, [&] { goals = GetNearingGoals(); });
        logged(source, [&] { facts = GetHistory(); });
        logged(source, [&] { ReplaceVariables(tip, quote, facts, goals); });
    } catch (const std::exception& e) {
        logFailure(e, source);
    }
}

QString clsPlumeToday::GetHistory()
{
    QString text;
    logged("clsPlumeToday.GetHistory", [&] {
        const QDate now = today();
        const QDate first(now.year(), 1, 1);
        const qint64 doy = first.daysTo(now) + 1;
        const qint64 total = first.daysTo(QDate(now.year(), 12, 31)) + 1;
        text = QStringLiteral("  This is day %1 of %2.").arg(doy).arg(total) + kCRLF +
               QStringLiteral("  There are %1 days left in the year.").arg(total - doy) + kLF;
        QString last;
        if (gSecurityOptions) {
            const QDate lastLogin = gSecurityOptions->LastDateSuccess();
            if (lastLogin.isValid()) last = os::generalDate(lastLogin.startOfDay());
        }
        text += QStringLiteral("  You last accessed your account on ") + last + kLF;
    });
    return text;
}

void clsPlumeToday::ReplaceVariables(QString tip, QString quote, QString facts, QString goals)
{
    const char* source = "clsPlumeToday.ReplaceVariables";
    logged(source, [&] { rtfBox = &hiddenBox(); });
    if (!rtfBox) return;
    ui::RichTextBox& box = *rtfBox;
    logged(source, [&] { box.LoadFile(clsProgramInfo().Path() + QStringLiteral("/welcome.def")); });

    enum Kind { Quote, Tip, Facts, User, Date, Goals };
    struct Marker {
        Kind kind;
        QString text;
        int at = -1;
    };
    std::array<Marker, 6> markers{{{Quote, QStringLiteral("@QUOTE")},
                                   {Tip, QStringLiteral("@TIP")},
                                   {Facts, QStringLiteral("@FACTS")},
                                   {User, QStringLiteral("@USER")},
                                   {Date, QStringLiteral("@DATE")},
                                   {Goals, QStringLiteral("@GOALS")}}};
    // Every marker is looked for in the template as it was shipped, before
    // any is replaced: a marker inside a quote, a tip or a goal's name stays
    // as it was written.
    for (Marker& m : markers) {
        logged(source, [&] {
            m.at = box.Find(m.text, 0, -1, ui::RichTextBox::rtfNoHighlight);
            if (m.at < 0) throw NumberedError(5, QStringLiteral("The marker %1 is not in the template.").arg(m.text));
        });
    }
    // From the last to the first, so that the places found stay valid.
    std::array<Marker*, 6> order;
    for (size_t i = 0; i < markers.size(); ++i) order[i] = &markers[i];
    std::sort(order.begin(), order.end(), [](const Marker* a, const Marker* b) { return a->at > b->at; });

    QString userName, date;
    logged(source, [&] { userName = gUserOptions ? gUserOptions->AliasName() : QString(); });
    logged(source, [&] { date = os::longDate(today()); });

    for (Marker* m : order) {
        if (m->at < 0) continue;
        const auto select = [&] {
            box.SetSelStart(m->at);
            box.SetSelLength(static_cast<int>(m->text.size()));
        };
        logged(source, [&] {
            select();
            switch (m->kind) {
            case Quote:
                box.SetSelText(quote);
                break;
            case Tip:
                box.SetSelText(tip);
                break;
            case Facts:
                box.SetSelBullet(true);
                select();
                box.SetSelText(facts);
                box.SetSelBullet(false);
                break;
            case User:
                box.SetSelText(userName);
                break;
            case Date:
                box.SetSelText(date);
                box.SetSelBullet(false);
                break;
            case Goals:
                box.SetSelBullet(true);
                select();
                box.SetSelRTF(goals);
                box.SetSelBullet(false);
                break;
            }
        });
    }
    logged(source, [&] { writePage(box.TextRTF()); });
    unloadHiddenForm();
    rtfBox = nullptr;
}

void clsPlumeToday::CustomizeShow()
{
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    // The dialog sets the normal pointer back once its grids are filled.
    ErrorSteps::Quietly([] { ui::defaultInstance<frmCustomizePlumeToday>().Show(ui::vbModal); });
    ErrorSteps::Quietly([] { modGen::ResetBarHooks(); });
}
