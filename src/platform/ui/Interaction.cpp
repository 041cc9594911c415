#include "platform/ui/Interaction.h"

#include "platform/ui/HeldFileRefusal.h"

#include "platform/os/Sound.h"
#include "platform/ui/Form.h"
#include "platform/ui/NamedFileIcons.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UnansweredHook.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <QDesktopServices>
#include <QProcess>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <algorithm>

namespace ui {

namespace {

InteractionHook* gInstalled = nullptr;

std::vector<int> buttonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The icons of every file dialog's list. It outlives the dialogs: their
// lists are filled on a thread of their own, which may still be at work as
// a dialog goes.
NamedFileIcons& fileDialogIcons()
{
    static auto* icons = new NamedFileIcons;
    return *icons;
}

// The open and save dialog. A save dialog completes the name typed as its
// request asks and then asks itself, through the hook, whether an existing
// file of that name is to be replaced: the name it asks about is the name
// it answers. The desktop's own dialog would ask about the name as typed.
// Neither kind is the desktop's own: that one tells each file's type by
// reading it in this process, which drops the locks the process holds on
// the files it reads (the database's, when it lists the program folder);
// this one tells them by their names.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const FileDialogRequest& request, const QString& folder, const QStringList& filters)
        : QFileDialog(parent, request.title, folder), request_(request), filters_(filters)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(&fileDialogIcons());
        if (!filters.isEmpty()) {
            setOption(QFileDialog::HideNameFilterDetails);
            setNameFilters(filters);
            const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
            selectNameFilter(filters.at(index - 1));
        }
        if (!request.fileName.isEmpty()) selectFile(request.fileName);
        if (request.kind == FileDialogRequest::Kind::Save) {
            setOption(QFileDialog::DontConfirmOverwrite);
            setAcceptMode(QFileDialog::AcceptSave);
            setFileMode(QFileDialog::AnyFile);
        } else {
            setAcceptMode(QFileDialog::AcceptOpen);
            setFileMode(QFileDialog::ExistingFile);
        }
    }

    // The file chosen, once the dialog was accepted.
    QString Chosen() const { return chosen_; }

    // The 1-based number of the filter chosen; 0 when it is none of the
    // request's.
    int ChosenFilter() const
    {
        // The dialog may name the chosen filter as it shows it: without the
        // patterns it matches by.
        const QString shown = selectedNameFilter().trimmed();
        int index = static_cast<int>(filters_.indexOf(selectedNameFilter()));
        for (int i = 0; index < 0 && i < filters_.size(); ++i)
            if (!shown.isEmpty() && filters_.at(i).startsWith(shown)) index = i;
        return index + 1;
    }

    void accept() override
    {
        const QStringList typed = selectedFiles();
        if (typed.isEmpty()) return;
        QString name = typed.first();
        const bool saving = acceptMode() == QFileDialog::AcceptSave;
        // A folder typed is opened by the dialog itself.
        if (saving && !QFileInfo(name).isDir()) {
            name = completedFileName(name, request_.filter, ChosenFilter(), request_.ending);
            if (const QFileInfo info(name); info.isDir()) {
                setDirectory(info.absoluteFilePath());
                return;
            }
        }
        // One of the program's own files is refused before anything is
        // asked about it.
        if (refuseHeldFile(name, heldFileUse(request_.kind))) {
            reject();
            return;
        }
        const QFileInfo chosen(name);
        if (saving && chosen.exists() && !chosen.isDir() &&
            MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen.fileName()),
                   vbYesNo | vbExclamation | vbDefaultButton2, windowTitle()) != vbYes)
            return;
        chosen_ = name;
        QFileDialog::accept();
    }

private:
    FileDialogRequest request_;
    QStringList filters_;
    QString chosen_;
};

} // namespace

int defaultAnswer(int style)
{
    const std::vector<int> buttons = buttonsOf(style);
    const size_t index = static_cast<size_t>((style & 0x300) >> 8);
    return buttons[index < buttons.size() ? index : 0];
}

int cancelAnswer(int style)
{
    const std::vector<int> buttons = buttonsOf(style);
    for (int stop : {vbCancel, vbNo, vbAbort})
        if (std::find(buttons.begin(), buttons.end(), stop) != buttons.end()) return stop;
    return buttons.front();
}

std::optional<int> DesktopHook::exec(QDialog* dialog)
{
    const auto entry = open_.insert(open_.end(), OpenDialog{dialog, false});
    const int result = dialog->exec();
    const bool gone = entry->cancelled || !entry->dialog;
    open_.erase(entry);
    if (gone) return std::nullopt;
    return result;
}

void DesktopHook::cancelDialogs()
{
    // Innermost first: each loop ends when control gets back to it.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->cancelled) continue;
        it->cancelled = true;
        if (it->dialog) it->dialog->reject();
    }
}

// The dialogs live on the heap: a dialog's parent window may be destroyed
// while the dialog's loop runs (the lock unloads windows), taking the dialog
// with it.
QMessageBox* newMessageBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    auto* box = new QMessageBox(iconOf(style), title, prompt, QMessageBox::NoButton, parent);
    // A prompt is shown as written: the names and texts in it are the
    // user's, and one that looks like markup is no markup.
    box->setTextFormat(Qt::PlainText);
    const std::vector<int> buttons = buttonsOf(style);
    for (int b : buttons) box->addButton(standardButton(b));
    box->setDefaultButton(standardButton(defaultAnswer(style)));
    if (buttons.size() == 1) box->setEscapeButton(standardButton(buttons[0]));
    // The box sizes itself to its text and buttons when shown; a row as wide
    // as the title needs keeps the window manager from shortening the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        int width = titleBarNeeds(box) - margins.left() - margins.right();
        if (const QRect area = screenArea(box); !area.isEmpty()) width = std::min(width, area.width() * 9 / 10);
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

int DesktopHook::msgBox(const QString& prompt, int style, const QString& title)
{
    QPointer<QMessageBox> box = newMessageBox(prompt, style, title, QApplication::activeWindow());
    const std::vector<int> buttons = buttonsOf(style);
    const std::optional<int> result = exec(box);
    int answer = cancelAnswer(style);
    if (result && box) {
        QAbstractButton* clicked = box->clickedButton();
        for (int b : buttons)
            if (clicked && clicked == box->button(standardButton(b))) answer = b;
    }
    delete box.data();
    return answer;
}

void DesktopHook::runModal(Form& form)
{
    QPointer<Form> guard(&form);
    if (!form.IsModalShown()) return;
    QEventLoop loop;
    QObject::connect(&form, &Form::modalEnded, &loop, &QEventLoop::quit);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

std::optional<QString> DesktopHook::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                             std::optional<int> maxLength)
{
    QPointer<QInputDialog> dialog = new QInputDialog(QApplication::activeWindow());
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Normal);
    // The length first, so that the default text is held to it as well.
    auto* box = dialog->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (maxLength && box) keepToLength(box, *maxLength);
    dialog->setTextValue(defaultText);
    // The prompt is shown as written, as a message box's is.
    for (QLabel* label : dialog->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    const std::optional<int> result = exec(dialog);
    std::optional<QString> answer;
    if (result == QDialog::Accepted && dialog) answer = dialog->textValue();
    delete dialog.data();
    return answer;
}

void DesktopHook::beep() { QApplication::beep(); }

std::optional<FileDialogAnswer> InteractionHook::fileDialog(const FileDialogRequest& request)
{
    std::optional<FileDialogAnswer> answer = showFileDialog(request);
    // A dialog that asks no question of its own (a script, a hook of
    // another kind) is held to the same rule.
    if (answer && refuseHeldFile(answer->fileName, heldFileUse(request.kind))) return std::nullopt;
    return answer;
}

QString heldFileUse(FileDialogRequest::Kind kind)
{
    return kind == FileDialogRequest::Kind::Save ? QStringLiteral("replaced") : QStringLiteral("opened");
}

std::optional<FileDialogAnswer> DesktopHook::showFileDialog(const FileDialogRequest& request)
{
    // File names match the patterns without regard to case.
    const QStringList filters = caseFreeFilters(dialogFilters(request.filter));
    QPointer<FileDialog> dialog =
        new FileDialog(QApplication::activeWindow(), request, startFolder(request.initDir), filters);
    const std::optional<int> result = exec(dialog);
    std::optional<FileDialogAnswer> answer;
    if (result == QDialog::Accepted && dialog) {
        const QString chosen = dialog->Chosen();
        if (!chosen.isEmpty()) answer = FileDialogAnswer{chosen, dialog->ChosenFilter()};
    }
    delete dialog.data();
    return answer;
}

std::optional<qint32> DesktopHook::colorDialog(qint32 initial, const QString& title)
{
    QPointer<QColorDialog> dialog = new QColorDialog(oleColor(initial), QApplication::activeWindow());
    if (!title.isEmpty()) dialog->setWindowTitle(title);
    const std::optional<int> result = exec(dialog);
    std::optional<qint32> answer;
    if (result == QDialog::Accepted && dialog && dialog->selectedColor().isValid())
        answer = toOleColor(dialog->selectedColor());
    delete dialog.data();
    return answer;
}

bool DesktopHook::playSound(const QString& file) { return os::Sound::play(file); }

void DesktopHook::endProgram(int exitCode)
{
    // Nothing is open that needs saving: leave without unwinding the windows.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

bool DesktopHook::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopHook::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool RecordingHook::cancelledWhileOpen()
{
    if (whileDialogOpen.empty()) return false;
    const std::function<void()> script = std::move(whileDialogOpen.front());
    whileDialogOpen.pop_front();
    open_.push_back(false);
    script();
    const bool cancelled = open_.back();
    open_.pop_back();
    return cancelled;
}

void RecordingHook::cancelDialogs()
{
    for (auto&& cancelled : open_) {
        if (cancelled) continue;
        cancelled = true;
        ++cancelledDialogs;
    }
}

void RecordingHook::runModal(Form& form)
{
    QPointer<Form> guard(&form);
    modalForms.push_back(form.Name());
    if (auto script = modalScripts.find(form.Name()); script != modalScripts.end()) script->second(form);
    // A window the script left open is hidden, as a user closing it would.
    if (guard && guard->IsModalShown()) guard->Hide();
}

std::optional<QString> RecordingHook::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                               std::optional<int> maxLength)
{
    inputPrompts.push_back(prompt);
    inputLengths.push_back(maxLength);
    if (cancelledWhileOpen()) return std::nullopt;
    if (inputAnswers.empty()) return std::nullopt;
    // The text taken out only when there is one: GCC 12 at -O2 reports the
    // copy of an empty answer as a read of its uninitialised text.
    std::optional<QString> answer;
    if (inputAnswers.front()) answer = std::move(*inputAnswers.front());
    inputAnswers.pop_front();
    return answer;
}

std::optional<FileDialogAnswer> RecordingHook::showFileDialog(const FileDialogRequest& request)
{
    fileRequests.push_back(request);
    if (cancelledWhileOpen()) return std::nullopt;
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer && request.kind == FileDialogRequest::Kind::Save)
        answer->fileName = completedFileName(answer->fileName, request.filter, answer->filterIndex, request.ending);
    return answer;
}

std::optional<qint32> RecordingHook::colorDialog(qint32 initial, const QString& title)
{
    if (cancelledWhileOpen()) return std::nullopt;
    if (colorAnswers.empty()) return std::nullopt;
    auto answer = colorAnswers.front();
    colorAnswers.pop_front();
    return answer;
}

bool RecordingHook::playSound(const QString& file)
{
    sounds.push_back(file);
    return true;
}

bool RecordingHook::openUrl(const QUrl& url)
{
    openedUrls.push_back(url);
    return launchesSucceed;
}

bool RecordingHook::startProgram(const QString& program, const QStringList& arguments)
{
    started.push_back({program, arguments});
    return launchesSucceed;
}

int RecordingHook::msgBox(const QString& prompt, int style, const QString& title)
{
    messages.push_back({prompt, style, title});
    if (cancelledWhileOpen()) return cancelAnswer(style);
    if (answers.empty()) return defaultAnswer(style);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

namespace {
InteractionHook& installedHook()
{
    // Never destroyed: the program's end may still ask after the statics
    // of the program are gone (an exit from inside the toolkit).
    static auto* desktop = new DesktopHook();
    return gInstalled ? *gInstalled : *desktop;
}
} // namespace

InteractionHook& hook()
{
    static auto* unanswered = new UnansweredHook(&installedHook);
    return NobodyAnswering() ? *unanswered : installedHook();
}

void setHook(InteractionHook* installed) { gInstalled = installed; }

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, std::optional<int> maxLength)
{
    const QString shown = title.isEmpty() ? QCoreApplication::applicationName() : title;
    return hook().inputBox(prompt, shown, defaultText, maxLength).value_or(QString());
}

void Beep() { hook().beep(); }

QStringList dialogFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        QString description = parts.at(i).trimmed();
        // The dialog reads the patterns from the last brackets of a filter.
        const int bracket = description.lastIndexOf(QLatin1Char('('));
        if (bracket > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(bracket).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString filterExtension(const QString& filter, int filterIndex)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    const int at = 2 * (filterIndex - 1) + 1;
    if (filterIndex < 1 || at >= parts.size()) return QString();
    QString pattern = parts.at(at).split(QLatin1Char(';')).value(0).trimmed();
    if (!pattern.startsWith(QLatin1String("*."))) return QString();
    pattern = pattern.mid(1);
    while (pattern.endsWith(QLatin1Char('*'))) pattern.chop(1);
    static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9_]+$"));
    return plain.match(pattern).hasMatch() ? pattern : QString();
}

QString startFolder(const QString& folder, const QStringList& usual)
{
    for (const QString& candidate : QStringList{folder} + usual)
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) return candidate;
    return QDir::homePath();
}

QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

QString completedFileName(const QString& fileName, const QString& filter, int filterIndex,
                          FileDialogRequest::Ending ending)
{
    const QString extension = filterExtension(filter, filterIndex).toLower();
    if (fileName.isEmpty() || extension.isEmpty()) return fileName;
    switch (ending) {
    case FileDialogRequest::Ending::AsTyped: return fileName;
    case FileDialogRequest::Ending::AddedWhenNone:
        return QFileInfo(fileName).suffix().isEmpty() ? fileName + extension : fileName;
    case FileDialogRequest::Ending::AddedWhenOther:
        return fileName.endsWith(extension, Qt::CaseInsensitive) ? fileName : fileName + extension;
    }
    return fileName;
}

QStringList caseFreeFilters(const QStringList& filters)
{
    QStringList result;
    for (const QString& filter : filters) {
        const int open = filter.lastIndexOf(QLatin1Char('('));
        if (open < 0 || !filter.endsWith(QLatin1Char(')'))) {
            result << filter;
            continue;
        }
        QString patterns;
        for (const QChar c : filter.mid(open + 1, filter.size() - open - 2)) {
            if (c.isLetter() && c.toLower() != c.toUpper())
                patterns += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
            else
                patterns += c;
        }
        result << filter + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const QString shown = title.isEmpty() ? QCoreApplication::applicationName() : title;
    return hook().msgBox(prompt, style, shown);
}

} // namespace ui
