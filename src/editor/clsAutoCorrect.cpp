#include "editor/clsAutoCorrect.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

// A failing step goes to the error log without a message; the member then
// goes on with its next step.
void logFailure(const char* source, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

void logFailure(const char* source, long number, const QString& description)
{
    logFailure(source, NumberedError(number, description));
}

} // namespace

clsAutoCorrect::clsAutoCorrect() { LoadWordList(); }

clsAutoCorrect::~clsAutoCorrect()
{
    words_[0].clear();
    words_[1].clear();
    upperTyped_.clear();
}

QString clsAutoCorrect::FilePath() const
{
    if (!gUserOptions) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return gUserOptions->ToolbarPath() + QStringLiteral("auto.dat");
}

void clsAutoCorrect::LoadWordList()
{
    const char* source = "clsAutoCorrect.LoadWordList";
    // Whatever happens, the list holds at least its one blank entry and
    // typing goes on uncorrected.
    words_ = WordTable{QStringList{QString()}, QStringList{QString()}};
    unreadFile_ = false;
    try {
        QFile file(FilePath());
        if (!file.exists()) throw NumberedError(53, QStringLiteral("File not found: ") + file.fileName());
        // From here on a failure leaves the user's file unread: it must not
        // be replaced by the blank list at log-out.
        unreadFile_ = true;
        if (!file.open(QIODevice::ReadOnly))
            throw NumberedError(75, QStringLiteral("Path/File access error: ") + file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw NumberedError(75, QStringLiteral("Path/File access error: ") + file.errorString());
        unreadFile_ = false;
        QStringList problems;
        words_ = ParseWordList(bytes, &problems);
        for (const QString& problem : problems) logFailure(source, 5, problem);
    } catch (const std::exception& e) {
        logFailure(source, e);
    }
    Reindex();
}

void clsAutoCorrect::SaveWordList()
{
    try {
        WriteWordList();
        changed_ = false;
    } catch (const std::exception& e) {
        // Nothing the user did is lost when the list is as it was read.
        if (changed_)
            KeepAsideAndTell(ErrorInfo::from(e));
        else
            logFailure("clsAutoCorrect.SaveWordList", e);
    }
}

void clsAutoCorrect::WriteWordList() const
{
    if (unreadFile_)
        throw NumberedError(75, QStringLiteral("The word list could not be read when it was loaded; "
                                               "it is left as it is: ") + FilePath());
    // The new list goes to a temporary file beside the old one and
    // replaces it only once written whole.
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly))
        throw NumberedError(75, QStringLiteral("Path/File access error: ") + file.errorString());
    const QByteArray bytes = WordListBytes(words_);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw NumberedError(75, QStringLiteral("Path/File access error: ") + reason);
    }
    if (!file.commit()) throw NumberedError(75, QStringLiteral("Path/File access error: ") + file.errorString());
}

void clsAutoCorrect::KeepAsideAndTell(const ErrorInfo& failure) const
{
    const QString source = QStringLiteral("clsAutoCorrect.SaveWordList");
    const QString lead = QStringLiteral("Your changes to the AutoCorrect list could not be saved: ");
    QString reason = failure.description.trimmed();
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    // The pairs go to the recovery file before anything is shown, so that
    // they outlast the box whatever ends the program meanwhile.
    QString pairs = WordListLines(words_);
    if (pairs.isEmpty()) pairs = QStringLiteral("(The list holds no pairs.)");
    QString where;
    ErrorSteps::Quietly([&] {
        EndRecovery::ForAFailedSave failed;
        EndRecovery::KeepAside(
            lead + reason,
            {{QStringLiteral("AutoCorrect"), QStringLiteral("AutoCorrect"), pairs, UnsavedText::Kind::Plain}}, &where);
    });
    // Told in the list's own words, not held for the end's one message: that
    // would not say where the pairs are. Nobody at the screen sees no box;
    // the next log-in's notice tells them.
    if (gErrors) gErrors->ErrorRaise(75, source, lead + where, true, failure);
    ErrorSteps::Quietly([&] {
        const QString after = where.isEmpty() ? QString() : QStringLiteral("\n\n") + where;
        ui::MsgBox(lead + reason + after, ui::vbExclamation | ui::vbOKOnly, QStringLiteral("AutoCorrect"));
    });
}

clsAutoCorrect::WordTable clsAutoCorrect::WordList() const { return words_; }

void clsAutoCorrect::DeleteEntry(long index)
{
    if (index < 0 || index >= words_[0].size()) {
        logFailure("clsAutoCorrect.DeleteEntry", 9, QStringLiteral("Subscript out of range"));
        return;
    }
    words_[0][index].clear();
    words_[1][index].clear();
    upperTyped_[index].clear();
    changed_ = true;
}

void clsAutoCorrect::ChangeWord(const QString& word, const QString& replacement, long index)
{
    if (index < 0 || index >= words_[0].size()) return;
    words_[0][index] = word;
    words_[1][index] = replacement;
    upperTyped_[index] = word.toUpper();
    changed_ = true;
}

void clsAutoCorrect::AddWords(const WordTable& newWords)
{
    const qsizetype count = newWords[0].size();
    if (newWords[1].size() != count)
        logFailure("clsAutoCorrect.AddWords", 9, QStringLiteral("Subscript out of range"));
    for (qsizetype i = 0; i < count; ++i) {
        words_[0].append(newWords[0].at(i));
        words_[1].append(newWords[1].value(i));
        upperTyped_.append(newWords[0].at(i).toUpper());
        changed_ = true;
    }
}

void clsAutoCorrect::Reindex()
{
    upperTyped_.clear();
    upperTyped_.reserve(words_[0].size());
    for (const QString& typed : std::as_const(words_[0])) upperTyped_.append(typed.toUpper());
}
