#include "core/NoticeForNextLogin.h"

#include "accounts/clsLatchkeep.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/os/WholeFiles.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace {

const QString kFileName = QStringLiteral("notice-for-next-login.txt");
// Told at a log-in or at the unlock after an idle lock: the user was away.
const QString kTitle = QStringLiteral("While you were away");
// Between two notices kept before one log-in.
const QByteArray kBetween = "\n\n";

// Notices kept by this process, each with the words it is told in while
// the process runs; gone with the process, as those words are.
std::vector<std::pair<QString, QString>>& sessionWords()
{
    // Never destroyed: an end may keep a notice while statics go.
    static auto* words = new std::vector<std::pair<QString, QString>>;
    return *words;
}

void logFailure(long code, const QString& what)
{
    if (gErrors) gErrors->ErrorRaise(code, QStringLiteral("NoticeForNextLogin"), what, true, {code, what});
}

// Writes the notice file `path` whole: a reader finds the notice as it was
// or as it is now, never a part, whatever ends the program meanwhile.
bool writeNotice(const QString& path, const QByteArray& content, QString* failure)
{
    // What a write that was ended left under its temporary name.
    os::clearUnfinishedWrites(QFileInfo(path).absolutePath(),
                              QRegularExpression(QRegularExpression::escape(kFileName)));
    return os::writeWholeFile(path, content, os::Existing::Replaced, failure);
}

} // namespace

NoticeForNextLogin::NoticeForNextLogin(long userID, const QString& folder)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    path_ = base + QStringLiteral("Bin/") + QString::number(userID) + QLatin1Char('/') + kFileName;
}

bool NoticeForNextLogin::Keep(const QString& text, QString* failure) const
{
    if (text.isEmpty()) return true;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        if (failure) *failure = QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral(": cannot be made");
        return false;
    }
    // What was kept before comes first; the new file is the user's alone,
    // whatever a file left from before allowed.
    QByteArray content;
    QFile before(path_);
    if (before.exists()) {
        if (before.open(QIODevice::ReadOnly)) content = before.readAll();
        if (!before.isOpen() || before.error() != QFileDevice::NoError) {
            if (failure) *failure = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + before.errorString();
            return false;
        }
    }
    if (!content.isEmpty()) content += kBetween;
    content += text.toUtf8();
    return writeNotice(path_, content, failure);
}

bool NoticeForNextLogin::Pending() const { return QFileInfo::exists(path_); }

void NoticeForNextLogin::TakeAndShow() const
{
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        logFailure(75, QDir::toNativeSeparators(path_) + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QByteArray shown = file.readAll();
    file.close();
    const QString text = InThisSession(QString::fromUtf8(shown)).trimmed();
    // Not read (the lock is on, or came back and closed the box, or the
    // program ended while it was up): the next unlock or log-in shows it.
    if (!text.isEmpty() && !ReadByTheUser(text, ui::vbExclamation | ui::vbOKOnly, kTitle)) return;
    Forget(shown);
}

void NoticeForNextLogin::Forget(const QByteArray& shown) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray now = file.readAll();
    file.close();
    // What was kept while the box was up is shown next time.
    if (!now.startsWith(shown)) return;
    QByteArray rest = now.mid(shown.size());
    if (rest.startsWith(kBetween)) rest.remove(0, kBetween.size());
    if (rest.trimmed().isEmpty()) {
        if (!QFile::remove(path_))
            logFailure(75, QDir::toNativeSeparators(path_) + QStringLiteral(": could not be removed"));
        return;
    }
    QString failure;
    if (!writeNotice(path_, rest, &failure)) logFailure(75, failure);
}

QString NoticeForNextLogin::InThisSession(const QString& kept)
{
    QString text = kept;
    for (const auto& [forNextLogIn, inThisSession] : sessionWords())
        if (const qsizetype at = text.indexOf(forNextLogIn); at >= 0) text.replace(at, forNextLogIn.size(), inThisSession);
    return text;
}

bool NoticeForNextLogin::KeepForLoggedInAccount(const QString& text, const QString& inThisSession)
{
    if (text.isEmpty()) return true;
    if (!gUserOptions) {
        logFailure(91, QStringLiteral("No account to keep this notice for: ") + text);
        return false;
    }
    QString failure;
    if (NoticeForNextLogin(gUserOptions->UserID(), programFolder()).Keep(text, &failure)) {
        if (!inThisSession.isEmpty() && inThisSession != text) sessionWords().emplace_back(text, inThisSession);
        return true;
    }
    logFailure(75, QStringLiteral("The notice for the next log-in could not be kept (") + failure +
                       QStringLiteral("): ") + text);
    return false;
}

bool NoticeForNextLogin::PendingForLoggedInAccount()
{
    return gUserOptions && NoticeForNextLogin(gUserOptions->UserID(), programFolder()).Pending();
}

void NoticeForNextLogin::ShowForLoggedInAccount()
{
    if (!gUserOptions) return;
    NoticeForNextLogin(gUserOptions->UserID(), programFolder()).TakeAndShow();
}
