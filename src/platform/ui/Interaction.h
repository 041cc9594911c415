#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <vector>

class QDialog;
class QMessageBox;
class QWidget;

// Everything that reaches the user passes through one interaction hook: the
// program installs the desktop hook, tests install a recording one.
namespace ui {

class Form;

// Message box styles: buttons, icon and default button, added together.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button the user chose.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// An open or save dialog as the program asks for it: the filter in the form
// "Description|pattern;pattern|Description|pattern|" and a 1-based index.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    // How a save dialog completes the name typed with the ending of the
    // chosen filter (its first pattern's, in lower case). The dialog
    // completes it before it asks whether to replace an existing file, so
    // that the name it asks about is the name it answers.
    enum class Ending {
        AsTyped,        // the name as typed
        AddedWhenNone,  // added when the name has no ending
        AddedWhenOther  // added when the name does not end with it
    };
    Kind kind = Kind::Open;
    Ending ending = Ending::AsTyped;
    QString title;
    QString initDir;
    QString fileName;
    QString filter;
    int filterIndex = 1;
    int flags = 0;
};

struct FileDialogAnswer {
    QString fileName;
    int filterIndex = 1;
};

class InteractionHook {
public:
    virtual ~InteractionHook() = default;
    // Runs a window shown modally until it is hidden or unloaded.
    virtual void runModal(Form& form) = 0;
    // The typed text; nothing when the user cancelled. With a maximum
    // length (UTF-16 units, the length of the field the text goes to) the
    // box takes text as a one-line box of that length does (keepToLength):
    // the text never grows past it, and what comes in past it is left out
    // on whole letters while what the box held stays. Without one the box
    // takes any length.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                            std::optional<int> maxLength = std::nullopt) = 0;
    virtual void beep() = 0;
    // The chosen file, its name completed as the request asks; nothing
    // when the user cancelled. A file of the program's own that it keeps
    // open (refuseHeldFile) is never answered: the user is told so, and the
    // dialog ends as cancelled.
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request);
    // The dialog as this hook shows it; callers ask fileDialog.
    virtual std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request) = 0;
    // The chosen colour as a stored colour value; nothing when cancelled.
    virtual std::optional<qint32> colorDialog(qint32 initial, const QString& title) = 0;
    // Plays a sound file without waiting; a new sound stops the one playing.
    virtual bool playSound(const QString& file) = 0;
    // Ends the program at once, saving nothing. The caller returns right
    // after it (a recording hook only notes it).
    virtual void endProgram(int exitCode) = 0;
    virtual int msgBox(const QString& prompt, int style, const QString& title) = 0;
    // Opens a web page or mail link with the desktop's own program.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program with its arguments and does not wait for it.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Closes every message box, input box, file and colour dialog that is
    // open, innermost first, as if the user had cancelled it: each caller
    // gets the cancel answer (no file, no text, no colour, the box's
    // cancelAnswer) once control is back in its loop. Windows shown
    // modally are not touched: they are unloaded by their owners.
    virtual void cancelDialogs() = 0;
};

// Shows real dialogs.
class DesktopHook : public InteractionHook {
public:
    void runModal(Form& form) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    std::optional<int> maxLength = std::nullopt) override;
    void beep() override;
    std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request) override;
    std::optional<qint32> colorDialog(qint32 initial, const QString& title) override;
    bool playSound(const QString& file) override;
    void endProgram(int exitCode) override;
    int msgBox(const QString& prompt, int style, const QString& title) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void cancelDialogs() override;

private:
    struct OpenDialog {
        QPointer<QDialog> dialog;
        bool cancelled = false;
    };
    // Runs the dialog's own modal loop. Nothing when it was cancelled by
    // cancelDialogs or went away with its parent window; else its result.
    std::optional<int> exec(QDialog* dialog);

    // The dialogs whose loops are running, outermost first.
    std::list<OpenDialog> open_;
};

// Records what would have been shown and answers from a script. Without a
// scripted answer a message box gives its default button, an input box and a
// dialog are cancelled; a file dialog's scripted name is completed as the
// request asks, as the dialog would complete the name typed. A window shown modally runs the script given for its
// name (which may click its buttons) and then ends its modal show. A message
// box, input box, file or colour dialog runs the next of `whileDialogOpen`
// while it is "open" (as a timer tick would); when that cancels the open
// dialogs, it gives the cancel answer and leaves its scripted answer unused.
class RecordingHook : public InteractionHook {
public:
    void runModal(Form& form) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    std::optional<int> maxLength = std::nullopt) override;
    void beep() override { ++beeps; }
    std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request) override;
    std::optional<qint32> colorDialog(qint32 initial, const QString& title) override;
    bool playSound(const QString& file) override;
    void endProgram(int exitCode) override { endedWith = exitCode; }

    struct Message {
        QString prompt;
        int style = 0;
        QString title;
    };

    struct Started {
        QString program;
        QStringList arguments;
    };

    int msgBox(const QString& prompt, int style, const QString& title) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void cancelDialogs() override;

    std::vector<Message> messages;
    std::deque<int> answers;
    std::vector<QUrl> openedUrls;
    std::vector<Started> started;
    bool launchesSucceed = true;

    std::vector<QString> inputPrompts;
    // Each input box's maximum length, in the order of inputPrompts.
    std::vector<std::optional<int>> inputLengths;
    std::deque<std::optional<QString>> inputAnswers;
    std::vector<FileDialogRequest> fileRequests;
    std::deque<std::optional<FileDialogAnswer>> fileAnswers;
    std::deque<std::optional<qint32>> colorAnswers;
    std::vector<QString> sounds;
    int beeps = 0;
    std::map<QString, std::function<void(Form&)>> modalScripts;
    std::vector<QString> modalForms;
    std::optional<int> endedWith;
    std::deque<std::function<void()>> whileDialogOpen;
    // How many dialogs were closed as cancelled by cancelDialogs.
    int cancelledDialogs = 0;

private:
    // Runs the next whileDialogOpen script, if any; true when the dialog
    // was cancelled meanwhile.
    bool cancelledWhileOpen();

    // One entry per dialog "open" now, innermost last: cancelled or not.
    std::vector<bool> open_;
};

// The hook in use; the desktop hook until another is installed. The caller
// keeps ownership; installing nullptr goes back to the desktop hook.
InteractionHook& hook();
void setHook(InteractionHook* hook);

// The default button's result for a style.
int defaultAnswer(int style);
// A box's answer when it is closed without a choice: Cancel where it has
// one, else No, else Abort; OK for a box with OK alone.
int cancelAnswer(int style);

// The box the desktop hook shows for a message, not yet shown: its icon and
// buttons as the style gives them, and wide enough for its title in the
// window manager's title bar (up to the screen's width).
QMessageBox* newMessageBox(const QString& prompt, int style, const QString& title, QWidget* parent);

// The verb a box that refuses a held file chosen in a dialog of the kind
// uses: "opened", "replaced".
QString heldFileUse(FileDialogRequest::Kind kind);

// A modal message box; an empty title gives the program's name.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});
// The typed text, or "" when the user cancelled; with a maximum length the
// box holds no more than that (see InteractionHook::inputBox).
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 std::optional<int> maxLength = std::nullopt);
void Beep();

// "Text (*.txt)|*.txt|All (*.*)|*.*|" as file-dialog filters: "Text (*.txt)", "All (*)".
QStringList dialogFilters(const QString& filter);
// The same filters as the file dialog matches them: each followed by its
// patterns with every letter in either case ("*.QLX" also finds "a.qlx"),
// which the dialog uses while it shows the filter as written.
QStringList caseFreeFilters(const QStringList& filters);
// The ending the 1-based filter of such a filter string gives a file: its
// first pattern's (".rtf" for "*.rtf", ".htm" for "*.htm*"); "" where that
// pattern names no single ending ("*.*") or there is no such filter.
QString filterExtension(const QString& filter, int filterIndex);
// Where a file dialog starts: the folder when it exists, else the first of
// `usual` (the user's own folders, in order) that exists, else the home
// folder. Never the root of the disk because a folder went missing.
QString startFolder(const QString& folder, const QStringList& usual = {});
// The user's pictures folder, where the desktop has one.
QString picturesFolder();
// The name a save dialog answers for the name typed: completed with the
// chosen filter's ending as `ending` says.
QString completedFileName(const QString& fileName, const QString& filter, int filterIndex,
                          FileDialogRequest::Ending ending);

} // namespace ui
