#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <vector>

// Everything that reaches the user passes through one interaction hook: the
// program installs the desktop hook, tests install a recording one.
namespace ui {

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

class InteractionHook {
public:
    virtual ~InteractionHook() = default;
    virtual int msgBox(const QString& prompt, int style, const QString& title) = 0;
    // Opens a web page or mail link with the desktop's own program.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program with its arguments and does not wait for it.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// Shows real dialogs.
class DesktopHook : public InteractionHook {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

// Records what would have been shown and answers from a script; an empty
// script answers with the default button.
class RecordingHook : public InteractionHook {
public:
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

    std::vector<Message> messages;
    std::deque<int> answers;
    std::vector<QUrl> openedUrls;
    std::vector<Started> started;
    bool launchesSucceed = true;
};

// The hook in use; the desktop hook until another is installed. The caller
// keeps ownership; installing nullptr goes back to the desktop hook.
InteractionHook& hook();
void setHook(InteractionHook* hook);

// The default button's result for a style.
int defaultAnswer(int style);

// A modal message box; an empty title gives the program's name.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

} // namespace ui
