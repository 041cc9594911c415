#include "core/NoticeForNextLogin.h"

#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/UnansweredHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace {

const QString kFileName = QStringLiteral("notice-for-next-login.txt");
// Told at a log-in or at the unlock after an idle lock: the user was away.
const QString kTitle = QStringLiteral("While you were away");
// Between two notices kept before one log-in.
const QByteArray kBetween = "\n\n";

void logFailure(long code, const QString& what)
{
    if (gErrors) gErrors->ErrorRaise(code, QStringLiteral("NoticeForNextLogin"), what, true, {code, what});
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
    QFile file(path_);
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, own)) {
        if (failure) *failure = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // A file left from before is the user's alone as well.
    file.setPermissions(own);
    QByteArray content = text.toUtf8();
    if (file.size() > 0) content.prepend(kBetween);
    const bool written = file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written && failure) *failure = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + file.errorString();
    return written;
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
    const QString text = QString::fromUtf8(shown).trimmed();
    if (!text.isEmpty()) {
        ui::MsgBox(text, ui::vbExclamation | ui::vbOKOnly, kTitle);
        // Ended while the box was up (the desktop ended the program, or its
        // display went away): nobody read it, so the next log-in shows it.
        if (ui::NobodyAnswering() || ui::DisplayIsGone()) return;
    }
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
    QSaveFile kept(path_);
    const bool written = kept.open(QIODevice::WriteOnly) &&
                         kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                         kept.write(rest) == rest.size() && kept.commit();
    if (!written) logFailure(75, QDir::toNativeSeparators(path_) + QStringLiteral(": ") + kept.errorString());
}

bool NoticeForNextLogin::KeepForLoggedInAccount(const QString& text)
{
    if (text.isEmpty()) return true;
    if (!gUserOptions) {
        logFailure(91, QStringLiteral("No account to keep this notice for: ") + text);
        return false;
    }
    QString failure;
    if (NoticeForNextLogin(gUserOptions->UserID(), programFolder()).Keep(text, &failure)) return true;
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
